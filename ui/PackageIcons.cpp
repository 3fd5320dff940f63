#include "ui/PackageIcons.h"

#include <cstddef>
#include <cstdint>

namespace zorv_icons {

namespace {

std::uint32_t Colour(int index) {
    const auto i = static_cast<std::uint32_t>(index);
    return 0xFF000000u | (((i * 53u + 40u) & 0xFFu) << 16) | (((i * 97u + 80u) & 0xFFu) << 8) |
           ((i * 31u + 120u) & 0xFFu);
}

// A framed square of one colour per index, until the drawn artwork is in.
vcl::TImage Square(int size, int index) {
    vcl::TImage image;
    image.Width = size;
    image.Height = size;
    image.Pixels.assign(static_cast<std::size_t>(size * size), Colour(index));
    for (int k = 0; k < size; ++k) {
        image.Pixels[static_cast<std::size_t>(k)] = 0xFF202020u;
        image.Pixels[static_cast<std::size_t>((size - 1) * size + k)] = 0xFF202020u;
        image.Pixels[static_cast<std::size_t>(k * size)] = 0xFF202020u;
        image.Pixels[static_cast<std::size_t>(k * size + size - 1)] = 0xFF202020u;
    }
    return image;
}

void Load(vcl::TImageList& list, int size, int count, vcl::TImage (*icon)(int)) {
    list.SetSize(size, size);
    list.Clear();
    for (int i = 0; i < count; ++i)
        list.Add(icon(i));
}

}  // namespace

vcl::TImage MenuIcon(int index) {
    if (index < 0 || index >= kMenuIconCount)
        return {};
    return Square(16, index);
}

vcl::TImage PaletteIcon(int index) {
    if (index < 0 || index >= kPaletteIconCount)
        return {};
    return Square(24, index + 100);
}

void LoadMenuIcons(vcl::TImageList& list) { Load(list, 16, kMenuIconCount, MenuIcon); }

void LoadPaletteIcons(vcl::TImageList& list) { Load(list, 24, kPaletteIconCount, PaletteIcon); }

}  // namespace zorv_icons
