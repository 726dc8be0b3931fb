// Small WKT definitions for the model record and finder tests: a geographic
// CS, vertical CS and method texts that tests combine into TRANSFORMs.
#pragma once

#include <string>

namespace Zav::geo2::wkt::test {

inline const std::string kWgs84 =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563,AUTHORITY["EPSG","7030"]]],)"
    R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4326"]])";

inline std::string vert_cs(const std::string& name, int code = 0)
{
    std::string text = R"(VERT_CS[")" + name + R"(",VERT_DATUM[")" + name + R"(",2005],UNIT["metre",1])";
    if (code != 0)
        text += R"(,AUTHORITY["EPSG",")" + std::to_string(code) + R"("])";
    return text + "]";
}

inline const std::string kNap = vert_cs("NAP height", 5709);

/// A PARAM_MT of the method with the given PARAMETER texts appended.
inline std::string param_mt(const std::string& method, const std::string& parameters)
{
    return R"(PARAM_MT[")" + method + R"(")" + (parameters.empty() ? "" : "," + parameters) + "]";
}

inline std::string parameter(const std::string& name, const std::string& value)
{
    return R"(PARAMETER[")" + name + R"(",")" + value + R"("])";
}

inline std::string transform(const std::string& name, const std::string& children)
{
    return R"(TRANSFORM[")" + name + R"(",)" + children + "]";
}

inline std::string zav(const std::string& id)
{
    return R"(AUTHORITY["ZAV",")" + id + R"("])";
}

/// A complete geoid definition: a geoid height method over the file, WGS 84
/// and the NAP height, with the further children appended.
inline std::string geoid_definition(const std::string& file, const std::string& more = {})
{
    return transform("T", param_mt("Geoid_Height_Model", parameter("geoid_model_file", file)) + "," + kWgs84 + "," +
                              kNap + (more.empty() ? "" : "," + more));
}

}  // namespace Zav::geo2::wkt::test
