// 128-bit model ids: text forms, integer conversions and the reading of the
// "ZAV" authority's id text (decimal up to 8 characters, else hexadecimal).
#include <gtest/gtest.h>

#include <stdexcept>

#include "geo2/catalogues/model_id.h"

namespace Zav::geo2 {
namespace {

// All 128 bits are set. Negative integers wrap modulo 2^128, so -1 is kAllBits and -5 is kAllBits
// - 4.
const model_id kAllBits = ~model_id(0);

TEST(ModelId, Conversions)
{
    EXPECT_EQ(id_to_text(model_id(0x2a)), "0000000000000000000000000000002a");
    EXPECT_EQ(id_to_text(kAllBits), "ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(text_to_id("2a0"), model_id(0x2a0));
    EXPECT_EQ(text_to_id("0X2A0"), model_id(0x2a0));
    // Two characters give id 0 without a throw, although both are hex digits; the three characters
    // of "2a0" are read.
    EXPECT_EQ(text_to_id("ff"), model_id(0));
    EXPECT_EQ(text_to_id(id_to_text(kAllBits - 7)), kAllBits - 7);
    EXPECT_THROW(text_to_id("12g4"), std::runtime_error);
    EXPECT_EQ(int_to_id(-1), kAllBits);
    EXPECT_EQ(int_to_id(-5), kAllBits - 4);
    EXPECT_EQ(int_to_id(17), model_id(17));
    EXPECT_EQ(id_to_int(model_id(17)), 17);
    // Ids too large for an int are clamped to 2147483647, so 2^40, kAllBits and 0x7fffffff itself
    // can't be told apart after the conversion.
    EXPECT_EQ(id_to_int(model_id(1) << 40), 2147483647);
    EXPECT_EQ(id_to_int(model_id(0x7ffffffe)), 0x7ffffffe);
    EXPECT_EQ(id_to_int(model_id(0x7fffffff)), 2147483647);
    EXPECT_EQ(id_to_int(kAllBits), 2147483647);
}

TEST(ModelId, AuthorityIdTexts)
{
    struct Case {
        const char* text;
        bool read;
        model_id id;
        bool decimal;
    };
    const model_id full = text_to_id("0123456789abcdef0123456789abcdef");
    // The length, not the kind of digits, picks the base: "99999999" has 8 characters and is
    // decimal, "123456789" has 9 and becomes 0x123456789.
    const Case cases[] = {
        {"900", true, 900, true},
        {" -5", true, kAllBits - 4, true},
        {"+12x", true, 12, true},
        {"abc", false, 0, false},
        {"", false, 0, false},
        {"99999999", true, 99999999, true},
        {"123456789", true, model_id(0x123456789), false},
        {"2147483648", true, model_id(0x2147483648), false},
        {"0x12345678", true, model_id(0x12345678), false},
        {"0123456789abcdef0123456789abcdef", true, full, false},
        {"0x0123456789abcdef0123456789abcdef", true, full, false},
        // 33 digits could only be truncated into another model's id.
        {"10123456789abcdef0123456789abcdef", false, 0, false},
        {"0x10123456789abcdef0123456789abcdef", false, 0, false},
    };
    for (const Case& c : cases) {
        // Id 1 is no case's expected result and the flag starts as the opposite of the expected
        // one, so a reader that reports success without setting both outputs fails here.
        model_id id = 1;
        bool decimal = !c.decimal;
        EXPECT_EQ(read_authority_id(c.text, id, decimal), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(id, c.id) << c.text;
            EXPECT_EQ(decimal, c.decimal) << c.text;
        } else {
            // A refused text must leave the caller's id as it was.
            EXPECT_EQ(id, model_id(1)) << c.text;
        }
    }
    model_id id = 0;
    bool decimal = false;
    // Nine characters take the hexadecimal way, where a bad digit throws. The short "abc" above is
    // only refused with false, so callers have to handle both outcomes.
    EXPECT_THROW(read_authority_id("12345678z", id, decimal), std::runtime_error);
}

}  // namespace
}  // namespace Zav::geo2
