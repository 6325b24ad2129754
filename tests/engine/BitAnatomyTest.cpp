// The anatomy of bit patterns: the counts of integer patterns, the fields,
// classes and exact texts of IEEE 754 patterns. Expected values were worked
// out with Python's fractions and decimal modules and C's printf("%a").
#include "BitAnatomy.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyvox::test {
namespace {

using P = PrimitiveType;

// The indexes are kept as text because the test compares them with the item texts. The word "none"
// also decides which JSON kind the test expects for them.
struct IntegerCase {
    PrimitiveType type;
    std::uint64_t pattern;
    unsigned setBits;
    const char* highest; // "none" or the index
    const char* lowest;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter.
// Without it the row would be shown as raw bytes.
void PrintTo(const IntegerCase& c, std::ostream* os)
{
    *os << PrimitiveTypeName(c.type) << " 0x" << std::hex << c.pattern;
}

// The fixture holds no state. It gives the test body and the table of rows a common name to meet
// under.
class IntegerAnatomyTable : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerAnatomyTable, CountsTheSetBits)
{
    const IntegerCase& c = GetParam();
    // The whole 64-bit pattern goes in, even for a narrower type, so cutting it to the width is
    // left to AnatomyOf.
    const BitAnatomy anatomy = AnatomyOf(c.type, c.pattern);
    EXPECT_EQ(anatomy.integer.setBits, c.setBits);
    const std::vector<AnatomyItem> items = AnatomyItems(anatomy);
    // This has to be an ASSERT: the lines below index the items, and with fewer than three they
    // would read past the end.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].label, "Set bits");
    EXPECT_EQ(items[0].jsonKey, "set_bits");
    EXPECT_EQ(items[0].text, std::to_string(c.setBits));
    EXPECT_EQ(items[1].label, "Highest set bit");
    EXPECT_EQ(items[1].jsonKey, "highest_set_bit");
    EXPECT_EQ(items[1].text, c.highest);
    EXPECT_EQ(items[2].label, "Lowest set bit");
    EXPECT_EQ(items[2].jsonKey, "lowest_set_bit");
    EXPECT_EQ(items[2].text, c.lowest);
    // An index is a JSON number, but a pattern without set bits has no index and gives null. The
    // std::string makes the comparison one of characters instead of pointers.
    const AnatomyJson expectedJson = std::string(c.highest) == "none" ? AnatomyJson::Null : AnatomyJson::Number;
    EXPECT_EQ(items[1].json, expectedJson);
    EXPECT_EQ(items[2].json, expectedJson);
    // The count stays a number even when it is zero: for the UInt16 row the text is "0" while both
    // indexes are null.
    EXPECT_EQ(items[0].json, AnatomyJson::Number);
}

// The top bit of a signed type counts like any other, so Int16 0x8000 has one set bit and 15 as
// both its highest and lowest index. For 0xf0 the set bits are 4 to 7. In the last row only 0x01
// is left of 0xffffff01, which gives one set bit at index 0.
INSTANTIATE_TEST_SUITE_P(Counts, IntegerAnatomyTable,
    ::testing::Values(IntegerCase{P::Int8, 0xff, 8, "7", "0"},
        IntegerCase{P::UInt8, 0x10, 1, "4", "4"},
        IntegerCase{P::Int16, 0x8000, 1, "15", "15"},
        IntegerCase{P::UInt16, 0, 0, "none", "none"},
        IntegerCase{P::Int32, 0xf0, 4, "7", "4"},
        IntegerCase{P::UInt32, 0x80000001, 2, "31", "0"},
        IntegerCase{P::Int64, 0xffffffffffffffff, 64, "63", "0"},
        IntegerCase{P::UInt64, 0x8000000000000000, 1, "63", "63"},
        // Bits above the type's width are not the value's.
        IntegerCase{P::Int8, 0xffffff01, 1, "0", "0"}));

// One row per pattern, with each expected field as text. "none" stands for a field the value does
// not have and makes the test expect JSON null; a null pointer leaves the text and JSON kind of
// that field unchecked.
struct FloatCase {
    PrimitiveType type;
    std::uint64_t pattern;
    const char* sign;
    const char* exponent;
    const char* storedExponent;
    const char* significand;
    const char* floatClass;
    const char* payload;
    const char* exact;
    const char* hexFloat;
    const char* ulp;
    const char* ulpHexFloat;
};

void PrintTo(const FloatCase& c, std::ostream* os)
{
    *os << PrimitiveTypeName(c.type) << " 0x" << std::hex << c.pattern;
}

// One fixture serves two suites, Single and Double, so both widths go through the same field
// checks.
class FloatAnatomyTable : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatAnatomyTable, NamesEveryField)
{
    const FloatCase& c = GetParam();
    const std::vector<AnatomyItem> items = AnatomyItems(AnatomyOf(c.type, c.pattern));
    // The order of this table is part of what is tested, since item i is compared with row i. The
    // loop also relies on it to tell the numeric fields by their index.
    const char* const expected[][3] = {
        {"Sign", "sign", c.sign},
        {"Exponent", "exponent", c.exponent},
        {"Stored exponent", "stored_exponent", c.storedExponent},
        {"Significand", "significand", c.significand},
        {"Class", "class", c.floatClass},
        {"Payload", "payload", c.payload},
        {"Exact value", "exact", c.exact},
        {"Hex float", "hex_float", c.hexFloat},
        {"Ulp", "ulp", c.ulp},
        {"Ulp hex float", "ulp_hex_float", c.ulpHexFloat},
    };
    // Equal sizes are required before the loop, which is bounded by the items and would otherwise
    // read beyond the table if there were more of them.
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].label, expected[i][0]);
        EXPECT_EQ(items[i].jsonKey, expected[i][1]);
        // This must come before the std::string below, because building one from a null pointer is
        // undefined behaviour. The label and key of such a field have been checked by then.
        if (expected[i][2] == nullptr) // a long text, checked by its parts below
            continue;
        EXPECT_EQ(items[i].text, expected[i][2]) << expected[i][0];
        const bool none = std::string(expected[i][2]) == "none";
        // Only the exponent and the stored exponent are JSON numbers. The other fields that have a
        // value are strings, including those that look numeric, such as the exact value and the
        // payload.
        const bool number = i == 1 || i == 2;
        EXPECT_EQ(items[i].json, none ? AnatomyJson::Null : number ? AnatomyJson::Number : AnatomyJson::String)
            << expected[i][0];
    }
}

