// The coordinate-system catalogue file: the region rule on area names, the
// exact layout on a small database (sections, regions in byte order, areas
// in name order, unique names), the real dataset's well-known entries, and
// files that cannot be written.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

using test::scratch_folder;

// Reads in binary mode so that line ends reach the comparisons unchanged. A file that cannot be
// opened gives an empty string and no failure, so a test that looks for absent text must first
// check that something expected is there.
std::string bytes_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The rows pin how a name is cut at dashes and opening parentheses. The first piece, trimmed, is
// the region, and a second piece joins it with " - " when it starts with a capital letter. So "USA
// - Texas - SPCS - N" keeps two pieces, while "48", "alaska" and "contiguous" are dropped.
TEST(EpsgCsCatalogue, RegionOfAnAreaName)
{
    const std::pair<const char*, const char*> rows[] = {
        {"USA - Texas - SPCS - N", "USA - Texas"},
        {"USA - Alaska", "USA - Alaska"},
        {"USA", "USA"},
        {"USA - 48", "USA"},
        {"USA - alaska", "USA"},
        {"USA (contiguous)", "USA"},
        {"Netherlands - onshore", "Netherlands"},
        {"Europe (ETRS89)", "Europe"},
        {"  World  ", "World"},
        {"-Leading dash", "Leading dash"},
        {"USA-Texas", "USA - Texas"},
    };
    for (const auto& [name, region] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(epsg_dataset::catalogue_region(name, "previous"), region);
    }
    // The second argument is the fallback for a name that yields no piece at all; the loop above
    // passes it too, to show that it stays out of the result otherwise.
    EXPECT_EQ(epsg_dataset::catalogue_region("", "previous"), "previous") << "no piece";
    // Separators with nothing between them produce no piece, so the fallback is used here as well.
    EXPECT_EQ(epsg_dataset::catalogue_region("-(-", "previous"), "previous");
    // The space before the dash counts as a piece and trims to nothing, so the region is empty
    // instead of the fallback.
    EXPECT_EQ(epsg_dataset::catalogue_region(" - ", "previous"), "") << "a blank piece is a piece";
}

// The values are positional and must match the column order of epsg_area. The name goes into the
// SQL literal unescaped, so it must not hold a single quote.
std::string area(int code, const std::string& name)
{
    return "INSERT INTO epsg_area VALUES (" + std::to_string(code) + ", '" + name +
           "', 'x', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'x', '2000-01-01', NULL, 0);\n";
}

// Builds one positional row: base is the seventh value and deprecated the last. As in area(), the
// name is not escaped.
std::string crs(int code, const std::string& name, int area_code, const std::string& kind, int base = 0,
                int deprecated = 0)
{
    return "INSERT INTO epsg_coordinatereferencesystem VALUES (" + std::to_string(code) + ", '" + name + "', " +
           std::to_string(area_code) + ", '" + kind + "', NULL, NULL, " + std::to_string(base) +
           ", NULL, NULL, NULL, '', '', '', '', '2000-01-01', '', 1, " + std::to_string(deprecated) + ");\n";
}

