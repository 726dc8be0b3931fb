// VariantChangeType: the Windows conversion rules the settings readers rely
// on (true is -1, ranges are checked, text must be a number, real to integer
// rounds half to even), as a table of source, target and expected outcome.
#include "platform/com/variant.h"

#include "tests/platform/com/variant_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zav_test;

// Drives VariantChangeType through tables of conversions, then checks how VARIANT copies and byte
// arrays own their data. Each row gives a source, a target type and the expected outcome, and one
// parameterised test body runs for every row of the three tables. Values are compared as the text
// that Describe makes of them, so a wrong type tag fails just like a wrong value. The plain tests
// at the end cover what a row cannot express: the same variable as source and destination, null
// pointers, copies and array bounds.
struct ConversionCase {
  const char* fault;  // what a wrong implementation would do
  VARIANT source;
  VARTYPE target;
  HRESULT result;
  VARIANT expected;  // compared only on success
};

// GoogleTest finds this overload through the type's namespace and uses it to print the parameter
// of a failing row. Without it the report would show the raw bytes of the structure.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.fault; }

// The fixture holds no state of its own, so rows cannot influence one another. It only links the
// test body to the tables that are instantiated further down.
class ConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTest, ConvertsOrFailsAsWindows) {
  const ConversionCase& c = GetParam();
  // The marker has a type and value that no row expects as its result, so a conversion that
  // returns success without writing is caught too.
  VARIANT destination = MakeI4(12345);  // must stay as it is on failure
  const HRESULT result = VariantChangeType(&destination, &c.source, 0, c.target);
  // The exact code is compared and not just success or failure, because the rows tell a value out
  // of range from a source that cannot be converted and from an unsupported target type.
  EXPECT_EQ(c.result, result) << c.fault << ": " << Describe(c.source);
  // The branch follows the expected result, not the actual one. A row that should succeed but
  // fails therefore reports both the wrong code and the untouched marker.
  if (SUCCEEDED(c.result)) {
    // The text starts with the type name, so VT_INT 7 and VT_I4 7 count as different.
    EXPECT_EQ(Describe(c.expected), Describe(destination)) << c.fault;
  } else {
    EXPECT_EQ("VT_I4 12345", Describe(destination)) << "a failed conversion changed its destination";
  }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Numbers, ConversionTest,
    ::testing::Values(
        ConversionCase{"integer to real", MakeI4(7), VT_R8, S_OK, MakeR8(7.0)},
        ConversionCase{"true is not -1", MakeBool(true), VT_I4, S_OK, MakeI4(-1)},
        ConversionCase{"true is not -1 as int", MakeBool(true), VT_INT, S_OK, MakeInt(-1)},
        ConversionCase{"true as byte keeps all bits", MakeBool(true), VT_UI1, S_OK, MakeUi1(255)},
        ConversionCase{"true as word keeps all bits", MakeBool(true), VT_UI2, S_OK, MakeUi2(65535)},
        ConversionCase{"true as dword keeps all bits", MakeBool(true), VT_UI4, S_OK, MakeUi4(4294967295u)},
        ConversionCase{"true as char", MakeBool(true), VT_I1, S_OK, MakeI1(-1)},
        ConversionCase{"true as real", MakeBool(true), VT_R8, S_OK, MakeR8(-1.0)},
        ConversionCase{"false", MakeBool(false), VT_I4, S_OK, MakeI4(0)},
        ConversionCase{"non-zero is true", MakeI4(5), VT_BOOL, S_OK, MakeBool(true)},
        ConversionCase{"zero is false", MakeI4(0), VT_BOOL, S_OK, MakeBool(false)},
        ConversionCase{"small real is true", MakeR8(0.1), VT_BOOL, S_OK, MakeBool(true)},
        ConversionCase{"unsigned maximum is no long", MakeUi4(4294967295u), VT_I4, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"unsigned maximum is a uint", MakeUi4(4294967295u), VT_UINT, S_OK, MakeUint(4294967295u)},
        ConversionCase{"unsigned maximum as real", MakeUi4(4294967295u), VT_R8, S_OK, MakeR8(4294967295.0)},
        ConversionCase{"negative to unsigned", MakeI4(-1), VT_UI4, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"negative to byte", MakeI4(-1), VT_UI1, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"byte upper edge", MakeI4(255), VT_UI1, S_OK, MakeUi1(255)},
        ConversionCase{"byte overflow", MakeI4(256), VT_UI1, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"char overflow", MakeInt(128), VT_I1, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"char lower edge", MakeInt(-128), VT_I1, S_OK, MakeI1(-128)},
        ConversionCase{"word overflow", MakeUint(65536), VT_UI2, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"short to word", MakeI2(-1), VT_UI2, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"int to long", MakeInt(-42), VT_I4, S_OK, MakeI4(-42)},
        ConversionCase{"half rounds to even (down)", MakeR8(2.5), VT_I4, S_OK, MakeI4(2)},
        ConversionCase{"half rounds to even (up)", MakeR8(3.5), VT_I4, S_OK, MakeI4(4)},
        ConversionCase{"negative half to even", MakeR8(-2.5), VT_I4, S_OK, MakeI4(-2)},
        ConversionCase{"negative half to even, away", MakeR8(-3.5), VT_INT, S_OK, MakeInt(-4)},
        ConversionCase{"truncates instead of rounding", MakeR8(2.5000001), VT_I4, S_OK, MakeI4(3)},
        ConversionCase{"float rounds too", MakeR4(0.5f), VT_UI1, S_OK, MakeUi1(0)},
        ConversionCase{"rounding past the top", MakeR8(2147483647.5), VT_I4, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"rounding to the bottom", MakeR8(-2147483648.5), VT_I4, S_OK, MakeI4(INT32_MIN)},
        ConversionCase{"rounding past the byte", MakeR8(255.5), VT_UI1, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"rounding to zero byte", MakeR8(-0.5), VT_UI1, S_OK, MakeUi1(0)},
        ConversionCase{"rounding below zero byte", MakeR8(-0.6), VT_UI1, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"NaN to integer", MakeR8(kNaN), VT_I4, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"double beyond float", MakeR8(1e39), VT_R4, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"double to float", MakeR8(1.5), VT_R4, S_OK, MakeR4(1.5f)},
        ConversionCase{"currency rounds half even", MakeCy(25000), VT_I4, S_OK, MakeI4(2)},
        ConversionCase{"currency rounds half even, up", MakeCy(35000), VT_I4, S_OK, MakeI4(4)},
        ConversionCase{"negative currency", MakeCy(-15001), VT_I4, S_OK, MakeI4(-2)},
        ConversionCase{"real to currency", MakeR8(1.23456), VT_CY, S_OK, MakeCy(12346)},
        ConversionCase{"currency to real", MakeCy(15000), VT_R8, S_OK, MakeR8(1.5)},
        ConversionCase{"date as a number", MakeDate(1.5), VT_R8, S_OK, MakeR8(1.5)},
        ConversionCase{"date range", MakeR8(3e6), VT_DATE, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"empty is zero", VARIANT(), VT_I4, S_OK, MakeI4(0)},
        ConversionCase{"null is nothing", [] { VARIANT v; v.vt = VT_NULL; return v; }(), VT_I4,
                       DISP_E_TYPEMISMATCH, VARIANT()},
        ConversionCase{"type outside the subset", MakeI4(1), VARTYPE{14}, DISP_E_BADVARTYPE, VARIANT()}));

