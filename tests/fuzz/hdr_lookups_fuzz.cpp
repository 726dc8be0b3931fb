// Fuzz target of the header lookups over records from outside: the first 4
// bytes are a settings table's record count, the rest its header-record
// stream. The BLOB reader, the codecs, the shape, WKT, version, metadata,
// driver-setting, system and datum lookups and the repairs then run over
// whatever records it held; the codecs also read the raw input directly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "survey_config/header/hdr_blob.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/header/observation_header_lookup.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def.h"
#include "survey_config/lists/obs_def.h"
#include "survey_config/lists/sys_def.h"
#include "survey_config/lists/sys_def_list.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

class OwnedHdrList : public CHdrList {
public:
    ~OwnedHdrList() override { DeleteAll(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Zav::BoundedBytes input(data, size);
    const std::vector<char> raw(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);

    // The codecs on the raw bytes: never more than the bytes could hold.
    std::string type;
    std::vector<char> payload;
    DecodeBlobStream(raw, type, payload);
    Check(type.size() + payload.size() <= size);
    std::vector<sShapePoint> points;
    DecodeVesselShape(raw, points);
    Check(points.size() * sizeof(sShapePoint) <= size);
    std::string text;
    DecodeWkt1Text(raw, text);
    Check(text.size() <= size);

    OwnedHdrList list;
    list.AppendFromStream(input.Sub(4, size), input.ReadOr<std::uint32_t>(0, 0));

    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = list.GetNextEntry(position);
        const std::int32_t key = entry->DataView().ReadOr<std::int32_t>(0, 0);
        if (entry->RecId == kBlobHeadId) {
            list.ReadBlob(key, type, payload);
        }
        (void)list.GetSystemSoundVelocity(key, 1485.0);
        (void)list.GetLinkedNode(key, -1);
        list.GetVesselShape(key, points);
        Check(points.size() <= 1000 || points.size() * sizeof(sShapePoint) <= size);
    }

    int blob = 0;
    list.GetWkt1Text(text, &blob);
    CString out;
    list.GetVersionText(out);
    list.GetLineName(out);
    list.GetSurveyUnitName(out);
    try {
        (void)list.GetMetaDataVersion();
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    std::map<CString, CString> settings;
    list.GetDriverSettings(settings, 0);

    sSysDef system{};
    for (int type : {1, 2, 3, 12, 20, 26, 27}) {
        system.Type = type;
        int eventIndex = 0;
        int dataId = 0;
        void* first = nullptr;
        void* second = nullptr;
        (void)list.FindSinglebeamHeader(&system, &eventIndex, &dataId);
        (void)list.FindGnssPositionHeader(&system, &first, &second, &eventIndex, &dataId);
        (void)list.FindUsblSystemHeaders(&system, &first, &second, &eventIndex, &dataId);
        (void)list.GetGnssDatumIndex(&system);
    }
    std::vector<std::uint8_t> block(576);
    (void)list.GetGnssModelBlock(block.data(), 0, -1);
    std::vector<std::uint8_t> projection(80), grid(176), parameters(64);
    (void)list.GetProjectionSetup(projection.data(), grid.data(), parameters.data());
    int number = 0;
    (void)list.FindWgs84DatumNumber(&number, true);
    list.RepairGnssDatumIndices();
    list.RepairGnssDatumIndicesOld();
    list.RepairFixedNodeDatumIndices();
    list.AddDefaultDatumShifts();
    (void)list.SetDatumEpochs(2000.0, false);
    list.SetVesselShape(-1, points);
    list.SetWkt1Text(text, -1);

    // The observation header lookup of every observation type, its keys taken
    // from the input, over one system and two nodes (one a satellite vehicle).
    CSysDefList systems;
    sSysDef keyed{};
    keyed.Id = input.ReadOr<std::int32_t>(4, 1);
    keyed.HdrKey1 = input.ReadOr<std::int32_t>(8, 0);
    keyed.HdrKey2 = input.ReadOr<std::int32_t>(12, 0);
    keyed.HdrKey3 = input.ReadOr<std::int32_t>(16, 0);
    CNodeDefList nodes;
    sNodeDef node{};
    node.Id = 1;
    node.Number = input.ReadOr<std::int32_t>(20, 0);
    nodes.AppendCopy(node);
    node.Id = 2;
    node.Type = 5;
    node.SatelliteKey = input.ReadOr<std::int32_t>(24, 0);
    nodes.AppendCopy(node);
    // The one system is rewritten in place for each type: a new heap record
    // per type (776 bytes, 116 of them) took a third of the time.
    sSysDef* const system_record = systems.AppendCopy(keyed);
    for (int type = 0; type <= 115; ++type) {
        keyed.Type = type % 40;
        *system_record = keyed;
        sObsDef observation{};
        observation.Type = type;
        observation.LinkNumber = input.ReadOr<std::int32_t>(4, 0);
        observation.SystemId = keyed.Id;
        observation.Node1 = 1;
        observation.Node2 = type % 3;
        const sHdrEntry* found = FindObservationHeader(&observation, &list, &systems, &nodes);
        Check(found == nullptr || found->Data.size() >= static_cast<std::size_t>(std::max(found->Size, 0)));
    }
    systems.DeleteAll();
    nodes.DeleteAll();

    // The derived records and the object definitions made from them.
    list.UpdateSummary();
    list.UpdateObjectCounts();
    list.UpdateGunArrayCounts();
    list.UpdateCorrections();
    CPtrList definitions;
    list.BuildObjectDefinitions(definitions);
    while (!definitions.IsEmpty()) {
        delete static_cast<sObjDef*>(definitions.RemoveHead());
    }
    return 0;
}
