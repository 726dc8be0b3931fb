// Node results over a real results buffer written with the table writer:
// lookup by priority, by id and by rank 0, the status levels, the first
// record deciding, odd table counts, short records, and computations rebuilt
// from the settings buffer's table pairs as the display's worker does.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "survey_config/computations/adj_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "tests/survey_config/support/peer_record_view.h"
#include "tests/support/helper_process.h"
#include "tests/survey_config/support/record_bytes.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"
#include "tools/time_scale.h"

namespace {

using zav_test::RecordBytes;

constexpr int kNode = 17;

RecordBytes Head(int computationId) {
  RecordBytes head(40);
  head.Int32(0, 0x11).Int32(32, computationId).Int32(36, 0x22);
  return head;
}

RecordBytes NodeResult(int nodeId, std::uint32_t status, double height) {
  RecordBytes r(496);
  r.Int32(0, 496).Put<std::uint16_t>(4, 258).Int32(8, nodeId).Put<std::uint32_t>(12, status).Double(296, height);
  return r;
}

// One computation's result pair: the head table, then its node results.
void AddPair(Zav::tools::TableWriter& writer, int computationId, const std::vector<RecordBytes>& nodes,
             std::uint32_t nodeRecordSize = 496) {
  const int headTable = writer.AddTable(1, 1, 40);
  writer.WriteRecord(headTable, 1, Head(computationId).data(), 40);
  const int nodeTable = writer.AddTable(2, static_cast<std::uint32_t>(std::max<std::size_t>(nodes.size(), 1)),
                                        nodeRecordSize);
  int r = 1;
  for (const RecordBytes& node : nodes) {
    writer.WriteRecord(nodeTable, r++, node.data(), std::min<std::uint32_t>(nodeRecordSize, 496));
  }
}

// A computation of that id, priority and class.
CAdjustDef* Computation(int id, int priority, int priorityClass) {
  auto* def = new CAdjustDef(id, "c");
  def->Setup().Priority = priority;
  def->Setup().PriorityClass = priorityClass;
  return def;
}

// The reader's side, holding the shared lock as the worker does.
class ResultsReader {
 public:
  explicit ResultsReader(const std::string& name) : buffer_(CString(name.c_str()), 0) { locked_ = buffer_.Lock(); }
  ~ResultsReader() {
    if (locked_) buffer_.Unlock();
  }
  CIpcBuffer* get() { return &buffer_; }

 private:
  CIpcBuffer buffer_;
  bool locked_ = false;
};

// A peer that breaks the protocol: rewrites the id of the first node result
// of table 2 without the lock, byte by byte, as it is told line by line:
//   "switch A B"  switches the id between A and B until told otherwise, and
//                 says "switching" once it does;
//   "hold A"      stops switching, leaves A there and says "holds A";
//   "end"         (or the end of its input) stops it.
// It says "ready" once it has found the record, and takes no lock after.
ZAV_TEST_HELPER(rewrite_node_id) {
  Zav::tools::TableWriter writer(args.at(0));
  writer.Lock();
  const zav_test::PeerRecordView record(writer.Buffer(), 2, 1);
  volatile unsigned char* id = record.At(8);
  writer.Unlock();
  zav_test::HelperSay("ready");
  const auto put = [id](std::int32_t value) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (std::size_t i = 0; i < sizeof value; ++i) id[i] = bytes[i];
  };

  // The order the rewriting thread follows; a new one has a new serial, and
  // the thread says it has taken an order by setting `taken` to its serial.
  struct Order {
    bool switching = false;
    bool end = false;
    std::int32_t ids[2] = {};
  };
  std::mutex mutex;
  std::condition_variable changed;
  Order order;
  unsigned taken = 0;
  std::atomic<unsigned> serial{0};
  std::thread rewriter([&] {
    Order mine;
    unsigned seen = 0;
    for (unsigned n = 0; !mine.end; ++n) {
      if (serial.load(std::memory_order_acquire) != seen || !mine.switching) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return serial.load() != seen || mine.switching; });
        if (serial.load() != seen) {
          mine = order;
          seen = serial.load();
          if (!mine.switching) put(mine.ids[0]);
          taken = seen;
          changed.notify_all();
        }
      }
      if (mine.switching) put(mine.ids[n & 1u]);
    }
  });
  const auto give = [&](const Order& next) {
    std::unique_lock<std::mutex> lock(mutex);
    order = next;
    const unsigned mine = serial.load() + 1;
    serial.store(mine, std::memory_order_release);
    changed.notify_all();
    changed.wait(lock, [&] { return taken == mine; });
  };

  for (std::string line = zav_test::HelperHear(); !line.empty() && line != "end"; line = zav_test::HelperHear()) {
    std::istringstream words(line);
    std::string verb;
    Order next;
    words >> verb >> next.ids[0];
    if (verb == "switch") {
      words >> next.ids[1];
      next.switching = true;
      give(next);
      zav_test::HelperSay("switching");
    } else {
      give(next);
      zav_test::HelperSay("holds " + std::to_string(next.ids[0]));
    }
  }
  Order last;
  last.end = true;
  give(last);
  rewriter.join();
  return 0;
}