TEST(EpsgCsCatalogue, LayoutOnASmallDatabase)
{
    if (test::tables_script().empty())
        GTEST_SKIP() << "EPSG dataset not available: " << test::epsg_problem();
    scratch_folder folder;
    // Several rows exist to be left out: area 6 has no system and gets no group, 2004 is
    // deprecated, and 40000 lies above the code limit of 32766. Codes 2003 and 2005 share a name
    // to force a suffix, and 3001 names 3002 as its base to produce a 3D entry.
    const std::string rows = area(1, "USA - Texas - SPCS - N") + area(2, "Europe (ETRS89)") + area(3, "USA - 48") +
                             area(5, "USA (contiguous)") + area(6, "Nowhere - empty") +
                             crs(2001, "Texas North", 1, "projected") + crs(2002, "Grid Two", 3, "projected") +
                             crs(2003, "Euro Grid", 2, "projected") +
                             crs(2004, "Old Grid", 2, "projected", 0, 1) + crs(40000, "Big", 2, "projected") +
                             crs(2005, "Euro Grid", 3, "projected") + crs(2006, "Conus Grid", 5, "projected") +
                             crs(3001, "Geo", 2, "geographic 2D", 3002) + crs(3002, "Geo", 2, "geographic 3D");
    const std::string file = test::small_database(folder, rows);
    ASSERT_FALSE(file.empty());
    epsg_dataset dataset(file);
    ASSERT_TRUE(dataset.is_open());
    const std::string path = folder.file("catalogue.txt");
    ASSERT_TRUE(dataset.write_cs_catalogue(path)) << dataset.last_error();
    // Within USA the systems follow their area names: "USA (contiguous)" sorts before "USA - 48"
    // because '(' is the lower byte, so Conus_Grid precedes Grid_Two. Euro_Grid is already taken
    // in Europe, so 2005 becomes Euro_Grid_2005. The 3D entry carries the 2D code 3001, and
    // sections without entries still get their opening and closing lines.
    EXPECT_EQ(bytes_of(path),
              "<Gorvandell Coordinate System File Version - Version 2.0>\n"
              "<dir=\"Geographic Coordinate Systems\">\n"
              "\t<dir=\"Europe\">\n"
              "\t\tGEOGCS[\"Geo\",AUTHORITY[\"EPSG\",\"3001\"]]\n"
              "\t</dir>\n"
              "</dir>\n"
              "<dir=\"Projected Coordinate Systems\">\n"
              "\t<dir=\"Europe\">\n"
              "\t\tPROJCS[\"Euro_Grid\",AUTHORITY[\"EPSG\",\"2003\"]]\n"
              "\t</dir>\n"
              "\t<dir=\"USA\">\n"
              "\t\tPROJCS[\"Conus_Grid\",AUTHORITY[\"EPSG\",\"2006\"]]\n"
              "\t\tPROJCS[\"Grid_Two\",AUTHORITY[\"EPSG\",\"2002\"]]\n"
              "\t\tPROJCS[\"Euro_Grid_2005\",AUTHORITY[\"EPSG\",\"2005\"]]\n"
              "\t</dir>\n"
              "\t<dir=\"USA - Texas\">\n"
              "\t\tPROJCS[\"Texas_North\",AUTHORITY[\"EPSG\",\"2001\"]]\n"
              "\t</dir>\n"
              "</dir>\n"
              "<dir=\"Compound Coordinate Systems\">\n"
              "</dir>\n"
              "<dir=\"Vertical Coordinate Systems\">\n"
              "</dir>\n"
              "<dir=\"Geographic 3D Coordinate Systems\">\n"
              "\t<dir=\"Europe\">\n"
              "\t\tGEOGCS[\"Geo_3D\",AUTHORITY[\"EPSG\",\"3001\"]]\n"
              "\t</dir>\n"
              "</dir>\n");
}

TEST(EpsgCsCatalogue, FilesThatCannotBeWritten)
{
    if (test::tables_script().empty())
        GTEST_SKIP() << "EPSG dataset not available: " << test::epsg_problem();
    scratch_folder folder;
    const std::string file = test::small_database(folder, area(1, "World") + crs(1, "A", 1, "geographic 2D"));
    epsg_dataset dataset(file);
    ASSERT_TRUE(dataset.is_open());
    // The parent folder does not exist, and the writer is expected to fail with its own error name
    // instead of creating it.
    EXPECT_FALSE(dataset.write_cs_catalogue(folder.file("missing/catalogue.txt")));
    EXPECT_EQ(dataset.last_error(), "FILE_ERROR");
    EXPECT_FALSE(dataset.write_cs_catalogue(""));

    // A rewrite replaces the old file whole.
    const std::string path = folder.write("catalogue.txt", std::string(100000, 'x'));
    // The old content is far longer than the new catalogue, so a write without truncation would
    // leave a tail of x behind.
    ASSERT_TRUE(dataset.write_cs_catalogue(path));
    EXPECT_TRUE(bytes_of(path).starts_with("<Gorvandell"));
    // This works only while no name in the small database and no fixed text of the format holds an
    // x.
    EXPECT_EQ(bytes_of(path).find('x'), std::string::npos);

    // Braces are needed here: with parentheses the line would declare a function.
    epsg_dataset closed{std::string()};
    EXPECT_FALSE(closed.write_cs_catalogue(folder.file("closed.txt")));
    // The refusal has to come before the output is created, so not even an empty file may remain.
    EXPECT_FALSE(std::filesystem::exists(folder.file("closed.txt")));
}

