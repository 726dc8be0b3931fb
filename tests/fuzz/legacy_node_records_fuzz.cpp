// Fuzz target of the legacy engine's node operations on records that come
// from the survey configuration and shared memory: the input (zero-padded to
// 800 bytes) is read as a position record, a point record, a GNSS solution, a
// polar observation, a node definition and a node result, and every node
// operation of an engine on UTM 31N (WGS 84) runs on them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/engine/datum_trafo_nodes.h"

namespace {

sGeodeticSetup Utm31()
{
    sGeodeticSetup s{};
    unsigned char* e = s.DatumEntries[0].Bytes;
    WriteRecordField<std::int32_t>(e, kDatumEntryNumber, 1);
    std::memcpy(e + kDatumEntryDatumName, "WGS 84", 6);
    std::memcpy(e + kDatumEntryEllipsoidName, "WGS 84", 6);
    WriteRecordField(e, kDatumEntrySemiMajorAxis, 6378137.0);
    WriteRecordField(e, kDatumEntryAxisUnitFactor, 1.0);
    WriteRecordField(e, kDatumEntryInverseFlattening, 298.257223563);
    s.ProjectionType = 1;
    const double p[5] = {0.0, 3 * 0.017453292519943295, 500000.0, 0.0, 0.9996};
    std::memcpy(s.ProjectionParameters, p, sizeof p);
    s.Wgs84DatumIndex = 0;
    s.SurveyUnitFactor = 1.0;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> bytes(800, 0);
    std::memcpy(bytes.data(), data, std::min<std::size_t>(size, bytes.size()));
    const sGeodeticSetup setup = Utm31();
    CDatumTrafo engine(&setup, 0, 0);

    std::vector<unsigned char> position(bytes.begin(), bytes.begin() + kPositionRecordMinSize);
    sNodeDef node;
    std::memcpy(&node, bytes.data(), sizeof node);
    sAdjustNodeResult result;
    std::memcpy(&result, bytes.data() + 128, sizeof result);
    sNodeDef built{};

    engine.NodeDefFromPosition(position.data(), &built);
    NodeDefFromPositionAsIs(position.data(), &built);
    engine.NodeDefFromPoint(bytes.data(), &built);
    NodeDefFromPointAsIs(bytes.data(), &built);
    NodeDefFromPolar(bytes.data(), &built, true);
    NodeDefFromPolar(bytes.data(), &built, false);
    engine.ConvertPosition(position.data());
    double point[3];
    PositionToPoint(position.data(), point, false);
    PointToPosition(point, position.data(), true);
    PointRecordToPoint(bytes.data(), point, true);

    for (int kind : {0, 1, 2, 9, 7}) {
        sNodeDef copy = node;
        engine.ConvertNodeDef(&copy, kind);
    }
    engine.GetNodeConvergence(&node, 0, false);
    engine.GetNodeScaleFactor(&node, -1, true);
    sNodeDef second = node;
    engine.NodeLocalFrame(&node, &second, 0);
    engine.NodeGridDifference(&node, &second, 0);

    sAdjustNodeResult out;
    engine.ResultFromNodeDef(&node, &out, 0);
    engine.ResultFromGnss(bytes.data(), &out, 0);
    engine.ResultGeographicToGrid(&result, nullptr, 0);
    engine.ResultGridToGeographic(&result, &out, -2);
    engine.ConvertResult(&result, 1, 0, -1, -1);
    engine.DeadReckonResult(&result, 1.5);
    engine.ResultToWgs84(&result, 1, 0);
    engine.GetResultHeightChange(&result, 0, 3);
    ReleaseLibraryDefaults();
    return 0;
}
