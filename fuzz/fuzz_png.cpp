// PNG decoder: any bytes either decode to a whole image of the size they
// claim, or raise the platform's error naming the source.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/Errors.h"
#include "platform/vcl/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vcl::TImage image;
    try {
        image = vcl::ReadPng(data, size, "fuzz.png");
    } catch (const rtl::Exception&) {
        return 0;
    }
    if (image.Width <= 0 || image.Height <= 0 || image.Width > vcl::kPngMaxSide ||
        image.Height > vcl::kPngMaxSide ||
        image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height)
        std::abort();
    return 0;
}
