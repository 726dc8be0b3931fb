// Fuzz target of the WKT text utilities: the bytes before the first NUL are
// one WKT text, the rest another. Both are compared, stripped, edited and
// digested; a text must equal itself under every comparison, and a digest is
// always 32 hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "geo2/wkt/wkt_text_utilities.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void exercise(const std::string& text)
{
    using namespace Zav::geo2::wkt;
    check(equal_wkt(text, text, true));
    check(equal_wkt_definition(text, text));
    (void)geoid_model_files(text);
    wkt_object tree(text);
    check(wkt_digest(tree).size() == 32);
    (void)is_time_dependent(tree);
    wkt_object metadata;
    wkt_object edited = tree;
    (void)take_metadata(edited, metadata);
    (void)remove_zav_authority(edited);
    (void)remove_epsg_authority(edited);
    (void)remove_bare_nodes(edited, "DATUM");
    (void)remove_authorities(edited);
    if (!metadata.keyword().empty())
        (void)replace_metadata(edited, metadata);
    (void)edited.to_string(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Zav::geo2::wkt;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string a = input.substr(0, split);
    const std::string b = split == std::string::npos ? std::string() : input.substr(split + 1);
    exercise(a);
    exercise(b);
    check(equal_wkt(a, b, false) == equal_wkt(b, a, false));
    (void)equal_wkt_ignoring(a, b, {"UNIT", "PRIMEM"}, true);
    check(text_digest(input).size() == 32);
    return 0;
}