class NodeResultTest : public ::testing::Test {
 protected:
  NodeResultTest() : name_(zav_test::ShortBufferName()), writer_(name_) {}

  // Looks the node up by priority; the height found, or -1 for none.
  double HeightByPriority(int level, int* found = nullptr) {
    ResultsReader reader(name_);
    sAdjustNodeResult result;
    InitAdjustNodeResult(&result, 0, 0);
    const CAdjustDef* def = list_.FindNodeResult(reader.get(), -1, kNode, nullptr, &result, level);
    if (found) *found = def ? def->GetId() : 0;
    return def ? result.Height : -1.0;
  }

  std::string name_;
  Zav::tools::TableWriter writer_;
  CAdjDefList list_;
};

TEST_F(NodeResultTest, PriorityOrderAndStatusLevels) {
  list_.Append(Computation(5, 1, 0));
  list_.Append(Computation(4, 0, 0));
  AddPair(writer_, 5, {NodeResult(kNode, 0, 2.5)});
  AddPair(writer_, 4, {NodeResult(3, 0, 9.0), NodeResult(kNode, 0, 1.5)});
  int found = 0;
  EXPECT_EQ(HeightByPriority(1, &found), 1.5);
  EXPECT_EQ(found, 4);

  struct Case {
    std::uint32_t status;
    int level;
    double want;
  };
  const Case cases[] = {
      {0x40000000, 1, 2.5},  // Invalid at rank 0: rank 1 answers
      {0x200000, 1, 2.5},    // No rotation rejected at level 1
      {0x200000, 2, 1.5},    // and accepted at level 2
      {0x10000002, 1, 1.5}, {0x10000002, 5, 1.5},
      {0xFFFFFFFF, 0, 1.5},  // level 0 accepts everything
      {1, 1, 1.5},
  };
  for (const Case& c : cases) {
    const RecordBytes rank0 = NodeResult(kNode, c.status, 1.5);
    writer_.WriteRecord(4, 2, rank0.data(), 496);
    EXPECT_EQ(HeightByPriority(c.level), c.want) << std::hex << c.status << " level " << c.level;
  }
}

TEST_F(NodeResultTest, RanksWithGapsAndAHugePriority) {
  list_.Append(Computation(1, 0x7FFFFFF0, 0));  // a corrupt priority: visited last, at once
  list_.Append(Computation(2, 5, 0));
  AddPair(writer_, 1, {NodeResult(kNode, 0, 8.0)});
  AddPair(writer_, 2, {NodeResult(kNode, 0x40000000, 1.0)});
  int found = 0;
  EXPECT_EQ(HeightByPriority(1, &found), 8.0);
  EXPECT_EQ(found, 1);
}

TEST_F(NodeResultTest, FirstRecordDecidesAndUnknownHeadsAreSkipped) {
  list_.Append(Computation(1, 0, 0));
  AddPair(writer_, 99, {NodeResult(kNode, 0, 7.0)});  // a computation the list lacks
  AddPair(writer_, 1, {NodeResult(kNode, 0x40000000, 1.0), NodeResult(kNode, 0, 2.0)});
  EXPECT_EQ(HeightByPriority(1), -1.0);
  // A later pair of the same computation is still tried.
  AddPair(writer_, 1, {NodeResult(kNode, 0, 3.0)});
  EXPECT_EQ(HeightByPriority(1), 3.0);
}

