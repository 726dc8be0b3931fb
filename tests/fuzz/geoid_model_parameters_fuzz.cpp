// Fuzz target of the height model parameter sets as WKT readers, catalogues
// and model records hand them over: each input line "id text" sets one grid
// model parameter; "offset text" adds a fixed offset, "name text" names the
// datum. The set then goes through the geoid factory (prototypes that open
// no file), into a geoid model and a vertical datum, whose models are found,
// renamed, named and converted through. Nothing may throw, crash or leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/text/string_conversion.h"
#include "geo2/engine/datums/vertical_datum.h"
#include "geo2/engine/models/geoid_factory.h"
#include "geo2/engine/models/geoid_model.h"
#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/engine/operations/fixed_shift_operation.h"

using namespace Zav::geo2;

namespace {

class offset_shift : public shift {
public:
    explicit offset_shift(double z) : shift("fuzz shift", 0), z_(z) {}
    std::int32_t operation_type() const override { return 13; }
    std::unique_ptr<shift> clone() const override { return std::make_unique<offset_shift>(*this); }
    std::unique_ptr<operation> create_operation() const override
    {
        return std::make_unique<fixed_shift_operation>(vertex{0, 0, -z_}, "", -1);
    }

private:
    double z_;
};

class fuzz_geoid : public geoid {
public:
    std::unique_ptr<geoid> clone() const override { return std::make_unique<fuzz_geoid>(*this); }
    std::unique_ptr<shift> build_shift() const override { return std::make_unique<offset_shift>(max_value()); }
};

void register_prototypes()
{
    static const bool done = [] {
        for (const char* key : {"bilinear", "spline", "tin"})
            geoid_factory::instance().register_prototype(key, fuzz_geoid());
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    register_prototypes();
    const std::string text(reinterpret_cast<const char*>(data), size);
    grid_model_parameters parameters;
    vertical_datum datum;
    std::string datum_name;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto blank = line.find(' ');
        const std::string head = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (head == "offset") {
            datum.add_fixed_offset(::str_to_double(rest, 0.0), datum_name, static_cast<int>(rest.size()) - 1);
            continue;
        }
        if (head == "name") {
            datum_name = rest;
            datum.set_datum_name(rest);
            continue;
        }
        const auto id = static_cast<grid_model_parameter_id_t>(::str_to_int(head, -1));
        parameters.set_parameter_text(id, rest, false);
    }

    grid_model_parameters converted(parameters);
    (void)convert_pro_model_file(converted);
    const std::unique_ptr<geoid> made = create_geoid(parameters);
    if (made) (void)made->get_operation();

    const geoid_model model(parameters, datum_name, parameters.model_kind(), 1);
    (void)model.display_name();
    (void)model.accuracy();
    datum.add_geoid_model(parameters, datum_name, -1, parameters.model_kind());
    datum.add_model(model);
    (void)datum.find_model(parameters.model_id(), parameters.file_name(), datum_name, -1);
    (void)datum.fixed_offset(-1);
    datum.rename_datum_reference(datum_name, "renamed");
    datum.build_transformation_name();
    if (operation* op = datum.get_operation()) {
        op->set_name(datum_name);
        (void)op->forward(coordinate_point(datum_name, -1, 0x1014, {1, 2, 3}));
    }
    vertical_datum copy(datum);
    copy.set_fixed_offset(1.0, datum_name, 0);
    return 0;
}
