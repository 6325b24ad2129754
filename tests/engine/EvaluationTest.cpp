// The names and the order of the primitive types. The texts of evaluations
// are cases in tests/cases/texts.cases (engine/CaseTest.cpp).
#include "Evaluation.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyvox::test {
namespace {

using P = PrimitiveType;

// An empty optional never equals a type, so the comparison also fails when a name is not
// recognised. The list is written by hand; a new type must be added here to be covered.
TEST(PrimitiveTypeNames, RoundTripAndRejectUnknown)
{
    for (PrimitiveType type : {P::Int32, P::Int16, P::Int8, P::UInt32, P::UInt16, P::UInt8, P::Float32, P::Int64,
             P::UInt64, P::Float64})
        EXPECT_EQ(PrimitiveTypeFromName(PrimitiveTypeName(type)), type);
    EXPECT_FALSE(PrimitiveTypeFromName("i128").has_value());
    EXPECT_FALSE(PrimitiveTypeFromName("").has_value());
}

// The table lists each kind's types together, widest first; "Float" has
// only 64 and 32 bits.
TEST(PrimitiveTypeTable, GroupsKindsWidestFirst)
{
    // One joined string checks order, membership and number of entries together: a missing, extra
    // or swapped type changes it. Each entry adds its own ", ", so the expected text ends with
    // one.
    std::string listed;
    for (const PrimitiveTypeInfo& info : PrimitiveTypes())
        listed += std::string(info.kind) + " " + std::string(info.width) + " " + std::to_string(info.bits) + ", ";
    EXPECT_EQ(listed,
        "Int 64-bit 64, Int 32-bit 32, Int 16-bit 16, Int 8-bit 8, uInt 64-bit 64, uInt 32-bit 32, uInt 16-bit 16, "
        "uInt 8-bit 8, Float 64-bit 64, Float 32-bit 32, ");
    // The short names follow the order of the table, but are joined without a trailing separator.
    EXPECT_EQ(PrimitiveTypeNames(), "i64, i32, i16, i8, u64, u32, u16, u8, f64, f32");
}

} // namespace
} // namespace tallyvox::test
