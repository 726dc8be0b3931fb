// Fixtures shared by the tests of the node, observation and object lists:
// lists that free their records at the end of a test (the family leaves that
// to the owner), records built field by field, and a header list of a few
// records.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "tests/survey_config/support/record_bytes.h"

namespace zav_test {

template <class List>
class Owned : public List {
 public:
  using List::List;
  ~Owned() override { this->DeleteAll(); }
};

class OwnedHdrList : public CHdrList {
 public:
  ~OwnedHdrList() override { DeleteAll(); }
  // Appends a record of `id` whose data hold the int32 values at byte 0, 4...
  void Add(int id, std::size_t size, std::initializer_list<std::pair<std::size_t, std::int32_t>> ints) {
    RecordBytes data(size);
    for (const auto& [offset, value] : ints) data.Int32(offset, value);
    AddRecord(id, static_cast<int>(size), data.data(), -1);
  }
};

inline sNodeDef Node(int id, int number, int object, int type = 4, double x = 0, double y = 0, double z = 0,
                     const char* name = "") {
  sNodeDef node{};
  node.Id = id;
  node.Number = number;
  node.ObjectId = object;
  node.Type = type;
  node.X = x;
  node.Y = y;
  node.Z = z;
  std::strncpy(node.Name, name, sizeof node.Name - 1);
  ApplyNodeDefaults(&node);
  return node;
}

inline sObsDef Obs(int id, int system, int type, int node1 = 0, int node2 = 0, int link = 0) {
  sObsDef obs{};
  obs.Id = id;
  obs.SystemId = system;
  obs.Type = type;
  obs.Node1 = node1;
  obs.Node2 = node2;
  obs.LinkNumber = link;
  return obs;
}

inline sObjDef Obj(int id, int type = 0, int index = -1) {
  sObjDef obj;
  InitObjectDefinition(obj);
  obj.Id = id;
  obj.Type = type;
  obj.Index = index;
  return obj;
}

template <class List>
std::vector<int> Ids(const List& list) {
  std::vector<int> ids;
  for (POSITION p = list.GetHeadPosition(); p != nullptr;) ids.push_back(List::RecordId(*list.GetNextRecord(p)));
  return ids;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace zav_test
