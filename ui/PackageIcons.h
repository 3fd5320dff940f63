#pragma once
// The package's own artwork: the menu's glyphs (16 x 16) and the alignment
// palette's button images (24 x 24), built into the binary and loaded into
// image lists by index.

#include "platform/vcl/ImgList.h"

namespace zorv_icons {

inline constexpr int kMenuIconCount = 13;     // 16 x 16
inline constexpr int kPaletteIconCount = 16;  // 24 x 24

// Image `index` of each set; an empty image for an index out of range.
vcl::TImage MenuIcon(int index);
vcl::TImage PaletteIcon(int index);

// Clears the list, sets its size and adds the whole set in index order.
void LoadMenuIcons(vcl::TImageList& list);
void LoadPaletteIcons(vcl::TImageList& list);

}  // namespace zorv_icons
