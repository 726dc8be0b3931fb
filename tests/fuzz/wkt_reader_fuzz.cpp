// Fuzz target of the WKT reader: any text is parsed into a tree and read into
// a coordinate manager with its operation network built, and through the
// transform-manager entry. The reader must answer true, or false with a
// message that says why; it must never throw, crash or run away. What it
// accepted is then written again (each datum as GEOGCS, the projection as
// PROJCS, each definition as TRANSFORM, plain and extended; the whole set in
// set and single form) and every text read once more under the same rule.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "geo2/crs/coordinate_manager.h"
#include "geo2/crs/transform_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/engine/projections/projection.h"

namespace {

// A written text read again: accepted, or refused with a message.
void read_again(const std::string& text)
{
    if (text.empty())
        return;
    Zav::geo2::wkt::wkt_reader reader;
    Zav::geo2::coordinate_manager manager;
    const Zav::geo2::wkt::wkt_object document(text);
    if (!reader.create_survey_crs(document, manager, false) && reader.message().empty())
        std::abort();
}

const Zav::geo2::transformation* link_of(Zav::geo2::coordinate_manager& manager, const std::string& datum)
{
    for (std::size_t i = 0; i < manager.definition_count(); ++i) {
        const Zav::geo2::transformation_definition* d = manager.transformation_definition(static_cast<int>(i));
        if (d != nullptr && d->source_datum().name() == datum)
            return d->get_transformation();
    }
    return nullptr;
}

void write_and_read_again(Zav::geo2::coordinate_manager& manager)
{
    for (int mode : {0, 1}) {
        Zav::geo2::wkt::wkt_writer writer(mode);
        for (std::size_t i = 0; i < manager.datum_count(); ++i) {
            const Zav::geo2::geodetic_datum* datum = manager.geodetic_datum(static_cast<int>(i));
            if (datum != nullptr)
                read_again(writer.geographic_crs_to_string(*datum, link_of(manager, datum->name())));
        }
        const Zav::geo2::projection* projection = manager.projection();
        const Zav::geo2::geodetic_datum* main = manager.main_datum();
        if (projection != nullptr && main != nullptr)
            read_again(writer.projected_crs_to_string(&manager, *projection, *main, nullptr));
        for (std::size_t i = 0; i < manager.definition_count(); ++i) {
            const Zav::geo2::transformation_definition* d = manager.transformation_definition(static_cast<int>(i));
            if (d != nullptr)
                read_again(writer.transformation_definition_to_string(manager, *d));
        }
    }
}

// What the reader accepted, written as a whole set in both forms: a set with
// a main datum is always written, and its text parses and reads again.
void write_set_and_read_again(Zav::geo2::coordinate_manager& manager)
{
    for (bool single : {false, true}) {
        Zav::geo2::wkt::wkt_writer writer(0);
        writer.metadata.name = "set";
        writer.metadata.timestamp = "20240131T235959";
        const std::string text = writer.survey_crs_to_string(manager, single);
        if (text.empty()) {
            if (manager.is_ready() && manager.main_datum() != nullptr)
                std::abort();
            continue;
        }
        read_again("[" + text + "]");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Zav::geo2::wkt::wkt_object document(text);

    Zav::geo2::wkt::wkt_reader reader;
    Zav::geo2::coordinate_manager manager;
    const bool accepted = reader.create_survey_crs(document, manager, true);
    if (!accepted && reader.message().empty())
        std::abort();
    write_and_read_again(manager);
    if (accepted)
        write_set_and_read_again(manager);

    Zav::geo2::transform_manager managers;
    Zav::geo2::wkt::wkt_reader second;
    const bool added = second.create_survey_crs(document, managers, false);
    if (added != (managers.size() == 1))
        std::abort();
    return 0;
}