TEST(EpsgCsCatalogue, RealDataset)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    scratch_folder folder;
    const std::string path = folder.file("catalogue.txt");
    ASSERT_TRUE(dataset->write_cs_catalogue(path)) << dataset->last_error();
    const std::string text = bytes_of(path);
    // Must stay fatal: it also catches an unreadable file, which bytes_of returns as empty text.
    ASSERT_TRUE(text.starts_with("<Gorvandell Coordinate System File Version - Version 2.0>\n"));

    // Walk the lines: sections in order, every group inside a section and
    // closed, and the entries of the well-known groups.
    const char* sections[] = {"Geographic Coordinate Systems", "Projected Coordinate Systems",
                              "Compound Coordinate Systems", "Vertical Coordinate Systems",
                              "Geographic 3D Coordinate Systems"};
    std::istringstream lines(text);
    std::string line;
    // Skips the version line, which was checked above.
    std::getline(lines, line);
    // Starts one below the first index, since each section heading increments it before use.
    int section = -1;
    // An empty group means that no region is open. It is cleared at the closing line, so the last
    // region name is kept separately for the order check.
    std::string group;
    std::string previous_group;
    bool in_section = false;
    std::set<std::string> found;
    std::size_t entries = 0;
    while (std::getline(lines, line)) {
        if (line.starts_with("<dir=")) {
            ASSERT_FALSE(in_section) << line;
            ++section;
            // Guards the array access on the next line.
            ASSERT_LT(section, 5);
            EXPECT_EQ(line, std::string("<dir=\"") + sections[section] + "\">");
            in_section = true;
            // The order starts afresh in each section, because the same region may occur in
            // several of them.
            previous_group.clear();
        } else if (line == "</dir>") {
            ASSERT_TRUE(in_section);
            ASSERT_TRUE(group.empty()) << "group " << group << " not closed";
            in_section = false;
        } else if (line.starts_with("\t<dir=\"")) {
            ASSERT_TRUE(in_section && group.empty()) << line;
            // Drops the seven characters before the name (tab and <dir=") and the two after it.
            // For USA the line has 12 characters, and 12 - 9 leaves 3.
            group = line.substr(7, line.size() - 9);
            EXPECT_LT(previous_group, group) << "regions in byte order, each once";
            previous_group = group;
        } else if (line == "\t</dir>") {
            ASSERT_FALSE(group.empty());
            group.clear();
        } else {
            ASSERT_TRUE(line.starts_with("\t\t")) << line;
            ASSERT_FALSE(group.empty()) << line;
            ++entries;
            // The key holds section index, region and entry without its two tabs, so the lookups
            // below check an entry's place as well as its text. The set merges duplicates, which
            // is why entries is counted separately.
            found.insert(std::to_string(section) + "|" + group + "|" + line.substr(2));
        }
    }
    // Index 4 means that all five headings were seen.
    EXPECT_EQ(section, 4);
    EXPECT_FALSE(in_section);
    EXPECT_GT(entries, 4000u);
    EXPECT_EQ(found.count(R"(1|USA - Texas|PROJCS["NAD83_Texas_North",AUTHORITY["EPSG","32137"]])"), 1u);
    EXPECT_EQ(found.count(R"(0|World|GEOGCS["WGS_84",AUTHORITY["EPSG","4326"]])"), 1u);
    // As in the small database, the 3D entry stands under the code of the 2D system.
    EXPECT_EQ(found.count(R"(4|Europe|GEOGCS["ETRS89_3D",AUTHORITY["EPSG","4258"]])"), 1u);
    EXPECT_EQ(text.find(R"("EPSG","5514")"), std::string::npos) << "Krovak is an excluded method";
    EXPECT_EQ(text.find(R"("EPSG","61206405")"), std::string::npos) << "codes above 32766";
}

}  // namespace
}  // namespace Zav::geo2
