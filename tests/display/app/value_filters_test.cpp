// The sliding-window filters: outputs and status bits on a table of inputs,
// window handling, and accesses outside the window.
#include "display/app/value_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/mfc/exception.h"

namespace {

// The filter comes from a factory, so each row starts with a new one and no window contents carry
// over. The status is compared exactly: an extra bit fails the row.
struct Case {
  const char* name;
  std::function<std::unique_ptr<CFilterBase>()> make;
  std::vector<double> inputs;
  double expected;
  int status;
};

// Takes ownership of the raw pointer passed in.
std::unique_ptr<CFilterBase> Sized(CFilterBase* f, int n) {
  f->SetWindowSize(n);
  return std::unique_ptr<CFilterBase>(f);
}

TEST(ValueFilters, OutputsAndStatusBits) {
  // Despiking drops the 50, where a plain mean would give 18. An even median takes the lower
  // middle value, 2 and not 2.5. Bit 0x02 marks a window not yet full, 0x04 and 0x08 clipping at
  // the top and bottom.
  const Case cases[] = {
      {"despiked", [] { return Sized(new CDespikedMeanFilter, 5); }, {10, 10, 10, 10, 50}, 10, 0},
      {"despiked equal", [] { return Sized(new CDespikedMeanFilter, 5); }, {7, 7, 7, 7, 7}, 7, 0},
      {"mean not full", [] { return Sized(new CMeanFilter, 5); }, {1, 2, 6}, 3, 0x02},
      {"median odd", [] { return Sized(new CMedianFilter, 3); }, {3, 1, 2}, 2, 0},
      {"median even", [] { return Sized(new CMedianFilter, 4); }, {4, 1, 3, 2}, 2, 0},
      {"clip high", [] { return std::unique_ptr<CFilterBase>(new CFixedClipFilter); }, {7}, 5, 0x04},
      {"clip low", [] { return std::unique_ptr<CFilterBase>(new CFixedClipFilter); }, {-6}, -5, 0x08},
      {"clip inside", [] { return std::unique_ptr<CFilterBase>(new CFixedClipFilter); }, {9, 3}, 3, 0},
      {"spike", [] {
         // The jump to 20 and back exceeds the threshold 1, so the middle value is replaced by 10.
         auto f = new CSingleSpikeFilter;
         f->m_threshold = 1;
         return std::unique_ptr<CFilterBase>(f);
       }, {10, 20, 10}, 10, 0x10},
      {"ramp", [] {
         // The same step without a return is no spike, and the output is the middle value, not the
         // newest.
         auto f = new CSingleSpikeFilter;
         f->m_threshold = 1;
         return std::unique_ptr<CFilterBase>(f);
       }, {10, 20, 30}, 20, 0},
      {"spike not full", [] { return std::unique_ptr<CFilterBase>(new CSingleSpikeFilter); }, {4, 8}, 8, 0x02},
      {"sixth drops oldest", [] { return Sized(new CMeanFilter, 5); }, {100, 1, 2, 3, 4, 5}, 3, 0},
  };
  for (const Case& c : cases) {
    auto f = c.make();
    for (double v : c.inputs) f->AddValue(v);
    // No filter reports -1, so a status left unwritten is noticed.
    int status = -1;
    EXPECT_DOUBLE_EQ(f->Filter(&status), c.expected) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
}

TEST(ValueFilters, WindowsAtConstructionAndResizing) {
  EXPECT_EQ(CMeanFilter().GetWindowSize(), 0);
  EXPECT_EQ(CDespikedMeanFilter().GetWindowSize(), 0);
  EXPECT_EQ(CMedianFilter().GetWindowSize(), 0);
  EXPECT_EQ(CFixedClipFilter().GetWindowSize(), 1);
  EXPECT_EQ(CSingleSpikeFilter().GetWindowSize(), 3);

  CMeanFilter mean;
  mean.AddValue(5);  // size 0: ignored
  EXPECT_EQ(mean.GetCount(), 0);
  EXPECT_TRUE(std::isnan(mean.Filter(nullptr)));
  mean.SetWindowSize(4);
  for (double v : {1.0, 2.0, 3.0, 4.0}) mean.AddValue(v);
  EXPECT_EQ(mean.GetMin(), 1);
  EXPECT_EQ(mean.GetMax(), 4);
  mean.SetWindowSize(2);  // a full window keeps its newest values
  EXPECT_EQ(mean.GetCount(), 2);
  // The newest two values remain: (3 + 4) / 2 = 3.5.
  EXPECT_DOUBLE_EQ(mean.Filter(nullptr), 3.5);
  mean.SetWindowSize(-1);
  EXPECT_EQ(mean.GetWindowSize(), 2);
  mean.Reset();
  EXPECT_EQ(mean.GetMin(), 0);
}

// True when f raises the framework's invalid-argument exception (freed here).
bool RaisesInvalidArgument(CFilterBase& f) {
  // The framework throws pointers, so the exception is caught as one and released with Delete.
  // Other exceptions pass through.
  try {
    f.Filter(nullptr);
  } catch (CInvalidArgException* e) {
    e->Delete();
    return true;
  }
  return false;
}

TEST(ValueFilters, AccessOutsideTheWindowRaisesInvalidArgument) {
  CFixedClipFilter clip;
  clip.SetWindowSize(0);
  EXPECT_TRUE(RaisesInvalidArgument(clip));
  CSingleSpikeFilter spike;
  EXPECT_TRUE(RaisesInvalidArgument(spike));
  // Two values fill this window, so the filter no longer reports it as not full and reaches for a
  // third value that isn't there.
  spike.SetWindowSize(2);
  spike.AddValue(1);
  spike.AddValue(2);
  EXPECT_TRUE(RaisesInvalidArgument(spike));
}

}  // namespace