// In 0x3dcccccd the stored exponent is 123, so the exponent is 123 - 127 = -4 and the ulp is
// 2^(-4-23) = 2^-27. Zero and subnormals store 0 but report -126, and their significand starts
// with 0 instead of 1. Mantissa bit 22 makes a NaN quiet and is left out of the payload:
// 0x7fc00000 has payload 0x0, while 0x7fbfffff is signalling with 0x3fffff. Infinities and NaNs
// have no exponent, significand or ulp.
INSTANTIATE_TEST_SUITE_P(Single, FloatAnatomyTable,
    ::testing::Values(
        FloatCase{P::Float32, 0x3dcccccd, "+", "-4", "123", "1.60000002384185791015625", "normal", "none",
            "0.100000001490116119384765625", "0x1.99999ap-4", "0.000000007450580596923828125", "0x1p-27"},
        FloatCase{P::Float32, 0x3f800000, "+", "0", "127", "1.0", "normal", "none", "1", "0x1p+0",
            "0.00000011920928955078125", "0x1p-23"},
        FloatCase{P::Float32, 0xc0200000, "-", "1", "128", "1.25", "normal", "none", "-2.5", "-0x1.4p+1",
            "0.0000002384185791015625", "0x1p-22"},
        FloatCase{P::Float32, 0x00000001, "+", "-126", "0", "0.00000011920928955078125", "subnormal", "none",
            "0.00000000000000000000000000000000000000000000140129846432481707092372958328991613128026194187651577175706"
            "828388979108268586060148663818836212158203125",
            "0x1p-149",
            "0.00000000000000000000000000000000000000000000140129846432481707092372958328991613128026194187651577175706"
            "828388979108268586060148663818836212158203125",
            "0x1p-149"},
        FloatCase{P::Float32, 0x80000000, "-", "-126", "0", "0.0", "zero", "none", "-0", "-0x0p+0",
            "0.00000000000000000000000000000000000000000000140129846432481707092372958328991613128026194187651577175706"
            "828388979108268586060148663818836212158203125",
            "0x1p-149"},
        FloatCase{P::Float32, 0x7f7fffff, "+", "127", "254", "1.99999988079071044921875", "normal", "none",
            "340282346638528859811704183484516925440", "0x1.fffffep+127", "20282409603651670423947251286016",
            "0x1p+104"},
        FloatCase{P::Float32, 0x7f800000, "+", "none", "255", "none", "infinity", "none", "inf", "inf", "none",
            "none"},
        FloatCase{P::Float32, 0xff800000, "-", "none", "255", "none", "infinity", "none", "-inf", "-inf", "none",
            "none"},
        FloatCase{P::Float32, 0x7fc00000, "+", "none", "255", "none", "quiet NaN", "0x0", "nan", "nan", "none",
            "none"},
        FloatCase{P::Float32, 0xffc00001, "-", "none", "255", "none", "quiet NaN", "0x1", "-nan", "-nan", "none",
            "none"},
        FloatCase{P::Float32, 0x7f800001, "+", "none", "255", "none", "signalling NaN", "0x1", "nan", "nan", "none",
            "none"},
        FloatCase{P::Float32, 0x7fbfffff, "+", "none", "255", "none", "signalling NaN", "0x3fffff", "nan", "nan",
            "none", "none"}));

