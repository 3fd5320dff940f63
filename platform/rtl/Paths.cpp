/*
 * Translates the package's Windows paths to host paths through a table of drive letters, and back.
 * ToHost picks the drive, splits at either slash, folds "." and "..", then descends from the
 * mapped directory, matching each name to an existing entry regardless of case. ToWindows finds
 * the mapped directory that most deeply contains a normalized host path and rebuilds a backslash
 * path from the rest.
 */
#include "platform/rtl/Paths.h"

#include <fmt/format.h>

#include <cctype>
#include <system_error>
#include <vector>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"

namespace fs = std::filesystem;

namespace rtl {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Upper-cases the letter so 'c' and 'C' share one map key; anything that is not alphabetic raises
// EFileError.
char DriveKey(char letter) {
    const unsigned char c = static_cast<unsigned char>(letter);
    if (!std::isalpha(c))
        throw EFileError(fmt::format("'{}' is not a drive letter", letter));
    return static_cast<char>(std::toupper(c));
}

fs::path Normalized(const fs::path& directory) {
    // absolute() resolves against the process's working directory; lexically_normal folds "." and
    // ".." without touching the disk but keeps a trailing slash as an empty last name.
    fs::path result = fs::absolute(directory).lexically_normal();
    // "dir/" and "dir" must compare equal when mapping back.
    if (!result.has_filename() && result.has_parent_path() && result != result.root_path())
        result = result.parent_path();
    return result;
}

// Windows names are case-insensitive, the host's are not: an existing entry
// spelled in another case is the one the package means.
fs::path ResolveComponent(const fs::path& parent, const std::string& name) {
    // An exact hit skips the listing, and a missing or non-directory parent also keeps the exact
    // spelling, so paths of files not yet created still map.
    const fs::path exact = parent / name;
    std::error_code error;
    if (fs::exists(exact, error))
        return exact;
    if (!fs::is_directory(parent, error))
        return exact;
    fs::path found;
    // A parent that cannot be opened gives an empty listing, so the exact spelling is returned.
    for (const auto& entry : fs::directory_iterator(parent, error)) {
        const std::string candidate = entry.path().filename().string();
        // The smallest matching name, so the choice does not depend on directory order.
        if (AnsiSameText(candidate, name) &&
            (found.empty() || candidate < found.filename().string()))
            found = entry.path();
    }
    return found.empty() ? exact : found;
}

// Index of the last separator (or of the last ':' when colon_too), npos when there is none; for
// example, "C:\a\b.xml" gives 4.
std::size_t LastDelimiter(std::string_view path, bool colon_too) {
    for (std::size_t i = path.size(); i > 0; --i) {
        const char c = path[i - 1];
        if (IsSeparator(c) || (colon_too && c == ':'))
            return i - 1;
    }
    return std::string_view::npos;
}

}  // namespace

void PathMapper::MapDrive(char letter, fs::path directory) {
    drives_[DriveKey(letter)] = Normalized(directory);
}

void PathMapper::UnmapAll() {
    drives_.clear();
}

std::optional<fs::path> PathMapper::DriveDirectory(char letter) const {
    const unsigned char c = static_cast<unsigned char>(letter);
    if (!std::isalpha(c))
        return std::nullopt;
    const auto it = drives_.find(static_cast<char>(std::toupper(c)));
    if (it == drives_.end())
        return std::nullopt;
    return it->second;
}

void PathMapper::SetCurrentDrive(char letter) {
    current_drive_ = DriveKey(letter);
}

char PathMapper::CurrentDrive() const {
    return current_drive_;
}

