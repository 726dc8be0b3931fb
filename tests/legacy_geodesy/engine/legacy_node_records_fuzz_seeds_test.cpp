// Writes the seed corpus of the legacy_node_records fuzz target: run by hand
// with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. Each seed starts with one
// record the node operations read: a geographic and a grid position, a GNSS
// solution, a polar observation, and a node definition followed by a result.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/text/dms_angle.h"
#include "legacy_geodesy/engine/datum_trafo_nodes.h"

namespace {

// Builds each seed as a zero-filled byte vector of the record's size, patches single fields into
// it at their named offsets, and dumps the vector unchanged to a file. Put and PutAngle copy raw
// bytes in the machine's own byte order and never grow the vector, so offset plus value size must
// stay inside it. The DISABLED_ prefix keeps the writer out of ordinary runs, and GoogleTest
// executes it only when disabled tests are asked for.
template <typename T>
void Put(std::vector<unsigned char>& bytes, std::size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Stores the angle as a whole sDmsAngle instead of a double, so 52.25 goes in as 52 degrees 15
// minutes. The flag passed to DegreesToDms is 1 for a latitude and 0 for a longitude.
void PutAngle(std::vector<unsigned char>& bytes, std::size_t offset, double degrees, bool latitude)
{
    sDmsAngle angle{};
    DegreesToDms(degrees, latitude ? 1 : 0, angle, kDmsSecondsCarryLimit);
    std::memcpy(bytes.data() + offset, &angle, sizeof angle);
}

void Write(const std::string& folder, const std::string& name, const std::vector<unsigned char>& bytes)
{
    // Binary mode stops Windows from expanding 0x0A bytes, which would shift every later field.
    // The temporary stream closes the file at the end of the statement.
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(FuzzSeeds, DISABLED_WriteLegacyNodeRecordSeeds)
{
    const char* root = std::getenv("ZAV_FUZZ_SEEDS");
    // Has to stop the test here, because building a std::string from a null pointer is undefined.
    ASSERT_NE(nullptr, root) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    const std::string folder = std::string(root) + "/legacy_node_records";
    // An existing folder is no error, so the seeds can be written again over the old ones.
    std::filesystem::create_directories(folder);

    std::vector<unsigned char> position(kPositionRecordMinSize, 0);
    Put<std::int32_t>(position, kPositionId, 12);
    // Sixteen is the length of the text without its terminating zero.
    std::memcpy(position.data() + kPositionName, "Harbour entrance", 16);
    PutAngle(position, kPositionLatitude, 52.25, true);
    PutAngle(position, kPositionLongitude, 4.5, false);
    Put<double>(position, kPositionHeight, 3.5);
    Write(folder, "position_geographic.bin", position);
    // The grid seed reuses the same buffer, so the id, name, angles and height of the geographic
    // seed remain in it. The geographic file must therefore be written before these changes.
    Put<std::int32_t>(position, kPositionKind, 1);
    Put<double>(position, kPositionEasting, 602000.0);
    Put<double>(position, kPositionNorthing, 5790000.0);
    Write(folder, "position_grid.bin", position);

    std::vector<unsigned char> solution(kGnssSolutionMinSize, 0);
    Put<std::int32_t>(solution, kGnssIds, 3);
    Put<std::int32_t>(solution, kGnssQuality, 4);
    Put<double>(solution, kGnssCartesian, 3900000.0);
    Put<double>(solution, kGnssCartesian + 8, 300000.0);
    Put<double>(solution, kGnssCartesian + 16, 5000000.0);
    // Read as rows of one, two, three and four values, the ten numbers form the lower triangle of
    // a 4 by 4 matrix with 4, 9, 16 and 25 on its diagonal.
    const double covariance[10] = {4.0, 0.5, 9.0, 0.25, 0.75, 16.0, 0.1, 0.2, 0.3, 25.0};
    std::memcpy(solution.data() + kGnssCovariance, covariance, sizeof covariance);
    Write(folder, "gnss_solution.bin", solution);

    std::vector<unsigned char> observation(kPolarObservationMinSize, 0);
    Put<float>(observation, kPolarRange, 100.0f);
    Put<float>(observation, kPolarBearing, 45.0f);
    Put<float>(observation, kPolarRangeSigma, 0.02f);
    Put<float>(observation, kPolarBearingSigma, 0.5f);
    Write(folder, "polar_observation.bin", observation);

    // One buffer carries both records: the node definition from byte 0 and the result from byte
    // 128, which is why each result offset below has 128 added.
    std::vector<unsigned char> nodeAndResult(128 + kNodeResultSize, 0);
    sNodeDef node{};
    node.Number = 4;
    node.Type = kNodeTypeFixed;
    node.CoordKind = 2;
    node.X = 3900000.0;
    node.Y = 300000.0;
    node.Z = 5000000.0;
    std::memcpy(nodeAndResult.data(), &node, sizeof node);
    Put<double>(nodeAndResult, 128 + kResultLatitude, 52.0);
    Put<double>(nodeAndResult, 128 + kResultLongitude, 4.0);
    Put<double>(nodeAndResult, 128 + kResultEasting, 568000.0);
    Put<double>(nodeAndResult, 128 + kResultNorthing, 5762000.0);
    Put<float>(nodeAndResult, 128 + kResultSpeed, 2.0f);
    Put<float>(nodeAndResult, 128 + kResultCourse, 90.0f);
    Write(folder, "node_and_result.bin", nodeAndResult);
}

}  // namespace
