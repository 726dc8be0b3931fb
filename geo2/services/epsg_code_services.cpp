// EPSG codes to WKT and back: model records before the dataset, compound
// systems built through the tree (never by splicing names into text), the
// usability check over a fresh reader and manager, and the exclusion list
// that runs that check over every transformation of the dataset.
#include "geo2/services/epsg_code_services.h"

#include <charconv>
#include <exception>
#include <fstream>
#include <limits>
#include <vector>

#include "foundation/files/fs_path.h"
#include "geo2/catalogues/geoid_model_finder.h"
#include "geo2/catalogues/shift_model_finder.h"
#include "geo2/base/settings.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/epsg/crs_identification.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/replacing_file.h"

namespace Zav::geo2::wkt {
namespace {

constexpr std::int64_t kWgs84Geographic = 4326;

// Model records carry int codes; a code outside that range has none.
bool fits_model_code(std::int64_t code)
{
    return code >= std::numeric_limits<int>::min() && code <= std::numeric_limits<int>::max();
}

// The finders load model files on demand; a list that cannot be loaded
// holds no record for these services.
template <typename Finder>
typename Finder::pointer model_by_code(Finder& finder, std::int64_t code)
{
    if (!fits_model_code(code))
        return {};
    try {
        return finder.find_by_epsg_code(static_cast<int>(code));
    } catch (const std::exception&) {
        return {};
    }
}

// The decimal code of AUTHORITY["EPSG", code] directly below the node; 0
// when there is none or its code is no number.
std::int64_t epsg_authority_code(const wkt_object& node)
{
    const wkt_object* authority = node.child_with_value(keywords::authority, keywords::epsg);
    if (authority == nullptr)
        return 0;
    const std::string text = authority->value(1);
    std::int64_t code = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), code);
    return result.ec == std::errc() ? code : 0;
}

// The geographic CRS code of a GEOGCS node: its EPSG authority, else what
// the dataset identifies for `text`.
std::int64_t geographic_code(epsg_dataset& dataset, const wkt_object& node, const std::string& text)
{
    if (const std::int64_t code = epsg_authority_code(node); code != 0)
        return code;
    crs_identification identification;
    dataset.identify_crs(text, identification);
    return identification.geographic_crs;
}

const wkt_object* first_geogcs_with_code(epsg_dataset& dataset, const wkt_object& node, std::int64_t code)
{
    for (const wkt_object& child : node.children()) {
        if (child.keyword() == keywords::geogcs && geographic_code(dataset, child, child.to_string(false)) == code)
            return &child;
        if (const wkt_object* hit = first_geogcs_with_code(dataset, child, code))
            return hit;
    }
    return nullptr;
}

// A reason is written on one line: a line break in it would start a line
// that a reader takes for another code.
std::string one_line(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// leading blanks, a sign, then the leading decimal digits; 0 without digits.
std::int32_t leading_integer(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\v' ||
                               text[i] == '\f' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value <= kLimit)
            value = value * 10 + (text[i] - '0');
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

void write_reason(std::ostream& out, std::int64_t code, const std::string& reason)
{
    out << code << ", " << one_line(reason) << '\n';
}

}  // namespace

std::string check_coordinate_system(const wkt_object& tree)
{
    wkt_reader reader;
    coordinate_manager manager;
    bool read = false;
    try {
        read = reader.create_survey_crs(tree, manager, true);
        manager.build();
    } catch (...) {
        read = false;
    }
    if (read)
        return manager.used_files().report();
    return reader.message().empty() ? std::string(kManagerCreationFailed) : reader.message();
}

std::string transformation_wkt_by_code(epsg_dataset& dataset, geoid_model_finder& geoids, shift_model_finder& shifts,
                                       std::int64_t code, std::int64_t replacement_crs, std::int64_t replaced_crs)
{
    if (const auto shift = model_by_code(shifts, code)) {
        const std::string text = shift->to_wkt();
        if (replacement_crs == 0 || replaced_crs == 0)
            return text;
        return replace_transform_geogcs(text, dataset, replacement_crs, replaced_crs);
    }
    if (const auto geoid = model_by_code(geoids, code))
        return geoid->to_wkt();
    std::string error;
    return dataset.transformation_wkt(code, 0, error, replaced_crs);
}

std::string height_transformation_wkt_by_code(epsg_dataset& dataset, geoid_model_finder& geoids, std::int64_t code)
{
    if (const auto geoid = model_by_code(geoids, code))
        return geoid->to_wkt();
    std::string error;
    return dataset.height_transformation_wkt(code, 0, true, error);
}

std::string replace_transform_geogcs(const std::string& text, epsg_dataset& dataset, std::int64_t replacement_crs,
                                     std::int64_t replaced_crs)
{
    wkt_object tree(text);
    wkt_object* transform = tree.find(keywords::transform);
    if (transform == nullptr)
        return {};
    std::vector<std::uint32_t> replaced;
    for (std::uint32_t i = 0; i < transform->child_count(); ++i) {
        const wkt_object& child = transform->children()[i];
        if (replaced_crs != 0 && child.keyword() == keywords::geogcs && epsg_authority_code(child) == replaced_crs)
            replaced.push_back(i);
    }
    if (replaced.empty())
        return transform->to_string(false);
    std::string error;
    const wkt_object replacement(dataset.crs_wkt(replacement_crs, false, 0, error));
    wkt_object rebuilt;
    rebuilt.set_keyword(transform->keyword());
    for (const wkt_value& value : transform->values()) {
        if (value.kind() == wkt_value::quoted)
            rebuilt.add_quoted_value(value.text());
        else
            rebuilt.add_plain_value(value.text());
    }
    // The children in order, each replaced one by the replacement's objects
    // (none when the dataset has no text for the code).
    std::size_t next = 0;
    for (std::uint32_t i = 0; i < transform->child_count(); ++i) {
        if (next < replaced.size() && replaced[next] == i) {
            ++next;
            if (replacement.child_count() > 0)
                rebuilt.add_child(replacement);
            continue;
        }
        rebuilt.add_child(transform->children()[i]);
    }
    return rebuilt.to_string(false);
}