// For 0x3fd3333333333334 the exponent is 1021 - 1023 = -2 and the ulp 2^(-2-52) = 2^-54. A
// subnormal f64 keeps the leading 0 and p-1022 in its hex float, whereas the smallest f32 is
// written as 0x1p-149. The ulp of -0 is the null entry; its text is compared in the next test.
INSTANTIATE_TEST_SUITE_P(Double, FloatAnatomyTable,
    ::testing::Values(
        FloatCase{P::Float64, 0x3fd3333333333334, "+", "-2", "1021", "1.20000000000000017763568394002504646778106689453125",
            "normal", "none", "0.3000000000000000444089209850062616169452667236328125", "0x1.3333333333334p-2",
            "0.000000000000000055511151231257827021181583404541015625", "0x1p-54"},
        FloatCase{P::Float64, 0x7fefffffffffffff, "+", "1023", "2046", "1.9999999999999997779553950749686919152736663818359375",
            "normal", "none",
            "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540"
            "458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133"
            "942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368",
            "0x1.fffffffffffffp+1023",
            "199584030953471981165637271303683856606745126043545754150254724243721189186896406578495796549263570108934"
            "244684419249524397243798839359366073917179828483142032000567295108567651753772144436298718265335674454392"
            "39933308104551208703888888552684480441575071209068757560416423584952303440099278848",
            "0x1p+971"},
        FloatCase{P::Float64, 0x8000000000000000, "-", "-1022", "0", "0.0", "zero", "none", "-0", "-0x0p+0",
            nullptr, "0x0.0000000000001p-1022"},
        FloatCase{P::Float64, 0xfff0000000000000, "-", "none", "2047", "none", "infinity", "none", "-inf", "-inf",
            "none", "none"},
        FloatCase{P::Float64, 0x7ff8000000000000, "+", "none", "2047", "none", "quiet NaN", "0x0", "nan", "nan",
            "none", "none"},
        FloatCase{P::Float64, 0xfff0000000000005, "-", "none", "2047", "none", "signalling NaN", "0x5", "-nan", "-nan",
            "none", "none"}));

// The long texts of the f64 subnormals, by their parts.
TEST(FloatAnatomy, SmallestDoubleSubnormalHasEveryDigit)
{
    const FloatAnatomy a = AnatomyOf(P::Float64, 1).floating;
    EXPECT_EQ(a.floatClass, FloatClass::Subnormal);
    EXPECT_EQ(a.hexFloat, "0x0.0000000000001p-1022");
    // Pattern 1 is 2^-1074, and a negative power of two has as many fraction digits as its
    // exponent. The size is asserted because substr throws when it starts beyond the end.
    ASSERT_EQ(a.exact.size(), 1076u); // "0.", 1074 fraction digits
    // The value is about 4.94e-324, so 323 zeros follow the point and the first significant digit
    // stands at index 2 + 323 = 325.
    EXPECT_EQ(a.exact.substr(0, 2 + 323), "0." + std::string(323, '0'));
    EXPECT_EQ(a.exact.substr(325, 40), "4940656458412465441765687928682213723650");
    EXPECT_EQ(a.exact.substr(a.exact.size() - 20), "19718265533447265625");
    // Subnormals are evenly spaced by the smallest of them, so here the ulp equals the value
    // itself. The next line shows that zero has the same ulp, whatever its sign.
    EXPECT_EQ(a.ulp, a.exact);
    EXPECT_EQ(AnatomyOf(P::Float64, 0x8000000000000000).floating.ulp, a.exact);
    EXPECT_EQ(a.ulpHexFloat, "0x0.0000000000001p-1022");
    // The significand is 2^-52, which takes 52 fraction digits in decimal. In binary it is 51
    // zeros and a final 1.
    EXPECT_EQ(a.significand.size(), 2u + 52u);
    EXPECT_EQ(a.significandBinary, "0." + std::string(51, '0') + "1");
}

