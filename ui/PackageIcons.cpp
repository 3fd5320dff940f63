/*
 * Decodes the embedded PNG files into two fixed-size sets, menu glyphs and palette images. The
 * folder prefix of each name picks the set, and the two-digit number in the name picks the slot.
 * The sets are handed out by index or loaded whole into image lists.
 */
#include "ui/PackageIcons.h"

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/rtl/Errors.h"
#include "platform/vcl/PngImage.h"
#include "ui/EmbeddedFiles.h"

namespace zorv_embed {
extern const TEmbeddedFileTable kPackageIcons;
}

namespace zorv_icons {

namespace {

struct TIconSets {
    std::array<vcl::TImage, kMenuIconCount> menu;
    std::array<vcl::TImage, kPaletteIconCount> palette;
};

// The index an icon's file name carries ("07" of "menu/07-align-palette-hidden.png"),
// or -1 when the name is not of the folder.
int IndexIn(std::string_view name, std::string_view folder) {
    // The name needs at least two digits, a dash and one more character after the folder;
    // "palette/14-x.png" gives 14.
    if (name.size() < folder.size() + 4 || name.substr(0, folder.size()) != folder)
        return -1;
    const std::string_view digits = name.substr(folder.size(), 2);
    if (digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9' ||
        name[folder.size() + 2] != '-')
        return -1;
    return (digits[0] - '0') * 10 + (digits[1] - '0');
}

template <std::size_t N>
void Decode(const zorv_embed::TEmbeddedFile& file, std::string_view folder, int size,
            std::array<vcl::TImage, N>& set) {
    const int index = IndexIn(file.name, folder);
    if (index < 0)
        return;
    // An index past the set's length or a slot that is already filled raises, so two files with
    // the same number in one folder make the first call to Sets() fail.
    if (index >= static_cast<int>(N) || !set[static_cast<std::size_t>(index)].Empty())
        throw rtl::Exception(fmt::format("{}: no place for this icon in its set", file.name));
    vcl::TImage image = vcl::ReadPng(file.bytes, file.size, file.name);
    // For example, a 16 x 16 file under "palette/" raises, since palette images must be 24 x 24.
    if (image.Width != size || image.Height != size)
        throw rtl::Exception(fmt::format("{}: {} x {} pixels, expected {} x {}", file.name,
                                         image.Width, image.Height, size, size));
    set[static_cast<std::size_t>(index)] = std::move(image);
}

// The built-in files are decoded once, on first use.
const TIconSets& Sets() {
    static const TIconSets sets = [] {
        TIconSets s;
        const zorv_embed::TEmbeddedFileTable& table = zorv_embed::kPackageIcons;
        for (std::size_t i = 0; i < table.count; ++i) {
            if (!table.items[i].name)
                continue;
            // Each file is tried against both folders; the prefixes differ, so a file lands in at
            // most one set, and files in other folders are ignored.
            Decode(table.items[i], "menu/", 16, s.menu);
            Decode(table.items[i], "palette/", 24, s.palette);
        }
        return s;
    }();
    return sets;
}

void Load(vcl::TImageList& list, int size, int count, vcl::TImage (*icon)(int)) {
    list.SetSize(size, size);
    list.Clear();
    // Every index from 0 to count - 1 is added in order, including slots that no file filled.
    for (int i = 0; i < count; ++i)
        list.Add(icon(i));
}

}  // namespace

vcl::TImage MenuIcon(int index) {
    if (index < 0 || index >= kMenuIconCount)
        return {};
    return Sets().menu[static_cast<std::size_t>(index)];
}

vcl::TImage PaletteIcon(int index) {
    if (index < 0 || index >= kPaletteIconCount)
        return {};
    return Sets().palette[static_cast<std::size_t>(index)];
}

void LoadMenuIcons(vcl::TImageList& list) {
    Load(list, 16, kMenuIconCount, MenuIcon);
}

void LoadPaletteIcons(vcl::TImageList& list) {
    Load(list, 24, kPaletteIconCount, PaletteIcon);
}

}  // namespace zorv_icons
