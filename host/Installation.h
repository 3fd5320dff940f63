#pragma once
// The installation root: one directory that holds the registry file
// (HKEY_CURRENT_USER) and the directories of the mapped drives. The package
// file and its data files lie in a package directory on drive C, listed under
// the IDE's known-packages key, as an installed package is.
//
//   <root>/registry.reg            the registry, in the registry-export format
//   <root>/drive_c/ZORV/*.xml      the package's data files (C:\ZORV)
//   <root>/drive_c/ZORV/VURIDAZa_1.bpl   the package module, when one was given

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

inline constexpr const char* kPackageFileName = "VURIDAZa_1.bpl";
inline constexpr const char* kPackageDescription = "DUZEZURororud 1.4";
inline constexpr const char* kPackageDirectory = "C:\\ZORV";
inline constexpr const char* kKnownPackagesKey = "\\Software\\Borland\\Delphi\\6.0\\Known Packages";

class Installation {
public:
    explicit Installation(std::filesystem::path root) : root_(std::move(root)) {}

    // root_option when not empty, else $ZORV_ROOT, else $XDG_DATA_HOME/zorv,
    // else ~/.local/share/zorv.
    static std::filesystem::path ResolveRoot(std::string_view root_option);

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path RegistryFile() const { return root_ / "registry.reg"; }
    std::filesystem::path DriveDirectory(char letter) const;  // <root>/drive_<letter>

    // Whether the root holds an installation (it has a registry file).
    bool Exists() const;

    // Builds the installation from the bundled data directory (every *.xml of
    // it goes into the package directory) and, when given, copies the package
    // module there as VURIDAZa_1.bpl. All or nothing: it is built in a
    // temporary directory beside the root and renamed into place. Raises
    // rtl::EFileError naming the directory when the root exists and is not an
    // empty directory, or when anything fails (nothing is left behind then).
    void Create(const std::filesystem::path& data_dir,
                const std::filesystem::path& package_module = {}) const;

    // Maps drive C to <root>/drive_c (the current drive) and points
    // HKEY_CURRENT_USER at the registry file. Raises rtl::EFileError when the
    // root holds no installation.
    void Use() const;

    // Use(), creating the installation first when the root does not hold one.
    // Returns whether it was created.
    bool OpenOrCreate(const std::filesystem::path& data_dir,
                      const std::filesystem::path& package_module = {}) const;

private:
    std::filesystem::path root_;
};

}  // namespace host
