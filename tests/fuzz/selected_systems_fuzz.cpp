// Fuzz target of the selected-systems set over definitions as another
// process writes them into shared memory: the input is a run of records,
// each a kind byte (0 system, 1 observation, 2 node, 3 single-beam header)
// and the record's bytes (zero beyond the input's end). The set is built,
// reconciled again and asked for every display text; nothing may crash and
// every entry must belong to a system of a shown type.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "display/app/selected_system_set.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/sys_def_list.h"

namespace {

constexpr int kSinglebeamHeaderId = 219;
constexpr std::size_t kSinglebeamHeaderSize = 352;

template <class Record>
Record Take(const uint8_t*& data, size_t& size) {
  Record record{};
  const size_t n = std::min(size, sizeof record);
  std::memcpy(&record, data, n);
  data += n;
  size -= n;
  return record;
}

struct Lists {
  ~Lists() {
    systems.DeleteAll();
    observations.DeleteAll();
    nodes.DeleteAll();
    headers.DeleteAll();
  }
  CSysDefList systems;
  CObsDefList observations;
  CNodeDefList nodes;
  CHdrList headers;
};

struct HeaderBytes {
  uint8_t bytes[kSinglebeamHeaderSize];
};

bool IsShownType(int type) { return type == 1 || type == 20 || type == 26; }

// The type of the last definition of the id among those of a shown type (the
// one the set follows); 0 when there is none.
int LastShownTypeOf(const CSysDefList& systems, int id) {
  int type = 0;
  for (POSITION position = systems.GetHeadPosition(); position != nullptr;) {
    const sSysDef* def = systems.GetNextRecord(position);
    if (def->Id == id && IsShownType(def->Type)) type = def->Type;
  }
  return type;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Lists lists;
  while (size > 0) {
    const uint8_t kind = *data++;
    --size;
    switch (kind % 4) {
      case 0: lists.systems.AppendCopy(Take<sSysDef>(data, size)); break;
      case 1: lists.observations.AppendCopy(Take<sObsDef>(data, size)); break;
      case 2: lists.nodes.AppendCopy(Take<sNodeDef>(data, size)); break;
      default: {
        const HeaderBytes header = Take<HeaderBytes>(data, size);
        lists.headers.AddRecord(kSinglebeamHeaderId, sizeof header.bytes, header.bytes, -1);
        break;
      }
    }
  }
  SelectedSystemSet set;
  for (int pass = 0; pass < 2; ++pass) {
    set.UpdateFromDefinitions(lists.systems, lists.observations, lists.headers, lists.nodes);
    for (const auto& [id, entry] : set) {
      if (entry.systemId != id || !IsShownType(LastShownTypeOf(lists.systems, id))) std::abort();
      if (entry.multibeam != (LastShownTypeOf(lists.systems, id) != 1)) std::abort();
      if (entry.beamCount < 0 || entry.beamCount > 65535) std::abort();
      (void)SelectedSystemSet::GetDisplayText(entry).GetLength();
    }
  }
  if (!set.empty() && set.FindFocus() == set.end()) std::abort();
  return 0;
}
