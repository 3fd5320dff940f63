// libFuzzer target: the text form reader, the writer and the streamed
// conversion to the binary form. Bad input must end in a located error; good
// input must write back to text that reads again to the same text, and the
// streamed conversion must agree with the tree.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/rtl/Errors.h"
#include "platform/vcl/FormFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    bool read = false;
    std::string via_tree;
    try {
        const vcl::FormFile file = vcl::ReadTextForm(input, "fuzz.dfm");
        read = true;
        const std::string text = vcl::WriteFormFile(file);
        const vcl::FormFile again = vcl::ReadTextForm(text, "again.dfm");
        if (vcl::WriteFormFile(again) != text)
            std::abort();
        via_tree = vcl::WriteBinaryForm(file.root, true);
        const vcl::FormFile binary = vcl::ReadBinaryForm(via_tree, "fuzz.bin");
        if (vcl::WriteTextForm(binary.root, file.line_ending) !=
            vcl::WriteTextForm(file.root, file.line_ending)) {
            std::abort();
        }
    } catch (const vcl::EFormFileError& e) {
        if (read || e.Line() < 1 || e.Column() < 1)
            std::abort();
    } catch (const rtl::EConvertError&) {
        // A name longer than the binary form holds.
        if (!read)
            std::abort();
        via_tree.clear();
    }
    try {
        const std::string streamed = vcl::ConvertTextToBinary(input, "fuzz.dfm", true);
        if (streamed != via_tree)
            std::abort();
    } catch (const vcl::EFormFileError&) {
        if (read)
            std::abort();
    } catch (const rtl::EConvertError&) {
        if (!via_tree.empty())
            std::abort();
    }
    return 0;
}
