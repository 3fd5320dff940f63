#pragma once
// The package speaks Windows paths ("C:\ZORV\VURIDAZa_1.bpl", "c:\zorv.txt").
// This layer maps each drive letter to a directory of the host (like an
// emulator's drive_c) and back. Every file operation of the package goes
// through it.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

class PathMapper {
public:
    // Drive letters are case-insensitive; the directory need not exist yet.
    void MapDrive(char letter, std::filesystem::path directory);
    void UnmapAll();
    std::optional<std::filesystem::path> DriveDirectory(char letter) const;
    // The drive of paths without a letter ("\VURIDAZa_msg.xml"); C by default.
    void SetCurrentDrive(char letter);
    char CurrentDrive() const;

    // "C:\a\b.xml", "c:/a/b.xml" or "\a\b.xml" -> <directory of C>/a/b.xml.
    // "." is dropped and ".." never climbs above the drive's directory. Names
    // are matched to existing entries ignoring case, as Windows does.
    // Raises EFileError naming the path for an unmapped drive or a path that
    // is not absolute (no drive and no leading separator).
    std::filesystem::path ToHost(std::string_view windows_path) const;
    // A host path inside a mapped drive -> "C:\a\b.xml"; raises EFileError otherwise.
    std::string ToWindows(const std::filesystem::path& host_path) const;

private:
    std::map<char, std::filesystem::path> drives_;  // upper-case letter -> directory
    char current_drive_ = 'C';
};

// The process's mapping; the host (or the CLI) sets it up from the installation root.
PathMapper& Paths();

// File helpers of the package, on Windows paths.
bool FileExists(std::string_view windows_path);
bool DirectoryExists(std::string_view windows_path);
// "C:\a\b.xml" -> "C:\a" (no trailing backslash), "b.xml", ".xml".
std::string ExtractFileDir(std::string_view windows_path);
std::string ExtractFileName(std::string_view windows_path);
std::string ExtractFileExt(std::string_view windows_path);

}  // namespace rtl