TEST_F(NodeResultTest, ComputationZeroAndById) {
  list_.Append(Computation(2, 1, 0));
  list_.Append(Computation(3, 0, 1));  // rank 0 but class 1
  AddPair(writer_, 2, {NodeResult(kNode, 0, 1.0)});
  AddPair(writer_, 3, {NodeResult(kNode, 0, 2.0)});
  ResultsReader reader(name_);
  sAdjustResultHead head{};
  sAdjustNodeResult result{};
  EXPECT_EQ(list_.FindNodeResult(reader.get(), 0, kNode, &head, &result, 1), nullptr);
  EXPECT_EQ(list_.FindNodeResult(reader.get(), 3, kNode, &head, &result, 1), list_.FindById(3));
  EXPECT_EQ(result.Height, 2.0);
  EXPECT_EQ(head.ComputationId, 3);
  EXPECT_EQ(head.Data[0], 0x11);
  EXPECT_EQ(list_.FindNodeResult(reader.get(), 8, kNode, &head, &result, 1), nullptr);
  CDWordArray ids;
  ids.Add(0);
  ids.Add(8);
  ids.Add(2);
  EXPECT_EQ(list_.FindNodeResultInIdList(reader.get(), ids, kNode, nullptr, &result, 1), list_.FindById(2));
  EXPECT_EQ(result.Height, 1.0);
  EXPECT_TRUE(list_.FindAnyNodeResult(reader.get(), kNode, &result, 1));
  EXPECT_EQ(list_.FindNodeResult(nullptr, -1, kNode, nullptr, &result, 1), nullptr);
}

TEST_F(NodeResultTest, OddTableCountWithMatchingLastHead) {
  list_.Append(Computation(1, 0, 0));
  const int headTable = writer_.AddTable(1, 1, 40);
  writer_.WriteRecord(headTable, 1, Head(1).data(), 40);
  ResultsReader reader(name_);
  sAdjustNodeResult result;
  InitAdjustNodeResult(&result, 0, 0);
  EXPECT_NO_THROW(EXPECT_EQ(list_.FindNodeResult(reader.get(), -1, kNode, nullptr, &result, 1), nullptr));
}

TEST_F(NodeResultTest, ShortRecordsReadOverPreparedValues) {
  list_.Append(Computation(1, 0, 0));
  // 300-byte records: bytes 300 on keep the prepared values.
  RecordBytes mine = NodeResult(kNode, 0, 0.0);
  mine.Double(200, 4.0);
  AddPair(writer_, 1, {NodeResult(3, 0, 0.0), mine}, 300);
  ResultsReader reader(name_);
  sAdjustNodeResult result{};
  ASSERT_NE(list_.FindNodeResult(reader.get(), -1, kNode, nullptr, &result, 1), nullptr);
  double at200 = 0.0;
  std::memcpy(&at200, reinterpret_cast<const unsigned char*>(&result) + 200, sizeof at200);
  EXPECT_EQ(at200, 4.0);
  EXPECT_EQ(result.Size, 496);
  EXPECT_EQ(result.Value344, 1.0);
  EXPECT_EQ(result.Value352, 1.0);
  EXPECT_EQ(result.Data360[0], 0);
}

TEST_F(NodeResultTest, RecordsTooShortForAnIdMatchNothing) {
  list_.Append(Computation(1, 0, 0));
  AddPair(writer_, 1, {NodeResult(kNode, 0, 4.0)}, 10);
  AddPair(writer_, 1, {NodeResult(kNode, 0, 4.0)}, 12);
  ResultsReader reader(name_);
  sAdjustNodeResult result{};
  // Level 1 rejects the prepared status 2 (No data) of the 12-byte record.
  EXPECT_EQ(list_.FindNodeResult(reader.get(), -1, kNode, nullptr, &result, 1), nullptr);
  ASSERT_NE(list_.FindNodeResult(reader.get(), -1, kNode, nullptr, &result, 0), nullptr);
  EXPECT_EQ(result.NodeId, kNode);
  EXPECT_EQ(result.Status, 2u);  // beyond the 12 bytes: prepared
}

