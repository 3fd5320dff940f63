#pragma once
// The variant the package passes around: unassigned, null, Boolean, integer or
// string, with the platform's conversions.

#include <cstdint>
#include <string>
#include <variant>

namespace rtl {

// The platform's variant type codes, as callers such as FN_Ler_Registry pass them.
enum VarTypeCode : int {
    varEmpty = 0,
    varNull = 1,
    varInteger = 3,
    varCurrency = 6,
    varDate = 7,
    varBoolean = 11,
    varString = 256,
};

class Variant {
public:
    enum class Kind { Unassigned, Null, Boolean, Integer, String };

    Variant() = default;  // unassigned
    Variant(bool value) : value_(value) {}
    Variant(int value) : value_(static_cast<std::int64_t>(value)) {}
    Variant(std::int64_t value) : value_(value) {}
    Variant(std::string value) : value_(std::move(value)) {}
    Variant(const char* value) : value_(std::string(value)) {}
    static Variant Null();

    Kind kind() const;
    int VarType() const;  // varEmpty, varNull, varBoolean, varInteger or varString
    bool IsUnassigned() const { return kind() == Kind::Unassigned; }
    bool IsNull() const { return kind() == Kind::Null; }

    // Conversions as the platform makes them. Unassigned is 0, false or "";
    // Null into anything, and a text that is no number or Boolean, raise an
    // error whose message names the value. True is -1 as an integer.
    std::int64_t AsInteger() const;
    bool AsBoolean() const;
    std::string AsString() const;

    // The value for people: "Unassigned", "Null", "True", 42, 'text'.
    std::string Describe() const;

    friend bool operator==(const Variant& a, const Variant& b) { return a.value_ == b.value_; }

private:
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };
    explicit Variant(NullTag tag) : value_(tag) {}

    std::variant<std::monostate, NullTag, bool, std::int64_t, std::string> value_;
};

}  // namespace rtl
