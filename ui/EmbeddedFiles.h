#pragma once
// Files built into the binary by zorv_embed_files (ui/EmbedLayouts.cmake):
// each is named by its path under the folder it was taken from.

#include <cstddef>

namespace zorv_embed {

struct TEmbeddedFile {
    const char* name;  // "menu/07-align-palette-hidden.png"
    const unsigned char* bytes;
    std::size_t size;
};

struct TEmbeddedFileTable {
    const TEmbeddedFile* items;
    std::size_t count;
};

}  // namespace zorv_embed
