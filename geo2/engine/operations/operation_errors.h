// The errors of transforms and operations: a result that does not exist for
// a position (carrying that position), its operation refinement, and the
// missing-transform error of the transformation operations. All derive from
// geo_error, so one handler can take every geodesy failure.
#pragma once

#include <string>

#include "geo2/base/geo_error.h"
#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

class operation;

/// The one text every raiser of these errors uses.
inline constexpr const char* kResultNotDefined = "geo2::error: result not defined";

class undefined_result : public geo_error {
public:
    /// The message is the error text; the vertex is copied.
    undefined_result(const vertex& position, const std::string& message) : geo_error(message), vertex_(position) {}

    /// The position without a result, in the units it was handed in.
    const vertex& position() const noexcept { return vertex_; }

private:
    vertex vertex_;
};

class operation_error : public undefined_result {
public:
    /// A further text; empty in every error the library raises.
    const std::string& operation_text() const noexcept { return operation_text_; }

protected:
    /// Only ever built as the base of invalid_transformation.
    operation_error(const vertex& position, const std::string& message) : undefined_result(position, message) {}

private:
    std::string operation_text_;
};

class invalid_transformation : public operation_error {
public:
    /// Raised by an operation whose transform for the wanted direction is
    /// missing; the text is always "geo2::error: result not defined", the
    /// operation is not kept.
    invalid_transformation(const operation& /*raiser*/, const vertex& position)
        : operation_error(position, kResultNotDefined)
    {
    }
};

}  // namespace Zav::geo2
