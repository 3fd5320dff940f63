/*
 * Drives the package's lifetime for a host: the exported entry table routes the host's initialize,
 * register, finalize and trace calls to InitializeUnits, RegisterPackage, FinalizeUnits and
 * SetTraceHook. Units run their initialization sections in list order. g_initialized counts how
 * many have finished, so FinalizeUnits undoes exactly that prefix in reverse. Each step first
 * reports an event string to the optional trace hook.
 */
#include "package/VURIDAZa_1.h"

#include <string>

#include "package/U_ZORV_Reg.h"
#include "services/U_ZORV_Func.h"
#include "ui/U_ZORV_Msg.h"

namespace VURIDAZa_1 {

namespace {

// A function-local static, so the hook exists at the first Emit or SetTraceHook whatever order
// other files' statics are initialized in.
TTraceHook& Trace() {
    static TTraceHook hook;
    return hook;
}

void Emit(const std::string& event) {
    if (Trace())
        Trace()(event);
}

// How many units of Units() have run their initialization.
std::size_t g_initialized = 0;

// The host's C callback and its opaque context live in globals because the hook lambda below
// captures nothing.
toolsapi::TPackageTraceFn g_entry_trace = nullptr;
void* g_entry_trace_context = nullptr;

void EntryInitialize() {
    InitializeUnits();
}
void EntryRegister() {
    RegisterPackage();
}
void EntryFinalize() {
    FinalizeUnits();
}
void EntrySetTrace(toolsapi::TPackageTraceFn trace, void* context) {
    g_entry_trace = trace;
    g_entry_trace_context = context;
    if (!trace) {
        SetTraceHook({});
        return;
    }
    // The lambda copies the view into a std::string so the C callback receives a NUL-terminated
    // pointer.
    SetTraceHook([](std::string_view event) {
        if (g_entry_trace)
            g_entry_trace(g_entry_trace_context, std::string(event).c_str());
    });
}

// Built once from the Entry wrappers; PackageEntry hands out a pointer to this same table.
const toolsapi::TPackageEntry kEntry{
    toolsapi::kPackageAbiVersion,
    kPackageName,
    kPackageFileName,
    kPackageDescription,
    &EntryInitialize,
    &EntryRegister,
    &EntryFinalize,
    &EntrySetTrace,
};

}  // namespace

const std::vector<TUnitEntry>& Units() {
    // Only U_ZORV_Msg, U_ZORV_Func and U_ZORV_Reg do work in these sections; the others
    // are listed so the order stays the one the package was built with.
    static const std::vector<TUnitEntry> units{
        {"U_ZORV_Resource", nullptr, nullptr},
        {"U_Funcoes_IOTA", nullptr, nullptr},
        {"U_ZORV_Tpl_Modal", nullptr, nullptr},
        {"U_ZORV_Msg", &U_ZORV_Msg::Initialization, &U_ZORV_Msg::Finalization},
        {"U_ZORV_Func", &U_ZORV_Func::Initialization, &U_ZORV_Func::Finalization},
        {"U_ZORV_Notifier", nullptr, nullptr},
        {"U_ZORV_Config", nullptr, nullptr},
        {"U_ZORV_Mod_Comps", nullptr, nullptr},
        {"U_ZORV_Ren_Comps", nullptr, nullptr},
        {"U_ZORV_Resource_Editor", nullptr, nullptr},
        {"U_ZORV_Sel_Foco", nullptr, nullptr},
        {"U_ZORV_Find_CS", nullptr, nullptr},
        {"U_ZORV_CodeSnippets", nullptr, nullptr},
        {"U_ZORV_TabOrder", nullptr, nullptr},
        {"U_ZORV_Perf_Layout", nullptr, nullptr},
        {"U_ZORV_Align", nullptr, nullptr},
        {"U_ZORV_Cust_Menu", nullptr, nullptr},
        {"U_ZORV_List_Comp", nullptr, nullptr},
        {"U_ZORV_About", nullptr, nullptr},
        {"U_ZORV_Reg", &U_ZORV_Reg::Initialization, &U_ZORV_Reg::Finalization},
    };
    return units;
}

void SetTraceHook(TTraceHook hook) {
    Trace() = std::move(hook);
}

bool UnitsInitialized() {
    return g_initialized > 0;
}

void InitializeUnits() {
    if (g_initialized > 0)
        return;  // a package is initialized once per load
    const auto& units = Units();
    try {
        for (const TUnitEntry& unit : units) {
            Emit(std::string("initialization ") + unit.Name);
            if (unit.Initialization)
                unit.Initialization();
            // Counted only after the section returns, so a unit whose initialization throws is not
            // finalized.
            ++g_initialized;
        }
    } catch (...) {
        // Undoes only the units already counted, then rethrows the original error. For example, a
        // throw in the fifth unit (U_ZORV_Func) finalizes units 3 down to 0.
        FinalizeUnits();
        throw;
    }
}

void FinalizeUnits() {
    const auto& units = Units();
    while (g_initialized > 0) {
        // Decrementing before indexing picks the last initialized unit and keeps the loop finite
        // even when a finalization throws. With all 20 units initialized, units[19] (U_ZORV_Reg)
        // goes first.
        const TUnitEntry& unit = units[--g_initialized];
        try {
            Emit(std::string("finalization ") + unit.Name);
            if (unit.Finalization)
                unit.Finalization();
        } catch (...) {
            // Unload never reports an error.
        }
    }
}

void RegisterPackage() {
    Emit("Register");
    U_ZORV_Reg::Register();
}

const toolsapi::TPackageEntry* PackageEntry() {
    return &kEntry;
}

}  // namespace VURIDAZa_1

// The loadable module's entry point (also present in the static library).
extern "C" __attribute__((visibility("default"))) const toolsapi::TPackageEntry*
ZorvPackageEntry() {
    return VURIDAZa_1::PackageEntry();
}
