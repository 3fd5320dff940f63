/*
 * Loads and unloads design-time packages, keeping them in packages_ in load order. Load gets a
 * package's entry from a process-wide table of statically linked packages or from the entry symbol
 * of a dlopen'ed module. It then checks the ABI version, installs tracing, and runs Initialize and
 * then Register; UnloadAt undoes this with Finalize, clearing the trace and dlclose.
 * LoadKnownPackages runs Load over the registry's list and turns exceptions into OnError reports.
 * Packages are matched by bare file name, ignoring case and directory.
 */
#include "host/PackageLoader.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <map>

#include "host/Installation.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Text.h"

namespace host {

namespace {

// A function-local static is built on first use, so packages can register from other static
// initializers whatever their order.
std::map<std::string, toolsapi::TPackageEntryFn>& StaticPackages() {
    static std::map<std::string, toolsapi::TPackageEntryFn> table;  // upper-cased file names
    return table;
}

}  // namespace

TPackageLoader::~TPackageLoader() {
    UnloadAll();
}

void TPackageLoader::RegisterStaticPackage(std::string file_name, toolsapi::TPackageEntryFn entry) {
    StaticPackages()[rtl::AnsiUpperCase(file_name)] = entry;
}

void TPackageLoader::UnregisterStaticPackage(std::string_view file_name) {
    StaticPackages().erase(rtl::AnsiUpperCase(file_name));
}

// Each package gets this loader as its context; the loader cannot be copied, so the pointer stays
// valid until UnloadAt clears the trace.
void TPackageLoader::Trampoline(void* context, const char* event) {
    auto* self = static_cast<TPackageLoader*>(context);
    if (self->OnTrace)
        self->OnTrace(event);
}

// Only the file-name part is compared, ignoring case, so "C:\A\X.bpl" and "d:\b\x.BPL" match.
const TPackageLoader::Package* TPackageLoader::Find(std::string_view file_name) const {
    for (const Package& p : packages_) {
        if (rtl::AnsiSameText(rtl::ExtractFileName(p.file), rtl::ExtractFileName(file_name)))
            return &p;
    }
    return nullptr;
}

int TPackageLoader::LoadKnownPackages() {
    std::vector<std::string> files;
    {
        rtl::TRegistry registry;
        registry.RootKey = rtl::HKEY_CURRENT_USER;
        // The registry object lives only in this block, so the key is closed before any package
        // code runs; without the key nothing loads and 0 is returned.
        if (registry.OpenKey(kKnownPackagesKey, false))
            files = registry.GetValueNames();
    }
    int loaded = 0;
    for (const std::string& file : files) {
        // Empty value names and names already loaded are skipped, so a duplicate loads once.
        if (file.empty() || Find(file))
            continue;
        try {
            Load(file);
            ++loaded;
        } catch (const rtl::EAbort&) {
            ++loaded;
        } catch (const std::exception& error) {
            // A package whose Register failed is already in packages_, which is how Find tells it
            // apart from one that never loaded.
            if (Find(file))
                ++loaded;  // loaded; only its Register failed
            if (OnError)
                OnError(error.what());
        }
    }
    return loaded;
}

const TPackageLoader::Package& TPackageLoader::Load(const std::string& windows_path) {
    if (const Package* existing = Find(windows_path))
        return *existing;
    Package package;
    package.file = windows_path;
    const std::string name = rtl::ExtractFileName(windows_path);
    auto it = StaticPackages().find(rtl::AnsiUpperCase(name));
    // A static package has no module, so handle stays null and the dlclose calls below are
    // skipped.
    if (it != StaticPackages().end()) {
        package.entry = it->second();
    } else {
        package.host_path = rtl::Paths().ToHost(windows_path).string();
        package.handle = dlopen(package.host_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!package.handle) {
            const char* why = dlerror();
            throw rtl::Exception(fmt::format("Can't load package {}.\n{}", windows_path,
                                             why ? why : "unknown error"));
        }
        auto fn = reinterpret_cast<toolsapi::TPackageEntryFn>(
            dlsym(package.handle, toolsapi::kPackageEntrySymbol));
        package.entry = fn ? fn() : nullptr;
        if (!package.entry) {
            dlclose(package.handle);
            throw rtl::Exception(fmt::format(
                "Can't load package {}.\nIt is not a design-time package.", windows_path));
        }
    }
    if (package.entry->AbiVersion != toolsapi::kPackageAbiVersion) {
        if (package.handle)
            dlclose(package.handle);
        throw rtl::Exception(
            fmt::format("Can't load package {}.\nIt was built for another version.", windows_path));
    }
    if (package.entry->SetTrace)
        package.entry->SetTrace(&Trampoline, this);
    // If Initialize fails, the trace is detached and the module closed before rethrowing, so the
    // package is not recorded.
    try {
        package.entry->Initialize();
    } catch (...) {
        if (package.entry->SetTrace)
            package.entry->SetTrace(nullptr, nullptr);
        if (package.handle)
            dlclose(package.handle);
        throw;
    }
    // It is added before Register runs, so a Register exception leaves it loaded with registered
    // still false.
    packages_.push_back(package);
    Package& loaded = packages_.back();
    loaded.entry->Register();
    loaded.registered = true;
    return loaded;
}

void TPackageLoader::UnloadAt(std::size_t index) {
    // The package is copied and removed before Finalize, so while it finalizes it no longer shows
    // in Packages or Find.
    Package package = packages_[index];
    packages_.erase(packages_.begin() + static_cast<std::ptrdiff_t>(index));
    try {
        package.entry->Finalize();
    } catch (...) {
        // Unloading never reports an error.
    }
    if (package.entry->SetTrace)
        package.entry->SetTrace(nullptr, nullptr);
    if (package.handle)
        dlclose(package.handle);
}

bool TPackageLoader::Unload(std::string_view file_name) {
    for (std::size_t i = 0; i < packages_.size(); ++i) {
        if (rtl::AnsiSameText(rtl::ExtractFileName(packages_[i].file),
                              rtl::ExtractFileName(file_name))) {
            UnloadAt(i);
            return true;
        }
    }
    return false;
}

void TPackageLoader::UnloadAll() {
    // Taking the last element each time gives reverse load order.
    while (!packages_.empty())
        UnloadAt(packages_.size() - 1);
}

}  // namespace host