wkt_object compound_crs_tree(epsg_dataset& dataset, std::int64_t horizontal_crs, std::int64_t vertical_crs)
{
    std::string error;
    if (const std::int64_t compound = dataset.find_compound_crs_code(horizontal_crs, vertical_crs); compound != 0)
        return wkt_object(dataset.crs_wkt(compound, false, 0, error));
    const wkt_object horizontal(dataset.crs_wkt(horizontal_crs, false, 0, error));
    const wkt_object vertical(dataset.vertical_crs_wkt(vertical_crs, error));
    if (horizontal.child_count() == 0 || vertical.child_count() == 0)
        return wkt_object();
    wkt_object compound;
    compound.set_keyword(std::string(keywords::compd_cs));
    compound.add_quoted_value(horizontal.children().front().name_text() + " + " +
                              vertical.children().front().name_text());
    compound.add_child(horizontal);
    compound.add_child(vertical);
    wkt_object root;
    root.add_child(compound);
    return root;
}

std::string matching_geogcs_wkt(epsg_dataset& dataset, const std::string& crs_text,
                                const std::string& transformation_text)
{
    if (crs_text.empty() || transformation_text.empty())
        return {};
    const wkt_object crs(crs_text);
    const wkt_object* geogcs = crs.first_child();
    if (geogcs == nullptr || geogcs->keyword() != keywords::geogcs)
        return {};
    const std::int64_t code = geographic_code(dataset, *geogcs, crs_text);
    if (code == 0)
        return {};
    const wkt_object transformation(transformation_text);
    const wkt_object* match = first_geogcs_with_code(dataset, transformation, code);
    return match != nullptr ? match->to_string(false) : std::string();
}

// ---- exclusion list ----------------------------------------------------------

std::string exclusion_list_path()
{
    // Without a public folder the bare file name would land in whatever the
    // working directory happens to be.
    if (settings::location_folder(settings::public_location, settings::no_directory).empty())
        return {};
    return settings::location_path(kExclusionListFile, settings::public_location, settings::no_directory);
}

void parse_exclusion_list(std::istream& in, std::set<std::int32_t>& codes)
{
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        // Adjacent commas count as one separator, so the first part is the
        // text before the first comma (empty for a line that begins with one).
        codes.insert(leading_integer(line.substr(0, line.find(','))));
    }
}

bool read_exclusion_list(std::set<std::int32_t>& codes)
{
    codes.clear();
    const std::string path = exclusion_list_path();
    if (path.empty())
        return false;
    std::ifstream in(files_detail::to_fs_path(path).string(), std::ios::binary);
    if (!in)
        return false;
    try {
        parse_exclusion_list(in, codes);
    } catch (const std::exception&) {
        return false;
    }
    return !in.bad();
}

namespace {

// Why a vertical transformation cannot be used: it is checked over the
// compound of WGS 84 and its vertical CRS, which it needs an EPSG code for.
std::string vertical_transformation_reason(epsg_dataset& dataset, geoid_model_finder& geoids, std::int64_t code)
{
    const wkt_object transformation(height_transformation_wkt_by_code(dataset, geoids, code));
    const wkt_object* vert_cs = transformation.find(keywords::vert_cs);
    const std::int64_t vertical_crs = vert_cs != nullptr ? epsg_authority_code(*vert_cs) : 0;
    if (vertical_crs == 0)
        return kNoVerticalCrsReason;
    wkt_object tree = compound_crs_tree(dataset, kWgs84Geographic, vertical_crs);
    tree.add_child(transformation);
    tree.underscores_to_spaces();
    return check_coordinate_system(tree);
}

}  // namespace

bool write_exclusion_list(epsg_dataset& dataset, geoid_model_finder& geoids, shift_model_finder& shifts)
{
    const std::string path = exclusion_list_path();
    if (path.empty())
        return false;
    // A dataset that cannot list its transformations would give a list that
    // excludes nothing; the list in place stays instead.
    std::vector<std::int64_t> horizontal;
    std::vector<std::int64_t> vertical;
    if (!dataset.split_transformation_codes(horizontal, vertical))
        return false;
    replacing_file file(path);
    if (!file.is_open())
        return false;
    std::ostream& out = file.stream();
    out << kExclusionListHeader << '\n';
    for (const std::int64_t code : horizontal) {
        wkt_object tree(transformation_wkt_by_code(dataset, geoids, shifts, code, 0, 0));
        tree.underscores_to_spaces();
        const std::string reason = check_coordinate_system(tree);
        if (!reason.empty())
            write_reason(out, code, reason);
    }
    for (const std::int64_t code : vertical) {
        const std::string reason = vertical_transformation_reason(dataset, geoids, code);
        if (!reason.empty())
            write_reason(out, code, reason);
    }
    return file.commit();
}

}  // namespace Zav::geo2::wkt