// Text has to be a number as a whole, apart from blanks around it; a number too large for the
// target is an overflow, not a mismatch. 1e-999 quietly becomes 0, but 1e999 fails. U+0661 is a
// digit in Unicode and is still refused. For a boolean the words true and false are accepted
// besides numbers. In the other direction a double is written with at most 15 digits, so 1/3 does
// not survive a round trip through this text, and currency 5 is 0.0005.
INSTANTIATE_TEST_SUITE_P(
    Text, ConversionTest,
    ::testing::Values(
        ConversionCase{"letters are no number", MakeText(L"abc"), VT_INT, DISP_E_TYPEMISMATCH, VARIANT()},
        ConversionCase{"empty text is no number", MakeText(L""), VT_I4, DISP_E_TYPEMISMATCH, VARIANT()},
        ConversionCase{"trailing letters", MakeText(L"12abc"), VT_I4, DISP_E_TYPEMISMATCH, VARIANT()},
        ConversionCase{"a lone sign", MakeText(L"-"), VT_I4, DISP_E_TYPEMISMATCH, VARIANT()},
        ConversionCase{"a lone point", MakeText(L"."), VT_R8, DISP_E_TYPEMISMATCH, VARIANT()},
        ConversionCase{"no exponent digits", MakeText(L"1e"), VT_R8, DISP_E_TYPEMISMATCH, VARIANT()},
        ConversionCase{"decimal text", MakeText(L"12"), VT_INT, S_OK, MakeInt(12)},
        ConversionCase{"blanks around", MakeText(L"  12 "), VT_INT, S_OK, MakeInt(12)},
        ConversionCase{"negative text", MakeText(L"-7"), VT_I4, S_OK, MakeI4(-7)},
        ConversionCase{"fraction text rounds", MakeText(L"2.5"), VT_I4, S_OK, MakeI4(2)},
        ConversionCase{"exponent text", MakeText(L"1e3"), VT_I4, S_OK, MakeI4(1000)},
        ConversionCase{"text beyond dword", MakeText(L"4294967296"), VT_UI4, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"text beyond double", MakeText(L"1e999"), VT_R8, DISP_E_OVERFLOW, VARIANT()},
        ConversionCase{"text below double", MakeText(L"1e-999"), VT_R8, S_OK, MakeR8(0.0)},
        ConversionCase{"real text", MakeText(L"-0.25"), VT_R8, S_OK, MakeR8(-0.25)},
        ConversionCase{"not ASCII", MakeText(L"\x0661"), VT_I4, DISP_E_TYPEMISMATCH, VARIANT()},
        ConversionCase{"True text", MakeText(L"True"), VT_BOOL, S_OK, MakeBool(true)},
        ConversionCase{"false text", MakeText(L"false"), VT_BOOL, S_OK, MakeBool(false)},
        ConversionCase{"zero text", MakeText(L"0"), VT_BOOL, S_OK, MakeBool(false)},
        ConversionCase{"number text is true", MakeText(L"2"), VT_BOOL, S_OK, MakeBool(true)},
        ConversionCase{"yes is no flag", MakeText(L"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, VARIANT()},
        ConversionCase{"true as text is -1", MakeBool(true), VT_BSTR, S_OK, MakeText(L"-1")},
        ConversionCase{"false as text", MakeBool(false), VT_BSTR, S_OK, MakeText(L"0")},
        ConversionCase{"integer text", MakeUi4(4294967295u), VT_BSTR, S_OK, MakeText(L"4294967295")},
        ConversionCase{"char text is a number", MakeI1(-5), VT_BSTR, S_OK, MakeText(L"-5")},
        ConversionCase{"real text, short", MakeR8(0.1), VT_BSTR, S_OK, MakeText(L"0.1")},
        ConversionCase{"real text, 15 digits", MakeR8(1.0 / 3.0), VT_BSTR, S_OK, MakeText(L"0.333333333333333")},
        ConversionCase{"real text, exponent", MakeR8(1e20), VT_BSTR, S_OK, MakeText(L"1E+20")},
        ConversionCase{"negative zero", MakeR8(-0.0), VT_BSTR, S_OK, MakeText(L"0")},
        ConversionCase{"float text, 7 digits", MakeR4(0.1f), VT_BSTR, S_OK, MakeText(L"0.1")},
        ConversionCase{"currency text", MakeCy(-15000), VT_BSTR, S_OK, MakeText(L"-1.5")},
        ConversionCase{"currency cents", MakeCy(5), VT_BSTR, S_OK, MakeText(L"0.0005")},
        ConversionCase{"date text is not offered", MakeDate(1.0), VT_BSTR, DISP_E_TYPEMISMATCH, VARIANT()},
        ConversionCase{"empty as text", VARIANT(), VT_BSTR, S_OK, MakeText(L"")}));

// Two bytes make one text unit with the low byte first: 0x41, 0 is the letter A. An odd last byte
// is filled up with a zero high byte, so 1, 2, 3 becomes 0x0201 and 0x0003. Byte arrays convert to
// and from text only; numbers are a type mismatch in both directions.
INSTANTIATE_TEST_SUITE_P(
    ByteArrays, ConversionTest,
    ::testing::Values(
        ConversionCase{"bytes pack into units", MakeBytes({0x41, 0, 0x42, 0}), VT_BSTR, S_OK, MakeText(L"AB")},
        ConversionCase{"odd last byte", MakeBytes({1, 2, 3}), VT_BSTR, S_OK, MakeText(L"\x0201\x0003")},
        ConversionCase{"units unpack into bytes", MakeText(L"AB"), VT_ARRAY | VT_UI1, S_OK,
                       MakeBytes({0x41, 0, 0x42, 0})},
        ConversionCase{"bytes are no number", MakeBytes({1}), VT_I4, DISP_E_TYPEMISMATCH, VARIANT()},
        ConversionCase{"a number is no bytes", MakeI4(1), VT_ARRAY | VT_UI1, DISP_E_TYPEMISMATCH, VARIANT()},
        ConversionCase{"bytes to bytes", MakeBytes({9, 8}), VT_ARRAY | VT_UI1, S_OK, MakeBytes({9, 8})}));

TEST(VariantChangeTypeTest, ConvertsInPlace) {
  VARIANT value = MakeText(L"42");
  // Source and destination are the same variable, so the text has to be read before the result
  // replaces it. Clearing the destination first would lose the 42.
  ASSERT_EQ(S_OK, VariantChangeType(&value, &value, 0, VT_UI2));
  EXPECT_EQ("VT_UI2 42", Describe(value));
}

TEST(VariantChangeTypeTest, RefusesNullPointers) {
  VARIANT value = MakeI4(1);
  // Each pointer is null in turn while the other is valid, so both checks are needed to pass.
  EXPECT_EQ(E_INVALIDARG, VariantChangeType(nullptr, &value, 0, VT_R8));
  EXPECT_EQ(E_INVALIDARG, VariantChangeType(&value, nullptr, 0, VT_R8));
}

TEST(VariantTest, CopiesOwnTheirArrayAndText) {
  VARIANT original = MakeBytes({1, 2, 3});
  // The copy needs an array of its own. If it shared the pointer, the write of 99 would turn the
  // original into [99 2 3].
  VARIANT copy = original;
  copy.parray->data[0] = 99;
  EXPECT_EQ("bytes [1 2 3]", Describe(original));

  VARIANT text = MakeText(L"abc");
  VARIANT assigned;
  // The same rule for text, this time through VariantCopy into an empty VARIANT and not through
  // the copy constructor.
  ASSERT_EQ(S_OK, VariantCopy(&assigned, &text));
  assigned.bstrVal[0] = L'x';
  EXPECT_EQ("VT_BSTR 'abc'", Describe(text));

  // Clearing resets the type tag and also lets go of the array, so no pointer stays behind in an
  // empty value.
  ASSERT_EQ(S_OK, VariantClear(&copy));
  EXPECT_EQ(VT_EMPTY, copy.vt);
  EXPECT_EQ(nullptr, copy.parray);
}

TEST(SafeArrayTest, BoundsOfAByteVector) {
  // The last two arguments are the lower bound and the number of elements, not the upper bound: 0
  // and 4 give the indexes 0 to 3.
  auto array = SafeArrayCreateVector(VT_UI1, 0, 4);
  ASSERT_NE(nullptr, array);
  // Neither bound is expected to be -1, so a call that reports success without writing its result
  // is noticed.
  LONG lower = -1, upper = -1;
  EXPECT_EQ(S_OK, SafeArrayGetLBound(array.get(), 1, &lower));
  EXPECT_EQ(S_OK, SafeArrayGetUBound(array.get(), 1, &upper));
  EXPECT_EQ(0, lower);
  EXPECT_EQ(3, upper);

  auto empty = SafeArrayCreateVector(VT_UI1, 0, 0);
  // An empty vector has an upper bound one below its lower bound, so upper - lower + 1 gives the
  // length 0. The variable still holds 3 from the call before, which proves that -1 was written.
  EXPECT_EQ(S_OK, SafeArrayGetUBound(empty.get(), 1, &upper));
  EXPECT_EQ(-1, upper);

  // Dimensions are counted from 1 and a vector has just one, so 2 is a bad index.
  EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetUBound(array.get(), 2, &upper));
  EXPECT_EQ(E_INVALIDARG, SafeArrayGetUBound(nullptr, 1, &upper));
  EXPECT_EQ(nullptr, SafeArrayCreateVector(VT_I4, 0, 1)) << "only byte vectors are made";
}

}  // namespace
