// The error chain of transforms and operations: what each handler catches,
// the kept vertex, the fixed text and copies.
#include <gtest/gtest.h>

#include <stdexcept>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/transformation_operation.h"

namespace {
using namespace Zav::geo2;

// Throws the most derived error so that the tests can catch it under one base type after another.
// The operation that raises it is a local object, gone by the time a handler runs, so the vertex
// and the text read there must be held by the exception itself. A second test throws the base type
// directly and checks that the handlers for derived types let it pass.
void raise_invalid()
{
    const null_transformation_operation raiser(0x1011, "a", "b");
    throw invalid_transformation(raiser, vertex{1, 2, 3});
}

TEST(OperationErrors, InvalidTransformationIsCaughtAlongItsChain)
{
    try {
        raise_invalid();
        FAIL() << "nothing thrown";
    } catch (const undefined_result& e) {
        EXPECT_EQ(e.position(), (vertex{1, 2, 3}));
        EXPECT_STREQ(e.what(), "geo2::error: result not defined");
    }
    try {
        raise_invalid();
    } catch (const geo_error& e) {
        EXPECT_STREQ(e.what(), "geo2::error: result not defined");
    }
    try {
        raise_invalid();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "geo2::error: result not defined");
    }
    try {
        raise_invalid();
    } catch (const operation_error& e) {
        EXPECT_TRUE(e.operation_text().empty());
    }
}

TEST(OperationErrors, UndefinedResultIsNotAnOperationError)
{
    bool caught_as_undefined = false;
    try {
        try {
            // Neither inner handler matches the base type, so the exception leaves the inner try
            // and reaches the outer one.
            throw undefined_result(vertex{4, 5, 6}, kResultNotDefined);
        } catch (const invalid_transformation&) {
            FAIL() << "caught as invalid_transformation";
        } catch (const operation_error&) {
            FAIL() << "caught as operation_error";
        }
    } catch (const undefined_result& e) {
        caught_as_undefined = true;
        EXPECT_EQ(e.position(), (vertex{4, 5, 6}));
    }
    // The flag proves that the outer handler ran; without it a throw that never happened would go
    // unnoticed.
    EXPECT_TRUE(caught_as_undefined);
}

TEST(OperationErrors, CopiesKeepEverything)
{
    try {
        raise_invalid();
    } catch (const invalid_transformation& e) {
        const invalid_transformation copy(e);
        EXPECT_STREQ(copy.what(), e.what());
        EXPECT_EQ(copy.position(), (vertex{1, 2, 3}));
        EXPECT_TRUE(copy.operation_text().empty());
        // Copying into the base type cuts off the derived part, but the vertex belongs to the base
        // and survives.
        const undefined_result sliced(e);
        EXPECT_EQ(sliced.position(), (vertex{1, 2, 3}));
    }
}

}  // namespace
