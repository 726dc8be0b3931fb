// The geoid model finder: answers which geoid or height model has an id, a
// name, an EPSG code or a grid file, and which one serves a vertical CRS at
// a position, over two lazily loaded lists: the records of the ".wkt" files
// (always asked first, never loaded by a look-up) and the records of the
// geoid model catalogue (loaded on the first look-up that needs it). It also
// makes local models for a grid file the user names, under two reserved ids.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geo2/base/info_list.h"
#include "geo2/catalogues/geoid_model_info.h"
#include "geo2/catalogues/model_id.h"

namespace Zav::geo2 {
class epsg_dataset;
}

namespace Zav::geo2::wkt {

class geoid_model_finder {
public:
    using list_type = info_list<geoid_model_info>;
    using pointer = std::shared_ptr<geoid_model_info>;

    /// Reserved ids of local models: a geoid height model and a height level
    /// (height correction) model.
    static constexpr int kLocalGeoidHeightId = 900;
    static constexpr int kLocalHeightLevelId = 1900;
    /// The method texts of the two local models and the source CS of the
    /// local height level model.
    static const std::string kLocalGeoidHeightMethod;
    static const std::string kLocalHeightLevelMethod;
    static const std::string kLocalHeightLevelSourceCs;

    /// Searches the file list first, then the catalogue list; both must
    /// outlive the finder.
    geoid_model_finder(list_type* files, list_type* catalogue) : files_(files), catalogue_(catalogue) {}

    /// The process-wide finder over the file and catalogue geoid lists,
    /// created on first use (race-free; a creation that throws is tried
    /// again on the next call).
    static geoid_model_finder* instance();

    /// Loads the file list once (what its loader throws reaches the caller).
    void load();
    /// Both lists, one after the other, not loaded and empty.
    void clear();
    /// Whether the file list holds no record; loads nothing and never asks
    /// the catalogue list.
    bool empty() const;
    /// A copy of the file list as loaded.
    std::vector<pointer> files() const;
    /// The file list as loaded, then the catalogue list (loaded on demand).
    std::vector<pointer> all() const;

    /// The first record whose id (all 128 bits), name, transform code or
    /// model file (exact texts) equals the argument: in the file list as
    /// loaded, and only when it has none in the catalogue list (loaded on
    /// demand; what its loading throws reaches the caller). No look-up holds
    /// both lists' locks.
    pointer find_by_id(const model_id& id) const;
    pointer find_by_name(const std::string& name) const;
    pointer find_by_epsg_code(int code) const;
    pointer find_by_file(const std::string& file) const;

    /// Of the records of both lists whose vertical CRS code is v and which
    /// pass the position test (longitude or latitude exactly -999, or the
    /// dataset's area_contains with the record's area name), the first one
    /// with the greatest reference year.
    pointer find_by_vertical_crs(epsg_dataset& dataset, int v, double longitude, double latitude) const;
    /// The model file of find_by_id, or the empty text.
    std::string file_by_id(const model_id& id) const;

    /// True for 900 and 1900.
    static bool is_local_model_id(const model_id& id);
    /// The method text of a local model id with "geoid_model_file" set to
    /// the file name, compact; the empty text for another id or a file name
    /// holding a double quote (outside text is never put raw into a quoted
    /// WKT value).
    static std::string local_method_wkt(const std::string& file, int id);
    /// The TRANSFORM of a local model over the given horizontal and vertical
    /// CRS texts: the method, the horizontal CRS, for 1900 the local height
    /// level source CS, the vertical CRS and AUTHORITY["ZAV", id], compact.
    /// An empty CRS text adds nothing. The empty text for another id or a
    /// file name holding a double quote.
    static std::string local_model_wkt_from_texts(const std::string& file, int id,
                                                  const std::string& horizontal_crs,
                                                  const std::string& vertical_crs);

    /// The WKT definition of a local model: local_model_wkt_from_texts over
    /// the dataset's CRS texts of the two codes (a code the dataset lacks
    /// adds nothing, so the definition no longer reads as a record).
    static std::string local_model_wkt(epsg_dataset& dataset, const std::string& file, int id, int horizontal_code,
                                       int vertical_code);
    /// For 900 and 1900 a new local model record for the last component of
    /// the path, over the WGS 84 geographic CRS (4326) and the mean sea
    /// level height (5714) of the dataset; a default record (id 0) when the
    /// dataset lacks them or the file name holds a double quote. Any other
    /// id: find_by_id.
    pointer find_or_create(const model_id& id, const std::string& path, epsg_dataset& dataset) const;

private:
    template <typename Predicate>
    pointer find_first(Predicate predicate) const;

    list_type* files_;
    list_type* catalogue_;
};

}  // namespace Zav::geo2::wkt
