#pragma once
// Whole-file reads and crash-safe writes on host paths.

#include <filesystem>
#include <string>
#include <string_view>

namespace rtl {

// The file's bytes; raises EFileError naming the file when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);

// Writes to a temporary file beside the target, flushes it, then renames it
// over the target, so a crash leaves either the old or the new file, never a
// half-written one. Raises EFileError naming the file on failure.
void WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes);

}  // namespace rtl
