// Registry-export reader: any bytes either parse or raise EFileError; what
// parses writes back to text that reads the same and writes back unchanged,
// and changing one value leaves the others as they were.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/Errors.h"
#include "platform/rtl/RegistryDocument.h"
#include "platform/rtl/Text.h"

namespace {

void Check(bool condition, int line) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_registry.cpp:%d: check failed\n", line);
    std::abort();
}
#define CHECK(condition) Check((condition), __LINE__)

bool Same(const std::optional<rtl::RegistryData>& a, const std::optional<rtl::RegistryData>& b) {
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    return a->type == b->type && a->text == b->text && a->dword == b->dword &&
           a->hex_kind == b->hex_kind && a->bytes == b->bytes && a->raw == b->raw;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    rtl::RegistryDocument doc;
    try {
        doc = rtl::RegistryDocument::Parse(bytes, "fuzz.reg");
    } catch (const rtl::EFileError&) {
        return 0;
    }
    const std::string key = "HKEY_CURRENT_USER\\Software\\Zorv";
    const std::string written = doc.Serialize();
    // Text that decodes without loss is written back byte for byte.
    if (doc.encoding() == rtl::RegistryDocument::Encoding::Utf8 ||
        doc.encoding() == rtl::RegistryDocument::Encoding::Ansi)
        CHECK(written == bytes);
    const rtl::RegistryDocument again = rtl::RegistryDocument::Parse(written, "again.reg");
    CHECK(again.Serialize() == written);
    for (const std::string& name : doc.ValueNames(key))
        CHECK(Same(doc.Value(key, name), again.Value(key, name)));

    // Changing a value and writing keeps every other value as it was.
    rtl::RegistryData text;
    text.type = rtl::RegistryData::Type::String;
    text.text = "a \"quoted\" \\ value";
    doc.SetValue(key, "Fuzz", text);
    doc.CreateKey(key + "\\Child");
    const rtl::RegistryDocument changed =
        rtl::RegistryDocument::Parse(doc.Serialize(), "changed.reg");
    CHECK(Same(changed.Value(key, "Fuzz"), text));
    for (const std::string& name : again.ValueNames(key))
        if (!rtl::AnsiSameText(name, "Fuzz"))
            CHECK(Same(changed.Value(key, name), again.Value(key, name)));
    return 0;
}