TEST(FloatAnatomy, LargestDoubleSubnormalHas767SignificantDigits)
{
    // All 52 mantissa bits are set, so the value is (2^52 - 1) * 2^-1074. The factor is odd and
    // cancels no power of two, which leaves the full 1074 fraction digits.
    const FloatAnatomy a = AnatomyOf(P::Float64, 0x000fffffffffffff).floating;
    EXPECT_EQ(a.hexFloat, "0x0.fffffffffffffp-1022");
    ASSERT_EQ(a.exact.size(), 1076u);
    EXPECT_EQ(a.exact.substr(0, 330),
        "0." + std::string(307, '0') + "222507385850720088902");
    EXPECT_EQ(a.exact.substr(a.exact.size() - 30), "461317493580281734466552734375");
    // The search skips zeros and the point alike, so it stops after "0." and 307 zeros, at index
    // 309. The remaining 1076 - 309 characters are the 767 significant digits.
    EXPECT_EQ(a.exact.find_first_not_of("0."), 309u);
    EXPECT_EQ(a.exact.size() - 309, 767u);
    EXPECT_EQ(a.significand, "0.9999999999999997779553950749686919152736663818359375");
    EXPECT_EQ(a.significandBinary, "0." + std::string(52, '1'));
}

TEST(FloatAnatomy, RawFieldsOfANaN)
{
    // The mantissa keeps the quiet bit and the payload drops it: 0x400123 without 0x400000 is
    // 0x123.
    const FloatAnatomy a = AnatomyOf(P::Float32, 0xffc00123).floating;
    EXPECT_TRUE(a.negative);
    EXPECT_EQ(a.storedExponent, 255u);
    EXPECT_EQ(a.mantissa, 0x400123u);
    // An ASSERT, because dereferencing an empty optional on the next line would be undefined.
    ASSERT_TRUE(a.payload.has_value());
    EXPECT_EQ(*a.payload, 0x123u);
    EXPECT_FALSE(a.exponent.has_value());
    EXPECT_EQ(a.significandBinary, "");
}

TEST(FloatAnatomy, SignificandInBinary)
{
    // This mantissa ends in a set bit, so all 23 digits appear. Trailing zeros are dropped
    // otherwise, but one digit stays after the point, as in "1.0". Zero has no implicit leading 1
    // and gives "0.0".
    EXPECT_EQ(AnatomyOf(P::Float32, 0x3dcccccd).floating.significandBinary, "1.10011001100110011001101");
    EXPECT_EQ(AnatomyOf(P::Float32, 0x3f800000).floating.significandBinary, "1.0");
    EXPECT_EQ(AnatomyOf(P::Float32, 0).floating.significandBinary, "0.0");
}

// The value is the significand times 2 to the exponent, with the sign apart so that a negative
// zero can be expressed.
struct ExactCase {
    bool negative;
    std::uint64_t significand;
    int exponent;
    const char* text;
};

class ExactDecimalTable : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactDecimalTable, WritesEveryDigit)
{
    // ExactDecimal is called directly, without a pattern, so the rows can hold significands wider
    // than the 53 bits of a double.
    const ExactCase& c = GetParam();
    EXPECT_EQ(ExactDecimal(c.negative, c.significand, c.exponent), c.text);
}

// The row 12 and -3 is 12 / 8 = 1.5, written without trailing zeros. A zero significand ignores
// the exponent but keeps the sign, giving "-0". 2^70 and twice 0xffffffffffffffff do not fit in 64
// bits, so plain integer arithmetic would fail them. Going from 999999999 to 1000000000 shows
// whether inner zeros survive.
INSTANTIATE_TEST_SUITE_P(Values, ExactDecimalTable,
    ::testing::Values(ExactCase{false, 0, 5, "0"}, ExactCase{true, 0, -3, "-0"}, ExactCase{false, 1, 0, "1"},
        ExactCase{false, 3, -1, "1.5"}, ExactCase{true, 12, -3, "-1.5"}, ExactCase{false, 1, 70, "1180591620717411303424"},
        ExactCase{false, 0xffffffffffffffff, 0, "18446744073709551615"},
        ExactCase{false, 0xffffffffffffffff, 1, "36893488147419103230"},
        ExactCase{false, 1, -10, "0.0009765625"},
        ExactCase{false, 999999999, 0, "999999999"}, ExactCase{false, 1000000000, 0, "1000000000"},
        ExactCase{false, 5, -30, "0.000000004656612873077392578125"}));

