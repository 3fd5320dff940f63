#pragma once
// Loads design-time packages as the IDE does: the files listed under the
// known-packages registry key, each from the table of statically linked
// packages when its file name is there, else from the module file itself
// (dlopen). Loading runs the units' initialization, then Register; unloading
// runs the finalizations (reverse order) and releases the module.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolsapi/PackageEntry.h"

namespace host {

class TPackageLoader {
  public:
    struct Package {
        std::string file;        // as registered ("C:\ZORV\VURIDAZa_1.bpl")
        std::string host_path;   // the module file; "" for a statically linked package
        void* handle = nullptr;  // dlopen handle
        const toolsapi::TPackageEntry* entry = nullptr;
        bool registered = false;  // Register ran without error
    };

    TPackageLoader() = default;
    ~TPackageLoader();  // unloads what is still loaded
    TPackageLoader(const TPackageLoader&) = delete;
    TPackageLoader& operator=(const TPackageLoader&) = delete;

    // Packages linked into the program, by file name (ignoring case).
    static void RegisterStaticPackage(std::string file_name, toolsapi::TPackageEntryFn entry);
    static void UnregisterStaticPackage(std::string_view file_name);

    // Loads every package the registry lists, in the key's value order. A
    // package that fails to load or to register is reported through OnError
    // (with its file name) and the others still load. Returns how many loaded.
    int LoadKnownPackages();
    // Loads one package by its Windows path; raises rtl::Exception naming the
    // file when it cannot be found, opened or initialized. A Register error is
    // raised too, with the package left loaded (as the IDE keeps it).
    const Package& Load(const std::string& windows_path);
    // Unloads in reverse load order.
    void UnloadAll();
    bool Unload(std::string_view file_name);

    const std::vector<Package>& Packages() const { return packages_; }
    const Package* Find(std::string_view file_name) const;

    // Observes each package's sequence ("initialization U_X", "Register", ...),
    // installed before its initialization runs.
    std::function<void(std::string_view event)> OnTrace;
    std::function<void(const std::string& message)> OnError;

  private:
    static void Trampoline(void* context, const char* event);
    void UnloadAt(std::size_t index);
    std::vector<Package> packages_;
};

}  // namespace host
