/*
 * Holds the conversions of the platform's variant between its five kinds. The kind is the index of
 * the active alternative in the underlying std::variant, and VarType maps it to the platform's
 * type codes. AsInteger, AsBoolean and AsString convert from any kind, raising EVariantError for
 * Null. Describe builds text for people, reusing AsString.
 */
#include "platform/rtl/Variant.h"

#include <fmt/format.h>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"

namespace rtl {

namespace {

// Kind names as they appear in conversion error messages, e.g. "(Null) into type (Integer)".
const char* KindName(Variant::Kind kind) {
    switch (kind) {
        case Variant::Kind::Unassigned: return "Empty";
        case Variant::Kind::Null: return "Null";
        case Variant::Kind::Boolean: return "Boolean";
        case Variant::Kind::Integer: return "Integer";
        case Variant::Kind::String: return "String";
    }
    return "Unknown";
}

// Declared noreturn, so the Null cases in the switches below never fall through into the next
// case.
[[noreturn]] void CannotConvert(Variant::Kind from, const char* to) {
    throw EVariantError(
        fmt::format("Could not convert variant of type ({}) into type ({})", KindName(from), to));
}

}  // namespace

Variant Variant::Null() { return Variant(NullTag{}); }

// Correct only while the alternatives of value_ keep the order of Kind: monostate, NullTag, bool,
// int64_t, string.
Variant::Kind Variant::kind() const { return static_cast<Kind>(value_.index()); }

int Variant::VarType() const {
    switch (kind()) {
        case Kind::Unassigned: return varEmpty;
        case Kind::Null: return varNull;
        case Kind::Boolean: return varBoolean;
        case Kind::Integer: return varInteger;
        case Kind::String: return varString;
    }
    return varEmpty;
}

// True becomes -1, so Variant(true).AsInteger() is -1. Text is trimmed before parsing, so " 42 "
// gives 42.
std::int64_t Variant::AsInteger() const {
    switch (kind()) {
        case Kind::Unassigned: return 0;
        case Kind::Null: CannotConvert(kind(), "Integer");
        case Kind::Boolean: return std::get<bool>(value_) ? -1 : 0;
        case Kind::Integer: return std::get<std::int64_t>(value_);
        case Kind::String: return StrToInt(Trim(std::get<std::string>(value_)));
    }
    return 0;
}

// Text is trimmed and compared ignoring case, so " true " is true. Otherwise a number decides: "0"
// is false and "2" is true. Any other text raises EConvertError naming the trimmed text.
bool Variant::AsBoolean() const {
    switch (kind()) {
        case Kind::Unassigned: return false;
        case Kind::Null: CannotConvert(kind(), "Boolean");
        case Kind::Boolean: return std::get<bool>(value_);
        case Kind::Integer: return std::get<std::int64_t>(value_) != 0;
        case Kind::String: {
            const std::string text = Trim(std::get<std::string>(value_));
            if (SameText(text, "True")) return true;
            if (SameText(text, "False")) return false;
            std::int64_t number;
            if (TryStrToInt(text, number)) return number != 0;
            throw EConvertError(fmt::format("'{}' is not a valid boolean value", text));
        }
    }
    return false;
}

std::string Variant::AsString() const {
    switch (kind()) {
        case Kind::Unassigned: return {};
        case Kind::Null: CannotConvert(kind(), "String");
        case Kind::Boolean: return std::get<bool>(value_) ? "True" : "False";
        case Kind::Integer: return IntToStr(std::get<std::int64_t>(value_));
        case Kind::String: return std::get<std::string>(value_);
    }
    return {};
}

// Null and Unassigned are handled before the default branch, so Describe never raises. Strings are
// quoted, 'abc', and Booleans and integers go through AsString, e.g. "True" or "42".
std::string Variant::Describe() const {
    switch (kind()) {
        case Kind::Unassigned: return "Unassigned";
        case Kind::Null: return "Null";
        case Kind::String: return "'" + std::get<std::string>(value_) + "'";
        default: return AsString();
    }
}

}  // namespace rtl
