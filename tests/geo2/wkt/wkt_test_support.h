// What several WKT test sources share: the degree in radians, the first node
// of a text, the WGS 84 and UTM zone 31N texts, the outcome of one reading, a
// fixed clock time and test names from the cases' labels.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <numbers>
#include <string>

#include "geo2/base/wkt/wkt_object.h"

namespace Zav::geo2::test {

inline constexpr double kDeg = std::numbers::pi / 180.0;

/// The first node of the text; an empty node when it has none.
inline wkt::wkt_object node_of(const std::string& text)
{
    wkt::wkt_object document(text);
    return document.children().empty() ? wkt::wkt_object() : document.children().front();
}

/// The same, and a failure of the calling test when the text has no node.
inline wkt::wkt_object checked_node_of(const std::string& text)
{
    wkt::wkt_object document(text);
    EXPECT_FALSE(document.children().empty()) << text;
    return document.children().empty() ? wkt::wkt_object() : document.children().front();
}

inline const std::string kDegreeUnitNode = R"wkt(UNIT["degree",0.0174532925199433])wkt";
inline const std::string kWgs84 =
    R"wkt(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)wkt"
    R"wkt(UNIT["degree",0.0174532925199433]])wkt";
inline const std::string kUtm =
    R"wkt(PROJCS["WGS 84 / UTM zone 31N",)wkt" + kWgs84 +
    R"wkt(,PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",3],)wkt"
    R"wkt(PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],PARAMETER["false_northing",0],)wkt"
    R"wkt(UNIT["metre",1]])wkt";

/// Whether a text was read, and the reader's messages.
struct read_result {
    bool ok;
    std::string message;
};

/// 2024-01-31 23:59:59.
inline std::tm fixed_time()
{
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    return t;
}

/// Test names from the cases' labels.
struct label_name {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const
    {
        std::string out;
        for (char c : std::string(info.param.label))
            out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return out;
    }
};

}  // namespace Zav::geo2::test
