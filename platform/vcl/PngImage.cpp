#include "platform/vcl/PngImage.h"

#include <fmt/format.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/rtl/Errors.h"

namespace vcl {

namespace {

// Owns libpng's read state: freed on every path, including errors.
class ImageReader {
  public:
    ImageReader() {
        image_.version = PNG_IMAGE_VERSION;
        image_.opaque = nullptr;
    }
    ~ImageReader() { png_image_free(&image_); }
    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;
    png_image& Get() { return image_; }

  private:
    png_image image_{};
};

[[noreturn]] void Fail(std::string_view source, std::string_view why) {
    throw rtl::Exception(fmt::format("{}: not a valid PNG image ({})", source, why));
}

}  // namespace

TImage ReadPng(const unsigned char* data, std::size_t size, std::string_view source) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
        Fail(source, "no PNG signature");
    ImageReader reader;
    png_image& image = reader.Get();
    // The simplified reader keeps libpng's longjmp inside the library; a
    // failure comes back as a zero result with the reason in image.message.
    if (!png_image_begin_read_from_memory(&image, data, size))
        Fail(source, image.message);
    // 16-bit samples without gamma information are taken as sRGB, as viewers
    // show them, not as linear light (libpng's default would lighten them).
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (image.width == 0 || image.height == 0 || image.width > kPngMaxSide ||
        image.height > kPngMaxSide)
        Fail(source, fmt::format("{} x {} pixels is out of range", image.width, image.height));
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        Fail(source, image.message);

    TImage out;
    out.Width = static_cast<int>(image.width);
    out.Height = static_cast<int>(image.height);
    out.Pixels.resize(static_cast<std::size_t>(out.Width) * static_cast<std::size_t>(out.Height));
    for (std::size_t i = 0; i < out.Pixels.size(); ++i) {
        const png_byte* p = &rgba[i * 4];
        out.Pixels[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
                        (std::uint32_t{p[1]} << 8) | std::uint32_t{p[2]};
    }
    return out;
}

TImage ReadPng(std::string_view bytes, std::string_view source) {
    return ReadPng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), source);
}

}  // namespace vcl