TEST_F(NodeResultTest, FailedLookupLeavesThePreparedOutput) {
  list_.Append(Computation(1, 0, 0));
  AddPair(writer_, 1, {NodeResult(kNode, 0x2, 4.0)});
  ResultsReader reader(name_);
  sAdjustNodeResult result;
  InitAdjustNodeResult(&result, 0, 0);
  sAdjustResultHead head;
  InitAdjustResultHead(&head, 6);
  EXPECT_EQ(list_.FindNodeResult(reader.get(), -1, kNode, &head, &result, 1), nullptr);
  EXPECT_EQ(result.Size, 496);
  EXPECT_EQ(result.Version, 258);
  EXPECT_EQ(result.Status, 2u);
  EXPECT_EQ(result.Value344, 1.0);
  EXPECT_EQ(result.Value352, 1.0);
  EXPECT_EQ(head.ComputationId, 6);
}

TEST_F(NodeResultTest, ShortHeads) {
  RecordBytes head(24);
  head.Int32(0, 0x33).Int32(20, 6);
  const int headTable = writer_.AddTable(1, 1, 24);
  writer_.WriteRecord(headTable, 1, head.data(), 24);
  const int nodeTable = writer_.AddTable(2, 1, 496);
  writer_.WriteRecord(nodeTable, 1, NodeResult(kNode, 1, 5.0).data(), 496);
  ResultsReader reader(name_);
  sAdjustResultShortHead out{};
  sAdjustNodeResult result{};
  ASSERT_TRUE(ReadNodeResultShortHead(reader.get(), 6, kNode, &out, &result, 1));
  EXPECT_EQ(out.ComputationId, 6);
  EXPECT_EQ(out.Data[0], 0x33);
  EXPECT_EQ(result.Height, 5.0);
  EXPECT_FALSE(ReadNodeResultShortHead(reader.get(), 6, 0, &out, &result, 1));
}

TEST_F(NodeResultTest, AResultAPeerRewritesMeanwhileIsNeverAnotherNodes) {
  list_.Append(Computation(1, 0, 0));
  AddPair(writer_, 1, {NodeResult(kNode, 0, 4.0)});
  zav_test::HelperProcess peer("rewrite_node_id", {name_});
  ASSERT_TRUE(peer.WaitForLine("ready", 20000)) << "the peer did not find the record";
  ResultsReader reader(name_);
  const zav_test::PeerRecordView record(*reader.get(), 2, 1);
  const volatile unsigned char* id = record.At(8);
  const auto idInPlace = [id] {
    unsigned char bytes[sizeof(std::int32_t)];
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = id[i];
    std::int32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  };
  // A result found is ours whole: our id and our height.
  const auto lookUp = [&](const char* when, long lookup = 0) {
    sAdjustNodeResult result;
    InitAdjustNodeResult(&result, 0, 0);
    const bool found = ReadNodeResult(reader.get(), 1, kNode, nullptr, &result, 1);
    if (found) {
      EXPECT_EQ(result.NodeId, kNode) << when << " " << lookup;
      EXPECT_EQ(result.Height, 4.0) << when << " " << lookup;
    }
    return found;
  };

  const DWORD limitMs = Zav::tools::ScaledMs(20000);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // While the peer switches the id, the lookups go on until both ids have
    // been met in place between them, and for a good number more (as time
    // allows) to meet the id changing within a lookup.
    peer.Send("switch " + std::to_string(kNode) + " " + std::to_string(kNode + 1));
    ASSERT_TRUE(peer.WaitForLine("switching", 20000)) << "the peer did not start switching";
    bool met[2] = {false, false};
    long lookups = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    constexpr long kLookups = 10000;
    while (!(met[0] && met[1] && lookups >= kLookups) && std::chrono::steady_clock::now() < end) {
      lookUp("while the peer switches: lookup", lookups);
      ++lookups;
      const std::int32_t now = idInPlace();
      ASSERT_TRUE(now == kNode || now == kNode + 1) << now;
      met[now - kNode] = true;
      if (HasFailure()) return;
    }
    ASSERT_TRUE(met[0] && met[1]) << "within " << limitMs << " ms and " << lookups
                                  << " lookups the switching peer's ids were not both met: ours "
                                  << met[0] << ", the other node's " << met[1];

    // Each id held: ours is found, the other node's is not.
    peer.Send("hold " + std::to_string(kNode));
    ASSERT_TRUE(peer.WaitForLine("holds " + std::to_string(kNode), 20000)) << "the peer did not hold our id";
    EXPECT_TRUE(lookUp("our id held")) << "our node's result, held by the peer, was not found";
    peer.Send("hold " + std::to_string(kNode + 1));
    ASSERT_TRUE(peer.WaitForLine("holds " + std::to_string(kNode + 1), 20000))
        << "the peer did not hold the other node's id";
    EXPECT_FALSE(lookUp("the other node's id held")) << "another node's result was taken for ours";
  }
  peer.Send("end");
  EXPECT_EQ(peer.Wait(), 0);
}

