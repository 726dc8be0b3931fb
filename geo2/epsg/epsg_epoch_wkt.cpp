// Two further transformation texts: a time-dependent Helmert transformation
// frozen into a seven-parameter one at a given epoch, and the empty template
// of a method between two systems for a user to fill in.

#include <limits>
#include <map>
#include <vector>

#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_statement.h"
#include "geo2/epsg/transformation_wkt_head.h"

namespace Zav::geo2 {
namespace {

constexpr const char* kMethodParameterSql =
    "SELECT parameter_code FROM epsg_coordoperationparamusage WHERE coord_op_method_code=?;";

// Epochs before the first time-dependent realisations are not evaluated.
constexpr double kEarliestEpoch = 1980.0;
constexpr std::int64_t kReferenceEpoch = 1047;
// A parameter's rate of change has the parameter's code minus this.
constexpr std::int64_t kRateOffset = 7565;

// The unit a time-dependent Helmert value is evaluated in: rates per year,
// the reference epoch in years, the parameters in metre, arc-second and
// parts per million; 0 for other parameters.
std::int64_t epoch_target_unit(std::int64_t parameter)
{
    if (parameter >= 1040 && parameter <= 1042)
        return 1042;
    if (parameter >= 1043 && parameter <= 1045)
        return 1043;
    if (parameter == 1046)
        return 1041;
    if (parameter == kReferenceEpoch)
        return 1029;
    if (parameter >= 8605 && parameter <= 8607)
        return 9001;
    if (parameter >= 8608 && parameter <= 8610)
        return 9104;
    if (parameter == 8611)
        return 9202;
    return 0;
}

std::string frozen_method_name(std::int64_t method)
{
    if (method == 1053)
        return "Position_Vector";
    if (method == 1056)
        return "Coordinate_Frame";
    return {};
}

}  // namespace

std::string epsg_dataset::transformation_wkt_at_epoch(std::int64_t code, int kind, double epoch, std::string& error)
{
    if (!(epoch >= kEarliestEpoch))
        return {};
    if (code == std::numeric_limits<std::int64_t>::min()) {
        error += "No transform found. ";
        return {};
    }
    code = code < 0 ? -code : code;
    std::string text;
    for_each_operation_row(code, [&](const operation_row& row) {
        if (method_names_.count(row.method) == 0)
            return true;
        const auto parameters = operation_parameter_rows(code);
        if (!parameters)
            return true;

        text = head_keyword(kind) + "[" + quote(row.name) + ",";
        text += crs_wkt(row.source, false, 0, error) + ",";
        text += crs_wkt(row.target, false, 0, error) + ",";
        text += method_node(kind, frozen_method_name(row.method));

        // Every row is read before any value is frozen: the rows come in no
        // set order, and a parameter read before its rate or the reference
        // epoch would otherwise be frozen with 0.
        std::map<std::int64_t, double> table;
        std::vector<std::int64_t> order;
        double years = 0.0;
        for (const parameter_row& row_value : *parameters) {
            const std::int64_t parameter = row_value.parameter;
            table[parameter] = value_in_unit(row_value.value, row_value.unit, epoch_target_unit(parameter));
            if (parameter == kReferenceEpoch)
                years = epoch - row_value.value;
            order.push_back(parameter);
        }
        const auto value_of = [&table](std::int64_t parameter) {
            const auto found = table.find(parameter);
            return found == table.end() ? 0.0 : found->second;
        };
        named_parameters values;
        for (const std::int64_t parameter : order) {
            if (parameter <= kReferenceEpoch)
                continue;
            const auto parameter_name = parameter_names_.find(parameter);
            std::string key = parameter_name == parameter_names_.end() ? std::string() : parameter_name->second;
            if (kind == 0) {
                const auto short_name = parameter_short_names_.find(key);
                if (short_name != parameter_short_names_.end())
                    key = short_name->second;
            }
            values[key] = value_of(parameter - kRateOffset) * years + value_of(parameter);
        }
        text += transformation_tail(kind, row.method, row.accuracy, values, error);
        return true;
    });
    if (text.empty()) {
        error += "No transform found. ";
        return {};
    }
    return text + authority_wkt(code) + "]";
}

std::string epsg_dataset::template_transformation_wkt(const std::string& name, int kind, std::int64_t method,
                                                      std::int64_t source, std::int64_t target, std::string& error)
{
    std::string text;
    const std::string keyword = method_keyword(method);
    sqlite3_stmt* statement = nullptr;
    // A failed look-up of the method's parameters is not the dataset's error.
    if (!keyword.empty() && db_ != nullptr &&
        sqlite3_prepare_v2(db_, kMethodParameterSql, -1, &statement, nullptr) == SQLITE_OK) {
        const statement_finalizer finalizer(statement);
        sqlite3_bind_int64(statement, 1, method);
        text = head_keyword(kind) + "[" + quote(name) + ",";
        text += crs_wkt(source, false, 0, error) + ",";
        text += crs_wkt(target, false, 0, error) + ",";
        text += method_node(kind, keyword);
        named_parameters values;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto parameter_name = parameter_names_.find(sqlite3_column_int64(statement, 0));
            if (parameter_name == parameter_names_.end())
                continue;
            const std::string key =
                kind == 0 ? library_parameter_name(parameter_name->second) : parameter_name->second;
            values[key] = 0.0;
        }
        text += transformation_tail(kind, method, 0.0, values, error);
    } else {
        sqlite3_finalize(statement);
    }
    if (text.empty()) {
        error += "No transform found. ";
        return {};
    }
    if (text.back() == ',')
        text.pop_back();
    return text + "]";
}

}  // namespace Zav::geo2