fs::path PathMapper::ToHost(std::string_view windows_path) const {
    if (windows_path.find('\0') != std::string_view::npos)
        throw EFileError(fmt::format("Invalid path '{}': it contains a NUL character",
                                     std::string(windows_path.substr(0, windows_path.find('\0')))));
    char drive = current_drive_;
    std::string_view rest = windows_path;
    // A letter followed by ':' selects that drive and drops the prefix, so "d:\x" and "D:x" both
    // look up D; otherwise the path must start with a separator and uses the current drive.
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        drive = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        rest.remove_prefix(2);
        // "C:file" is relative to the drive's current directory, which is always its root here.
    } else if (rest.empty() || !IsSeparator(rest[0])) {
        throw EFileError(fmt::format("'{}' is not an absolute path", windows_path));
    }
    const auto it = drives_.find(drive);
    if (it == drives_.end())
        throw EFileError(
            fmt::format("Drive {}: of '{}' is not mapped to a directory", drive, windows_path));

    std::vector<std::string> parts;
    std::size_t start = 0;
    // The loop runs once more when start equals the size, so a trailing empty part is seen and
    // skipped; for example, "\a\.\b\..\c" leaves the parts a and c.
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        const std::string_view part = rest.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();  // never above the drive's root
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    // Each part is resolved against the path built so far, so case matching happens one directory
    // at a time.
    fs::path result = it->second;
    for (const auto& part : parts)
        result = ResolveComponent(result, part);
    return result;
}

std::string PathMapper::ToWindows(const fs::path& host_path) const {
    const fs::path target = Normalized(host_path);
    const std::pair<const char, fs::path>* best = nullptr;
    std::size_t best_depth = 0;
    for (const auto& drive : drives_) {
        const fs::path relative = target.lexically_relative(drive.second);
        if (relative.empty() || *relative.begin() == "..")
            continue;
        // depth counts the path elements of the drive directory; for example, /srv/c has three
        // (the root plus two names).
        const auto depth =
            static_cast<std::size_t>(std::distance(drive.second.begin(), drive.second.end()));
        // With nested drive directories the innermost one names the file.
        if (best == nullptr || depth > best_depth) {
            best = &drive;
            best_depth = depth;
        }
    }
    if (best == nullptr)
        throw EFileError(fmt::format("'{}' is not inside a mapped drive", host_path.string()));
    // A path equal to the drive directory has "." as its relative part, which is skipped, so it
    // maps to "C:\".
    std::string result{best->first, ':', '\\'};
    const fs::path relative = target.lexically_relative(best->second);
    bool first = true;
    for (const auto& part : relative) {
        if (part == ".")
            continue;
        if (!first)
            result += '\\';
        result += part.string();
        first = false;
    }
    return result;
}

PathMapper& Paths() {
    static PathMapper mapper;
    return mapper;
}

// Any EFileError from mapping, such as an unmapped drive or a relative path, reads as "no such
// file".
bool FileExists(std::string_view windows_path) {
    try {
        std::error_code error;
        return fs::is_regular_file(Paths().ToHost(windows_path), error);
    } catch (const EFileError&) {
        return false;  // an unmapped drive holds no files
    }
}

bool DirectoryExists(std::string_view windows_path) {
    try {
        std::error_code error;
        return fs::is_directory(Paths().ToHost(windows_path), error);
    } catch (const EFileError&) {
        return false;
    }
}

std::string ExtractFileDir(std::string_view windows_path) {
    // For "C:\b.xml" the separator at 2 follows ':', so the root "C:\" stays; "C:\a\b.xml" splits
    // at 4 and gives "C:\a"; in "C:b" the colon at 1 gives "C:".
    std::size_t i = LastDelimiter(windows_path, true);
    if (i == std::string_view::npos)
        return {};
    // Keep the separator of a root ("C:\b.xml" -> "C:\"), drop any other.
    if (i > 0 && IsSeparator(windows_path[i]) && !IsSeparator(windows_path[i - 1]) &&
        windows_path[i - 1] != ':')
        return std::string(windows_path.substr(0, i));
    return std::string(windows_path.substr(0, i + 1));
}

std::string ExtractFileName(std::string_view windows_path) {
    const std::size_t i = LastDelimiter(windows_path, true);
    return std::string(i == std::string_view::npos ? windows_path : windows_path.substr(i + 1));
}

std::string ExtractFileExt(std::string_view windows_path) {
    const std::string name = ExtractFileName(windows_path);
    const std::size_t dot = name.rfind('.');
    // The extension includes the dot; a name without a dot gives "", and "a.tar.gz" gives ".gz".
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace rtl
