// The record of one geoid or height model: read from a WKT definition of a
// vertical transformation (a ".wkt" file, a catalogue entry or a local
// model), it keeps the parsed document and the facts the model lists,
// finders and the model factory need, converts into grid model parameters
// and writes its definition back as WKT.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/base/items/unit_of_measure.h"
#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/catalogues/model_id.h"
#include "geo2/catalogues/model_record_support.h"
#include "geo2/base/wkt/const_wkt_object.h"

namespace Zav::geo2::wkt {

class geoid_model_info {
public:
    /// Reference year of a model whose year cannot be derived; the finders
    /// rank it above every real year.
    static constexpr std::uint32_t kNoYear = 4294967295u;

    model_id id = 0;
    bool id_is_decimal = false;
    bool vertical_offset = false;
    std::string name;
    std::string description;
    std::string model_file;
    int epsg_method_code = 0;
    int transform_code = 0;
    int vertical_crs_code = 0;
    int geographic_crs_code = 0;
    int horizontal_crs_code = 0;
    unit_of_measure file_unit;
    unit_of_measure value_unit;
    bool has_data_mask = false;
    double data_mask = 0.0;
    bool has_accuracy = false;
    double accuracy = 0.0;
    std::string file_format;
    std::string file_type;
    std::string interpolation_method;
    std::string method_name;
    std::string transform_name;
    std::string vertical_crs_name;
    std::string geographic_crs_name;
    std::string wkt_path;
    const_wkt_object wkt;
    // Nodes of `wkt` found by the node scan; not owning, null when absent.
    const const_wkt_object_node* method_node = nullptr;
    const const_wkt_object_node* horizontal_crs_node = nullptr;
    const const_wkt_object_node* geographic_crs_node = nullptr;
    const const_wkt_object_node* source_crs_node = nullptr;
    const const_wkt_object_node* vertical_crs_node = nullptr;
    std::uint32_t reference_year = 0;
    std::string area_name;

    /// The default record: id 0, empty texts and document, unnamed units of
    /// factor 1, null nodes, year 0.
    geoid_model_info();
    /// The text as document, then parse (a failure leaves a default record).
    explicit geoid_model_info(std::string text);
    // The node pointers point into the document, whose nodes keep their
    // addresses when it moves; a copy would point into the wrong document.
    geoid_model_info(const geoid_model_info&) = delete;
    geoid_model_info& operator=(const geoid_model_info&) = delete;
    geoid_model_info(geoid_model_info&&) noexcept = default;
    geoid_model_info& operator=(geoid_model_info&&) noexcept = default;
    ~geoid_model_info() = default;

    /// Replaces the document by one of the text and parses it.
    bool parse_text(std::string text);
    /// parse_text with the reason of a failure (the list reader logs a
    /// definition refused for its model file name).
    parse_outcome parse_text_checked(std::string text);
    /// Reads the fields from the document. True when the definition is
    /// complete; otherwise the record is reset. A "ZAV" id text of more
    /// than 8 characters with a character that is no hexadecimal digit
    /// throws std::runtime_error.
    bool parse();
    /// The node scan over the direct children of a TRANSFORM node: sets
    /// vertical_offset and the five node pointers; true when all five exist.
    bool find_nodes(const const_wkt_object_node& transform);
    /// Back to the default record.
    void reset();

    /// The ellipsoid of the geographic CS: its SPHEROID read by the WKT
    /// reader; the undefined ellipsoid (axes -1) named after the SPHEROID
    /// when that fails, with an empty name when there is no SPHEROID.
    datum_ellipsoid ellipsoid() const;
    /// The parameter set the model factory builds from; unassigned for id 0.
    grid_model_parameters to_grid_model_parameters() const;
    /// With an EPSG code: the document without its "ZAV" authority below the
    /// TRANSFORM, compact. Otherwise the stored text byte for byte.
    std::string to_wkt() const;

private:
    parse_outcome parse_checked();
    parse_outcome read_fields();
};

/// Every ".wkt" file of the folders (see for_each_wkt_file) that parses, as
/// a record with its wkt_path, in reading order. A file whose id cannot be
/// read or whose model file name leaves the folder is skipped with a warning
/// in the process log; other failures are skipped quietly.
std::vector<std::shared_ptr<geoid_model_info>> read_geoid_model_files(const std::vector<std::string>& folders);

}  // namespace Zav::geo2::wkt