TEST(AdjDefListFinders, UsagesAndSystemRoles) {
  sObsDef height{};
  height.Id = 3;
  height.SystemId = 9;
  height.Type = 32;
  sObsDef aiding = height;
  aiding.Id = 4;
  aiding.Type = 40;
  CAdjDefList list;
  CAdjustDef* first = Computation(1, 0, 0);
  CAdjustDef* second = Computation(2, 1, 1);
  list.Append(first);
  list.Append(second);
  ASSERT_TRUE(first->CreateUsage(&height, nullptr));
  ASSERT_TRUE(second->CreateUsage(&aiding, nullptr));
  EXPECT_EQ(list.GetSystemHeightRole(9, -1, -1), -1);  // nothing in use yet
  first->FindUsage(3)->SetState(0);
  second->FindUsage(4)->SetState(0);
  EXPECT_EQ(list.GetSystemHeightRole(9, -1, -1), 1);
  EXPECT_EQ(list.GetSystemHeightRole(9, -1, 0), 0);  // class 1 not admitted
  EXPECT_EQ(list.GetSystemHeightRole(9, 2, -1), 0);  // excluded by id
  EXPECT_EQ(list.GetSystemHeightRole(0, -1, -1), -1);
  EXPECT_EQ(list.FindUsageIn(3, 0), first->FindUsage(3));
  EXPECT_EQ(list.FindUsageIn(4, 2), second->FindUsage(4));
  EXPECT_EQ(list.FindUsageAll(4, 1), nullptr);
  EXPECT_EQ(list.FindUsageAll(4, -1), second->FindUsage(4));
  EXPECT_TRUE(list.TakesPartAny(&aiding, 1, -1));
  EXPECT_FALSE(list.TakesPartAny(&aiding, 2, -1));
}

TEST(NodeResultRecords, InitialisersAndAcceptance) {
  sAdjustNodeResult r;
  std::memset(&r, 0xAB, sizeof r);
  InitAdjustNodeResult(&r, 5, 9);
  unsigned char bytes[496];
  std::memcpy(bytes, &r, sizeof bytes);
  EXPECT_EQ(bytes[4], 0x02);
  EXPECT_EQ(bytes[5], 0x01);
  EXPECT_EQ(r.NodeId, 5);
  EXPECT_EQ(r.Value28, 9);
  EXPECT_EQ(r.Status, 2u);
  r.Height = 3.0;
  ResetAdjustNodeResult(&r);
  EXPECT_EQ(r.Height, 0.0);
  EXPECT_EQ(r.NodeId, 5);
  EXPECT_EQ(r.Value28, 9);
  sAdjustResultShortHead shortHead;
  InitAdjustResultShortHead(&shortHead, 4);
  std::memset(shortHead.Data, 1, sizeof shortHead.Data);
  ResetAdjustResultShortHead(&shortHead);
  EXPECT_EQ(shortHead.ComputationId, 4);
  EXPECT_EQ(shortHead.Data[0], 0);
  EXPECT_TRUE(IsAcceptedResultStatus(0, 0x40000000));
  EXPECT_FALSE(IsAcceptedResultStatus(1, 2));
  EXPECT_FALSE(IsAcceptedResultStatus(2, 0x200001));
}

TEST(AdjDefListFinders, IdsAndPriorities) {
  CAdjDefList list;
  EXPECT_EQ(list.NextFreeId(), 1);
  list.Append(Computation(1, 0, 0));
  list.Append(Computation(2, -2, 1));
  list.Append(Computation(4, 1, 0));
  EXPECT_EQ(list.NextFreeId(), 3);
  EXPECT_EQ(list.IndexOfId(4), 2);
  EXPECT_EQ(list.IndexOfId(7), -1);
  EXPECT_EQ(list.IndexOfId(0), 0);
  EXPECT_EQ(list.GetAt(3), nullptr);
  EXPECT_EQ(list.GetAt(1)->GetId(), 2);
  EXPECT_EQ(list.GetMaxPriority(0), 1);
  EXPECT_EQ(list.GetMaxPriority(1), 2);
  EXPECT_EQ(list.GetIdByPriority(2, 1), 2);
  EXPECT_EQ(list.GetIdByPriority(2, 0), -1);
  EXPECT_EQ(list.CountUpToClass(0), 2);
  EXPECT_EQ(list.CountUpToClass(-1), 3);  // unsigned: every class
  CAdjDefList copy;
  copy.Copy(list);
  EXPECT_EQ(copy.Compare(list), 0);
  copy.DeleteAll();
  EXPECT_EQ(copy.Compare(list), -3);
}

