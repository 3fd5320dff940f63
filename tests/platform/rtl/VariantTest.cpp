/*
 * Tests Variant conversions, kind and type-code reporting and conversion error messages, and the
 * Assert and Abort error helpers.
 */
#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

#include "platform/rtl/Errors.h"

namespace {

using rtl::Variant;

TEST(Variant, ConvertsBetweenKinds) {
    // An Unassigned Variant converts to 0, false and the empty string.
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_FALSE(Variant().AsBoolean());
    EXPECT_EQ(Variant().AsString(), "");
    // True converts to the integer -1, and false to the text "False".
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant(false).AsString(), "False");
    EXPECT_TRUE(Variant(std::int64_t{2}).AsBoolean());
    EXPECT_EQ(Variant("32833").AsInteger(), 32833);
    // Strings convert to booleans by text: "true" is true and "0" is false.
    EXPECT_TRUE(Variant("true").AsBoolean());
    EXPECT_FALSE(Variant("0").AsBoolean());
    EXPECT_EQ(Variant(42).AsString(), "42");
}

TEST(Variant, ReportsTheValueThatDoesNotConvert) {
    try {
        Variant("abc").AsInteger();
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
    }
    EXPECT_THROW(Variant("maybe").AsBoolean(), rtl::EConvertError);
    try {
        Variant::Null().AsInteger();
        FAIL();
    } catch (const rtl::EVariantError& e) {
        // Null, unlike Unassigned, does not convert and throws EVariantError naming both types.
        EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (Integer)");
    }
}

TEST(Variant, TellsItsKindAndTypeCode) {
    EXPECT_TRUE(Variant().IsUnassigned());
    EXPECT_TRUE(Variant::Null().IsNull());
    EXPECT_EQ(Variant(true).VarType(), rtl::varBoolean);
    EXPECT_EQ(Variant(1).VarType(), rtl::varInteger);
    EXPECT_EQ(Variant("x").VarType(), rtl::varString);
    // An int and an int64 of the same value compare equal, but an integer and a string do not.
    EXPECT_EQ(Variant(1), Variant(std::int64_t{1}));
    EXPECT_FALSE(Variant(1) == Variant("1"));
}

TEST(Errors, AssertionCarriesUnitAndLine) {
    try {
        rtl::Assert(false, "IOTAServices not available", "U_ZORV_Reg", 78);
        FAIL();
    } catch (const rtl::EAssertionFailed& e) {
        EXPECT_EQ(e.Text(), "IOTAServices not available");
        EXPECT_EQ(e.Unit(), "U_ZORV_Reg");
        EXPECT_EQ(e.Line(), 78);
        // The message adds the unit with ".pas" and the line.
        EXPECT_EQ(e.Message(), "IOTAServices not available (U_ZORV_Reg.pas, line 78)");
    }
    EXPECT_NO_THROW(rtl::Assert(true, "x", "U", 1));
    // Abort throws EAbort.
    EXPECT_THROW(rtl::Abort(), rtl::EAbort);
}

}  // namespace
