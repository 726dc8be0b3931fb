// The WKT text utilities: tolerant comparisons built from the tree's own
// editing operations, AUTHORITY and METADATA handling on the first object,
// and MD5 keys (from libcrypto) that ignore the names of definitions.
#include "geo2/wkt/wkt_text_utilities.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <fstream>

#include "foundation/files/fs_path.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/wkt/wkt_writer.h"

namespace Zav::geo2::wkt {
namespace {

constexpr std::size_t kDigestSize = 16;

bool has_object(const wkt_object& tree) { return !tree.children().empty(); }

// The tree's first object, or null.
wkt_object* first_object(wkt_object& tree)
{
    // The cast only drops the const that first_child adds; the tree itself came in as non-const,
    // so its children may be changed.
    return has_object(tree) ? const_cast<wkt_object*>(tree.first_child()) : nullptr;
}

bool remove_authority_of(wkt_object& tree, std::string_view authority_name)
{
    wkt_object* object = first_object(tree);
    if (object == nullptr)
        return false;
    // The match points into the object's own child list, which lets remove_child find it by
    // address; it must not be used after the removal. At most one AUTHORITY goes per call.
    const wkt_object* authority = object->child_with_value(keywords::authority, authority_name);
    return authority != nullptr && object->remove_child(authority);
}

bool ends_with_metadata(const wkt_object& tree)
{
    // Relies on is_root being false for a node without children, because back() on an empty list
    // is undefined.
    return tree.is_root() && tree.children().back().keyword() == keywords::metadata;
}

// What equal_wkt_ignoring strips from each tree before comparing.
void strip_for_comparison(wkt_object& tree, const std::vector<std::string>& keywords_to_remove, bool strict)
{
    if (!has_object(tree))
        return;
    for (const std::string& keyword : keywords_to_remove)
        tree.remove_all(keyword);
    // A strict comparison loses only the listed keywords; projection names and bare datums still
    // count.
    if (strict)
        return;
    tree.remove_all(keywords::projection_name);
    // Has to come after the keyword removal, which can leave a datum bare. With AUTHORITY in the
    // list, DATUM["D", AUTHORITY["EPSG","1"]] first becomes DATUM["D"] and is then removed here,
    // while a DATUM that still holds a SPHEROID stays.
    tree.remove_name_only_children(keywords::datum);
}

}  // namespace

// ---- comparison ------------------------------------------------------------

bool equal_wkt(const std::string& a, const std::string& b, bool strict)
{
    const wkt_object first(a);
    const wkt_object second(b);
    return first.equals(second, strict);
}

bool equal_wkt_ignoring(const std::string& a, const std::string& b, const std::vector<std::string>& keywords_to_remove,
                        bool strict)
{
    wkt_object first(a);
    wkt_object second(b);
    strip_for_comparison(first, keywords_to_remove, strict);
    strip_for_comparison(second, keywords_to_remove, strict);
    return first.equals(second, strict);
}

bool equal_wkt_definition(const std::string& a, const std::string& b)
{
    // Built once, on the first call, and only read afterwards. Because UNIT is in the list, two
    // definitions that differ in nothing but metres against feet compare equal, so this is no test
    // for interchangeable coordinates.
    static const std::vector<std::string> kIgnored = {std::string(keywords::metadata), std::string(keywords::authority),
                                                      std::string(keywords::unit)};
    return equal_wkt_ignoring(a, b, kIgnored, false);
}

// ---- tree editing ----------------------------------------------------------

bool remove_zav_authority(wkt_object& tree) { return remove_authority_of(tree, keywords::zav); }

bool remove_epsg_authority(wkt_object& tree) { return remove_authority_of(tree, keywords::epsg); }

bool remove_authorities(wkt_object& tree) { return remove_nodes(tree, keywords::authority); }

bool remove_nodes(wkt_object& tree, std::string_view keyword)
{
    if (!has_object(tree))
        return false;
    tree.remove_all(keyword);
    return true;
}

bool remove_bare_nodes(wkt_object& tree, std::string_view keyword)
{
    if (!has_object(tree))
        return false;
    tree.remove_name_only_children(keyword);
    return true;
}

bool remove_metadata(wkt_object& tree)
{
    if (!ends_with_metadata(tree))
        return false;
    // The check above established that the last child is METADATA; a METADATA node at another
    // position is left alone.
    tree.remove_child_at(tree.child_count() - 1);
    return true;
}

bool take_metadata(wkt_object& tree, wkt_object& out)
{
    if (!ends_with_metadata(tree))
        return false;
    // The copy must be taken first, since the removal destroys the node that back() refers to.
    out = tree.children().back();
    tree.remove_child_at(tree.child_count() - 1);
    return true;
}

bool replace_metadata(wkt_object& tree, const wkt_object& metadata)
{
    if (!tree.keyword().empty() || !tree.values().empty())
        return false;
    // The answer is ignored because a tree without trailing METADATA is just as welcome.
    // `metadata` must not refer to a node of this tree: the old one is gone before the new one is
    // copied in.
    remove_metadata(tree);
    // Asked after the removal, so a root that held nothing but METADATA ends up empty and gets
    // false.
    if (!has_object(tree))
        return false;
    tree.add_child(metadata);
    return true;
}

// ---- queries -----------------------------------------------------------------

bool is_time_dependent(const wkt_object& tree)
{
    return tree.find_named(keywords::param_mt, keywords::time_dependent_coordinate_frame) != nullptr ||
           tree.find_named(keywords::param_mt, keywords::time_dependent_position_vector) != nullptr;
}

bool is_geocentric(std::string_view keyword) { return keyword == keywords::geoccs; }

std::vector<std::string> geoid_model_files(const std::string& text)
{
    const wkt_object tree(text);
    std::vector<wkt_object> parameters;
    // The nodes are collected as copies. In PARAMETER["geoid_model_file","a.gtx"] value 0 is the
    // parameter name and value 1 the file, here "a.gtx". A file named twice is listed twice.
    tree.collect_with_value(keywords::parameter, keywords::geoid_model_file, parameters);
    std::vector<std::string> files;
    files.reserve(parameters.size());
    for (const wkt_object& parameter : parameters)
        files.push_back(parameter.value(1));
    return files;
}

// ---- files -----------------------------------------------------------------

bool write_text_file(const std::string& text, const std::string& path)
{
    if (path.empty())
        return false;
    // Binary mode keeps line ends from being translated on Windows.
    std::ofstream out(files_detail::to_fs_path(path).string(), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so a late write error shows in the stream state only
    // after this call; leaving the close to the destructor would lose it.
    out.close();
    // A write that ran out of room or a failing close is no success.
    return !out.fail();
}

// ---- digests -----------------------------------------------------------------

std::vector<std::uint8_t> md5(const std::string& text)
{
    // Large enough for any digest the library offers; the call reports the length it really wrote
    // in `size`.
    std::array<unsigned char, EVP_MAX_MD_SIZE> buffer{};
    unsigned int size = 0;
    std::vector<std::uint8_t> digest;
    // On failure, for instance when the library's configuration does not provide MD5, the digest
    // stays empty. Callers have to take an empty vector as "no digest".
    if (EVP_Digest(text.data(), text.size(), buffer.data(), &size, EVP_md5(), nullptr) == 1 && size == kDigestSize)
        digest.assign(buffer.begin(), buffer.begin() + size);
    // Unlike a plain memset, this wipe is not optimised away for a buffer that is about to go out
    // of scope.
    OPENSSL_cleanse(buffer.data(), buffer.size());
    return digest;
}

std::string text_digest(const std::string& text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // A failed digest is empty, so the loop adds nothing and the result is "" instead of 32
    // digits.
    std::vector<std::uint8_t> digest = md5(text);
    std::string hex;
    hex.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        // High half first: byte 0x3a gives '3' from the shift and 'a' from the mask.
        hex.push_back(kHex[byte >> 4]);
        hex.push_back(kHex[byte & 0x0f]);
    }
    if (!digest.empty())
        OPENSSL_cleanse(digest.data(), digest.size());
    return hex;
}

std::string wkt_digest(const wkt_object& tree)
{
    // Clearing names edits the tree, so it is done on a copy and the caller's tree keeps its
    // names. Digesting the tree's rewritten text, not the source text, keeps the layout of the
    // input out of the key.
    wkt_object copy(tree);
    copy.clear_authorized_names();
    return text_digest(copy.to_string(false));
}

std::string survey_crs_digest(coordinate_manager& manager)
{
    wkt_writer writer(0);
    writer.set_extra_decimals(0);
    wkt_object tree;
    // What the writer wrote decides, not its answer.
    writer.write_survey_crs(manager, tree, false);
    // Without this check an empty tree would still get an ordinary 32-digit key, the same for each
    // manager that wrote nothing.
    if (tree.keyword().empty() && tree.children().empty())
        return {};
    return wkt_digest(tree);
}

}  // namespace Zav::geo2::wkt
