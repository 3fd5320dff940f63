/*
 * Locates, builds and activates an installation root that holds a registry file and drive
 * directories. ResolveRoot picks the root from an option or the environment. Create builds the
 * whole tree in a hidden sibling directory through Populate, then renames it into place, and
 * removes that directory on any failure. Use points the process-wide path mapper and registry at
 * the root. OpenOrCreate chains the two and tolerates a concurrent creator. Every step judges
 * "installed" the same way, by Exists: registry.reg is a regular file.
 */
#include "host/Installation.h"

#include <fmt/format.h>

#include <cctype>
#include <cstdlib>
#include <random>
#include <system_error>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/RegistryDocument.h"

namespace fs = std::filesystem;

namespace host {

namespace {

// An unset variable and an empty one both come back as an empty string, so ResolveRoot treats them
// alike.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool IsEmptyDirectory(const fs::path& dir) {
    std::error_code error;
    // Any filesystem error yields false instead of throwing; a missing path is also false.
    return fs::is_directory(dir, error) && fs::is_empty(dir, error) && !error;
}

// The package directory below a drive directory: "C:\ZORV" -> <drive>/ZORV.
fs::path PackageDirectoryIn(const fs::path& drive_c) {
    // substr(3) drops the three-character drive prefix, so "C:\\ZORV" becomes "ZORV" below the
    // given drive directory.
    return drive_c / std::string(kPackageDirectory).substr(3);
}

void Populate(const fs::path& staging, const fs::path& data_dir, const fs::path& package_module) {
    const fs::path package_dir = PackageDirectoryIn(staging / "drive_c");
    fs::create_directories(package_dir);
    // Only regular files whose extension is exactly ".xml" are copied; the comparison is
    // case-sensitive, so ".XML" is skipped. copy_file throws if the target exists, and any such
    // error reaches Create's catch.
    for (const auto& entry : fs::directory_iterator(data_dir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml")
            continue;
        fs::copy_file(entry.path(), package_dir / entry.path().filename());
    }
    if (!package_module.empty())
        fs::copy_file(package_module, package_dir / kPackageFileName);

    rtl::RegistryDocument registry;
    rtl::RegistryData description;
    description.type = rtl::RegistryData::Type::String;
    description.text = kPackageDescription;
    // The key is HKEY_CURRENT_USER followed by kKnownPackagesKey, which starts with a backslash.
    // The value name is the package file's full drive-C path and its data is the description.
    registry.SetValue(std::string("HKEY_CURRENT_USER") + kKnownPackagesKey,
                      std::string(kPackageDirectory) + "\\" + kPackageFileName, description);
    // The file Exists checks is written inside the staging directory, so it only becomes visible
    // with the rename.
    rtl::WriteFileAtomic(staging / "registry.reg", registry.Serialize());
}

}  // namespace

// An empty option counts as absent; with no option, ZORV_ROOT, XDG_DATA_HOME or HOME, this throws.
fs::path Installation::ResolveRoot(std::string_view root_option) {
    if (!root_option.empty())
        return fs::path(root_option);
    if (const std::string root = Env("ZORV_ROOT"); !root.empty())
        return root;
    if (const std::string data = Env("XDG_DATA_HOME"); !data.empty())
        return fs::path(data) / "zorv";
    const std::string home = Env("HOME");
    if (home.empty())
        throw rtl::EFileError("No installation root: give --root, or set ZORV_ROOT or HOME");
    return fs::path(home) / ".local" / "share" / "zorv";
}

fs::path Installation::DriveDirectory(char letter) const {
    // The cast to unsigned char keeps tolower defined for any char; 'C' gives drive_c.
    return root_ / fmt::format("drive_{}",
                               static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
}

bool Installation::Exists() const {
    std::error_code error;
    return fs::is_regular_file(RegistryFile(), error);
}

void Installation::Create(const fs::path& data_dir, const fs::path& package_module) const {
    std::error_code error;
    if (fs::exists(root_, error) && !IsEmptyDirectory(root_))
        throw rtl::EFileError(fmt::format(
            "{}: cannot create an installation there: it exists and is not empty", root_.string()));
    if (!fs::is_directory(data_dir, error))
        throw rtl::EFileError(
            fmt::format("{}: the bundled data directory is missing", data_dir.string()));

    // A trailing separator leaves no filename: for "/data/zorv/", parent becomes "/data" and name
    // becomes "zorv", just as for "/data/zorv".
    const fs::path target = fs::absolute(root_).lexically_normal();
    const fs::path parent =
        target.has_filename() ? target.parent_path() : target.parent_path().parent_path();
    const std::string name =
        (target.has_filename() ? target : target.parent_path()).filename().string();
    std::random_device random;
    // The random value is printed as eight hex digits, for example ".zorv.0000002a.creating"; the
    // leading dot keeps it hidden beside the target.
    const fs::path staging = parent / fmt::format(".{}.{:08x}.creating", name, random());
    try {
        fs::create_directories(parent);
        fs::create_directory(staging);
        Populate(staging, data_dir, package_module);
        // An empty directory at the root is replaced; a non-empty one makes this fail.
        fs::rename(staging, parent / name);
    } catch (const std::exception& e) {
        // The error_code overload keeps cleanup from throwing over the original failure.
        fs::remove_all(staging, error);
        const std::string reason = dynamic_cast<const rtl::Exception*>(&e)
                                       ? static_cast<const rtl::Exception&>(e).Message()
                                       : std::string(e.what());
        // Every failure leaves as rtl::EFileError naming the root; OpenOrCreate catches exactly
        // that type.
        throw rtl::EFileError(
            fmt::format("{}: cannot create the installation: {}", root_.string(), reason));
    }
}

void Installation::Use() const {
    if (!Exists())
        throw rtl::EFileError(fmt::format("{}: not a zorv installation (no {})", root_.string(),
                                          RegistryFile().filename().string()));
    rtl::PathMapper& paths = rtl::Paths();
    // Existing drive mappings are cleared first, so drive C is the only mapping afterwards.
    paths.UnmapAll();
    paths.MapDrive('C', DriveDirectory('C'));
    paths.SetCurrentDrive('C');
    // Made absolute so a later change of working directory does not move the registry file.
    rtl::SetRegistryFile(fs::absolute(RegistryFile()));
}

bool Installation::OpenOrCreate(const fs::path& data_dir, const fs::path& package_module) const {
    bool created = false;
    if (!Exists()) {
        try {
            Create(data_dir, package_module);
            created = true;
        } catch (const rtl::EFileError&) {
            // Another process may have created it at the same moment.
            if (!Exists())
                throw;
        }
    }
    Use();
    return created;
}

}  // namespace host
