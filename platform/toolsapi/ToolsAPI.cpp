/*
 * Supplies the typed property reads and writes of IOTAComponent on top of its two buffer-based
 * virtual operations. It also holds the single out-of-line definitions of the IInterface
 * destructor and of the BorlandIDEServices global.
 */
#include "platform/toolsapi/ToolsAPI.h"

namespace toolsapi {

// Out-of-line so the interfaces' type information lives in this library once,
// shared by the host and every loaded package.
IInterface::~IInterface() = default;

// Stays null until the host assigns it.
Ref<IBorlandIDEServices> BorlandIDEServices;

// Seeding the buffer with an int32 selects the conversion. Value is 0, and the result false, if
// the call fails or leaves another alternative in the buffer.
bool IOTAComponent::GetPropValueByName(const std::string& Name, std::int32_t& Value) {
    TPropBuffer buffer{std::int32_t{0}};
    const bool ok = GetPropValueByName(Name, buffer);
    const auto* got = std::get_if<std::int32_t>(&buffer);
    Value = ok && got ? *got : 0;
    return ok && got;
}

// The string is moved out of the local buffer rather than copied.
bool IOTAComponent::GetPropValueByName(const std::string& Name, std::string& Value) {
    TPropBuffer buffer{std::string()};
    const bool ok = GetPropValueByName(Name, buffer);
    auto* got = std::get_if<std::string>(&buffer);
    Value = ok && got ? std::move(*got) : std::string();
    return ok && got;
}

bool IOTAComponent::GetPropValueByName(const std::string& Name, bool& Value) {
    TPropBuffer buffer{false};
    const bool ok = GetPropValueByName(Name, buffer);
    const auto* got = std::get_if<bool>(&buffer);
    Value = ok && got ? *got : false;
    return ok && got;
}

bool IOTAComponent::SetPropByName(const std::string& Name, std::int32_t Value) {
    return SetPropByName(Name, TPropBuffer{Value});
}

bool IOTAComponent::SetPropByName(const std::string& Name, const std::string& Value) {
    return SetPropByName(Name, TPropBuffer{Value});
}

// Needed because a string literal would otherwise bind to the bool overload, since pointer-to-bool
// is a standard conversion and beats the user-defined conversion to std::string.
bool IOTAComponent::SetPropByName(const std::string& Name, const char* Value) {
    return SetPropByName(Name, TPropBuffer{std::string(Value)});
}

bool IOTAComponent::SetPropByName(const std::string& Name, bool Value) {
    return SetPropByName(Name, TPropBuffer{Value});
}

}  // namespace toolsapi
