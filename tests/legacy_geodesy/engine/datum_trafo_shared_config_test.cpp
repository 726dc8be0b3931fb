// A configuration published by another process, as the controller publishes
// it: a child writes the geodesy header records into table 3 (and, for the
// satellite-navigation cases, a system of type 11 into table 4) with the
// table writer; this process reads both lists under one shared lock and
// prepares an engine from them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "legacy_geodesy/engine/datum_trafo.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/sys_def.h"
#include "survey_config/lists/sys_def_list.h"
#include "survey_config/lists/template_table.h"
#include "tests/legacy_geodesy/support/geodetic_config_builder.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"
#include "tests/support/helper_process.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"

namespace zav_test {
namespace {

// Published configurations, by number: OSGB 36 survey datum with WGS 84 as
// datum 2 linked by a shift given from datum 1; the same without the shift.
GeodeticConfigBuilder Published(int which)
{
    GeodeticConfigBuilder b;
    b.Datum(1, "OSGB 1936", "Airy 1830", 6377563.396, 299.3249646).Wgs84Datum(2);
    b.Projection(3, "British National Grid").TransverseMercator(49, -2, 400000, -100000, 0.9996012717);
    if (which == 0) {
        b.DatumShift(1, 2, 0, 0, 0, {446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.489}, 2);
    }
    return b;
}

ZAV_TEST_HELPER(publish_geodesy_configuration)
{
    const int which = std::stoi(args.at(1));
    const bool gnss = args.at(2) == "gnss";
    Zav::tools::TableWriter writer(args.at(0));
    writer.Lock();
    for (int table = 1; table <= 3; ++table) {
        writer.AddTable(table, 1, 16);
    }
    writer.AddTable(eTableSystems, 4, sizeof(sSysDef));
    const GeodeticConfigBuilder config = Published(which);
    const Bytes stream = config.Stream();
    writer.WriteRaw(eTableHeader, stream.data(), static_cast<std::uint32_t>(stream.size()), config.Count());
    if (gnss) {
        sSysDef system{};
        system.Type = 11;
        system.Id = 7;
        writer.AppendRecord(eTableSystems, &system, sizeof system);
    }
    writer.Unlock();
    HelperSay("published");
    HelperHear();
    return 0;
}

class SharedConfiguration : public LegacyModelFolderTest {
protected:
    // Starts the publisher, reads the two lists under one shared lock and
    // prepares an engine from them with report 1.
    void Load(CDatumTrafo& engine, int which, bool gnss)
    {
        const std::string name = ShortBufferName();
        HelperProcess child("publish_geodesy_configuration", {name, std::to_string(which), gnss ? "gnss" : "none"});
        ASSERT_TRUE(child.WaitForLine("published", 20000));
        CIpcBuffer settings(CString(name.c_str()), 0);
        CHdrList headers;
        CSysDefList systems;
        ASSERT_TRUE(settings.Lock());
        EXPECT_TRUE(headers.ReadFromSharedMemory(settings, eTableHeader));
        EXPECT_EQ(1, systems.ReadFromSharedMemory(settings, eTableSystems));
        settings.Unlock();
        child.Send("done");
        EXPECT_EQ(0, child.Wait());
        engine.LoadConfiguration(&headers, &systems, 0, 1, 1);
        headers.DeleteAll();
        systems.DeleteAll();
    }
};

TEST_F(SharedConfiguration, SatelliteNavigationWithALinkedWgs84DatumPrepares)
{
    CDatumTrafo engine;
    Load(engine, 0, true);
    ASSERT_EQ(engine.GetState(), 2);
    // GIGS 5203 row 02 (OSGB 36 to WGS 84), through the GNSS selector.
    double p[3] = {60.0, 120.0, 0.0};
    engine.Convert(p, 0, 0, 0, kGnssDatumSelector, false);
    EXPECT_NEAR(p[0], 60.00569306, 3e-7);
    EXPECT_NEAR(p[1], 119.9943589, 3e-7);
}

TEST_F(SharedConfiguration, SatelliteNavigationWithoutTheShiftLeavesTheEngineUnprepared)
{
    CDatumTrafo engine;
    Load(engine, 1, true);
    EXPECT_EQ(engine.GetState(), 0);
    CDatumTrafo withoutGnss;
    Load(withoutGnss, 1, false);
    EXPECT_EQ(withoutGnss.GetState(), 2);
}

}  // namespace
}  // namespace zav_test
