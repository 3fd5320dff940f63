// libFuzzer target: the binary form reader and writer. Bad input must end in
// a located error; what was read must write back to bytes that read again to
// the same bytes, and must convert to the text form without a crash.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/rtl/Errors.h"
#include "platform/vcl/FormFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    vcl::FormFile file;
    try {
        file = vcl::ReadBinaryForm(input, "fuzz.dfm");
    } catch (const vcl::EFormFileError& e) {
        if (e.Offset() < 0 || e.Offset() > static_cast<std::int64_t>(size))
            std::abort();
        return 0;
    }
    const std::string binary = vcl::WriteBinaryForm(file.root, file.resource_header);
    const vcl::FormFile again = vcl::ReadBinaryForm(binary, "again.dfm");
    if (vcl::WriteBinaryForm(again.root, again.resource_header) != binary)
        std::abort();
    try {
        const std::string text = vcl::WriteTextForm(file.root);
        // Names from a binary file may hold bytes that no text form allows;
        // reading the text back may fail then, but only with a located error.
        vcl::ReadTextForm(text, "fuzz.txt");
    } catch (const vcl::EFormFileError&) {
    } catch (const rtl::EConvertError&) {
        // A float that is not a number has no text form.
    }
    return 0;
}
