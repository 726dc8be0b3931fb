// The WKT text of a predefined set-up: system, the other geographic system
// and the transformation, the geoid model and the entry's METADATA node.

#include <string>

#include "geo2/catalogues/geoid_model_finder.h"
#include "geo2/catalogues/model_id.h"
#include "geo2/catalogues/model_record_support.h"
#include "geo2/catalogues/quote_doubling.h"
#include "geo2/catalogues/shift_model_finder.h"
#include "geo2/catalogues/predefined_info.h"
#include "geo2/base/wkt/wkt_object.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/epsg/epsg_dataset.h"

namespace Zav::geo2::wkt {

// The result grows as comma-separated text: the system first, then the other geographic system
// with the rebuilt transformation, then the geoid model. That text is parsed once more as a whole
// to clean up its names, and the METADATA node is appended last. Each optional part is left out
// quietly when its code is 0 or its finder has no such model, so an entry may yield only the
// system and its metadata.
std::string predefined_info::to_wkt(epsg_dataset& dataset, const geoid_model_finder& geoids,
                                    const shift_model_finder& shifts) const
{
    if (code == 0)
        return {};
    // Must live until the last dataset call below, since the name style holds only as long as this
    // object.
    const epsg_dataset::scoped_thread_name_style plain_names(dataset, 0);
    std::string error;

    std::string transformation;
    // A transformation code takes precedence; the shift model is consulted only when that code is
    // 0.
    if (transformation_code != 0) {
        transformation = dataset.transformation_wkt(transformation_code, 0, error, 0);
    } else if (shift_model_id != 0) {
        if (const auto model = shifts.find_by_id(int_to_id(shift_model_id)))
            transformation = model->to_wkt();
    }

    std::string text = crs_code != 0 ? dataset.crs_wkt(crs_code, false, 0, error) : crs_wkt;

    wkt_object system;
    system.parse(text);
    // Stays 0 when the system has no GEOGCS or that node has no EPSG code; the comparison further
    // down then cannot match.
    int own_geographic = 0;
    if (const wkt_object* geographic = system.find("GEOGCS"))
        own_geographic = epsg_code_of(*geographic);

    wkt_object transform_root;
    transform_root.parse(transformation);
    if (transform_root.child_count() > 0 && transform_root.children().front().child_count() > 0) {
        const wkt_object& outer = transform_root.children().front();
        // Both point at children of transform_root, which must stay unchanged until the text has
        // been written.
        const wkt_object* source = nullptr;
        const wkt_object* target = nullptr;
        for (const wkt_object& child : outer.children()) {
            if (!child.is_keyword("GEOGCS"))
                continue;
            // The first GEOGCS is the source and a later one the target; with more than two, the
            // last one wins.
            if (source == nullptr)
                source = &child;
            else
                target = &child;
        }
        if (source != nullptr && target != nullptr) {
            // The rebuilt node holds source and target first and the remaining children after them
            // in their old order, wherever the GEOGCS nodes stood before.
            wkt_object rebuilt;
            rebuilt.set_keyword(outer.keyword());
            rebuilt.add_quoted_value(outer.name());
            rebuilt.add_child(*source);
            rebuilt.add_child(*target);
            for (const wkt_object& child : outer.children())
                if (!child.is_keyword("GEOGCS"))
                    rebuilt.add_child(child);
            // Picks the side that the system does not already use. If the system and the target
            // both have code 4258, the source is written; if the target's code differs or the
            // system has none, the target is.
            const wkt_object& other =
                (own_geographic != 0 && epsg_code_of(*target) == own_geographic) ? *source : *target;
            text += "," + other.to_string() + "," + rebuilt.to_string();
        }
    }

    if (geoid_model_id != 0) {
        if (const auto model = geoids.find_by_id(int_to_id(geoid_model_id)))
            text += "," + model->to_wkt();
    }

    // The metadata is added after this step, so underscores in the entry's own name are kept,
    // while those in the names of the other parts become blanks.
    wkt_object tree;
    tree.parse(text);
    tree.underscores_to_spaces();

    metadata_info metadata;
    metadata.name = double_quotes(name);
    metadata.source = "ZAV";
    metadata.code = code;
    const std::string metadata_text = wkt_writer(0).metadata_to_string(metadata);
    return tree.to_string() + "," + metadata_text;
}

}  // namespace Zav::geo2::wkt