TEST(Layout, FieldsOfTheFloatTypes)
{
    // The fields fill the type: 23 + 8 + 1 = 32 and 52 + 11 + 1 = 64, with the sign on top. The
    // bias is 2^(exponentBits-1) - 1, so 127 and 1023.
    const BitLayout f32 = LayoutOf(P::Float32);
    EXPECT_TRUE(f32.isFloat);
    EXPECT_EQ(f32.bits, 32u);
    EXPECT_EQ(f32.mantissaBits, 23u);
    EXPECT_EQ(f32.exponentBits, 8u);
    EXPECT_EQ(f32.signBit, 31u);
    EXPECT_EQ(f32.bias, 127);
    const BitLayout f64 = LayoutOf(P::Float64);
    EXPECT_EQ(f64.bits, 64u);
    EXPECT_EQ(f64.mantissaBits, 52u);
    EXPECT_EQ(f64.exponentBits, 11u);
    EXPECT_EQ(f64.signBit, 63u);
    EXPECT_EQ(f64.bias, 1023);
    const BitLayout u16 = LayoutOf(P::UInt16);
    EXPECT_FALSE(u16.isFloat);
    EXPECT_EQ(u16.bits, 16u);

    // The bits on both sides of each border are tried, 31 and 30, then 23 and 22, where an
    // off-by-one would show. The top bit of a signed integer is no separate sign field.
    EXPECT_EQ(FieldOfBit(P::Float32, 31), BitField::Sign);
    EXPECT_EQ(FieldOfBit(P::Float32, 30), BitField::Exponent);
    EXPECT_EQ(FieldOfBit(P::Float32, 23), BitField::Exponent);
    EXPECT_EQ(FieldOfBit(P::Float32, 22), BitField::Mantissa);
    EXPECT_EQ(FieldOfBit(P::Float32, 0), BitField::Mantissa);
    EXPECT_EQ(FieldOfBit(P::Float64, 63), BitField::Sign);
    EXPECT_EQ(FieldOfBit(P::Float64, 52), BitField::Exponent);
    EXPECT_EQ(FieldOfBit(P::Float64, 51), BitField::Mantissa);
    EXPECT_EQ(FieldOfBit(P::Int8, 7), BitField::Integer);
    // The index counts from the lowest bit of the field: bit 26 of an f32 is 26 - 23 = 3 in the
    // exponent. An integer is one field, so its index is the bit number.
    EXPECT_EQ(IndexInField(P::Float32, 26), 3u);
    EXPECT_EQ(IndexInField(P::Float32, 31), 0u);
    EXPECT_EQ(IndexInField(P::Float64, 5), 5u);
    EXPECT_EQ(IndexInField(P::Int64, 40), 40u);
    EXPECT_EQ(BitFieldName(BitField::Exponent), "exponent bit");
}

TEST(Layout, BitsAreNamedByFieldIndexAndValue)
{
    // The number is the index within the field and the last digit the bit's value in the pattern.
    // The exponent of 0x3dcccccd is 0x7b, binary 01111011, so its bits 3 and 0 are both 1. The
    // sign is a single bit and gets no index.
    EXPECT_EQ(BitDescription(P::Int32, 5, 0x20), "bit 5, 1");
    EXPECT_EQ(BitDescription(P::UInt8, 0, 0xfe), "bit 0, 0");
    EXPECT_EQ(BitDescription(P::Float32, 26, 0x3dcccccd), "exponent bit 3, 1");
    EXPECT_EQ(BitDescription(P::Float32, 23, 0x3dcccccd), "exponent bit 0, 1");
    EXPECT_EQ(BitDescription(P::Float32, 22, 0x3dcccccd), "mantissa bit 22, 1");
    EXPECT_EQ(BitDescription(P::Float32, 31, 0x3dcccccd), "sign bit, 0");
    EXPECT_EQ(BitDescription(P::Float64, 63, 0x8000000000000000), "sign bit, 1");
    EXPECT_EQ(BitDescription(P::Float64, 52, 0x3ff0000000000000), "exponent bit 0, 1");
}

} // namespace
} // namespace tallyvox::test