// ---- Computations rebuilt from the settings buffer's table pairs ----------

TEST(AdjDefListFromTables, NodeHeightsFromTablePairs) {
  // The settings buffer: 20 tables the worker does not read here, then the
  // pairs from 21: a setup record, then usage records.
  const std::string settingsName = zav_test::ShortBufferName();
  Zav::tools::TableWriter settings(settingsName);
  for (int t = 1; t <= 20; ++t) settings.AddTable(t, 0, 0);
  sObsDef echo{};
  echo.Id = 30;
  echo.Type = 99;
  echo.Node1 = kNode;
  CObsDefList observations;
  observations.AppendCopy(echo);
  auto addComputation = [&settings](int id, int priority, std::vector<int> observationIds) {
    sAdjustSetup setup{};
    setup.Init(id, "from tables");
    setup.Priority = priority;
    setup.PriorityClass = 0;
    const int setupTable = settings.AddTable(16, 1, 176);
    settings.WriteRecord(setupTable, 1, &setup, 176);
    const int usageTable = settings.AddTable(18, static_cast<std::uint32_t>(observationIds.size()), 80);
    int r = 1;
    for (int observationId : observationIds) {
      sAdjustObs usage;
      usage.Init();
      usage.Record.State = 0;
      usage.Record.ObservationId = observationId;
      settings.WriteRecord(usageTable, r++, &usage.Record, 80);
    }
  };
  addComputation(1, 0, {30, 31});  // 31 is unknown: kept without observation
  addComputation(2, 1, {30});
  settings.AddTable(16, 1, 176);   // a lone last table: the pair count rounds down

  CAdjDefList list;
  {
    CIpcBuffer reader(CString(settingsName.c_str()), 0);
    ASSERT_TRUE(reader.Lock());
    const int tables = static_cast<int>(reader.GetTableCount());
    for (int k = 0; k < (tables - 20) / 2; ++k) {
      const int setupTable = 21 + 2 * k;
      auto def = std::make_unique<CAdjustDef>();
      EXPECT_EQ(CIpcBuffer::RecordCopy::Done, reader.ReadRecord(setupTable, 1, &def->Setup(), sizeof(sAdjustSetup)));
      const std::uint32_t count = reader.GetRecordCount(setupTable + 1);
      for (std::uint32_t r = 1; r <= count; ++r) {
        auto usage = std::make_unique<sAdjustObs>();
        usage->Init();
        EXPECT_EQ(CIpcBuffer::RecordCopy::Done, reader.ReadRecord(setupTable + 1, static_cast<int>(r), &usage->Record, sizeof(sAdjustObsRecord)));
        usage->Observation = observations.Find(usage->Record.ObservationId);
        if (def->AddObservation(usage.get())) usage.release();
      }
      list.Append(def.release());
    }
    reader.Unlock();
  }
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.FindById(1)->GetUsageCount(), 2);
  EXPECT_TRUE(list.IsUsedAny(observations.Find(30), -1, 0));

  // Results: computation 2 in a complete pair, computation 1 only as a head
  // in the last, odd table.
  const std::string resultsName = zav_test::ShortBufferName();
  Zav::tools::TableWriter results(resultsName);
  AddPair(results, 2, {NodeResult(kNode, 0, 6.5)});
  const int lone = results.AddTable(1, 1, 40);
  results.WriteRecord(lone, 1, Head(1).data(), 40);
  ResultsReader reader(resultsName);
  sAdjustNodeResult result;
  InitAdjustNodeResult(&result, 0, 0);
  const CAdjustDef* def = list.FindNodeResult(reader.get(), -1, echo.Node1, nullptr, &result, 1);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->GetId(), 2);
  EXPECT_EQ(result.Height, 6.5);
  observations.DeleteAll();
}

}  // namespace
