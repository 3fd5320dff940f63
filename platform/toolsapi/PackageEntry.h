#pragma once
// How the host finds and drives a design-time package: the package exports
// one C function, ZorvPackageEntry, returning this table. The host calls
// Initialize (every unit's initialization, in the package's order), then
// Register, and at unload Finalize (the finalizations in reverse order, their
// errors discarded). A statically linked package hands the host the same table.

namespace toolsapi {

using TPackageTraceFn = void (*)(void* context, const char* event);

struct TPackageEntry {
    int AbiVersion;
    const char* Name;         // "VURIDAZa_1"
    const char* FileName;     // "VURIDAZa_1.bpl"
    const char* Description;  // shown by the host's package list
    // Runs the unit initializations in order. When one raises, the units
    // already initialized are finalized (reverse order) and the error propagates.
    void (*Initialize)();
    void (*Register)();
    // Runs the finalizations in reverse order; never raises.
    void (*Finalize)();
    // Observes the sequence ("initialization U_X", "Register", "finalization U_X");
    // a null function stops the trace.
    void (*SetTrace)(TPackageTraceFn trace, void* context);
};

inline constexpr int kPackageAbiVersion = 1;
inline constexpr const char* kPackageEntrySymbol = "ZorvPackageEntry";
using TPackageEntryFn = const TPackageEntry* (*)();

}  // namespace toolsapi
