#pragma once
// Identity of the package as the IDE knows it, and its units in the order
// their initialization sections run (finalization runs in reverse).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolsapi/PackageEntry.h"

namespace VURIDAZa_1 {

inline constexpr const char* kPackageName = "VURIDAZa_1";
inline constexpr const char* kPackageFileName = "VURIDAZa_1.bpl";
inline constexpr const char* kPackageDescription = "DUZEZURororud 1.4";

struct TUnitEntry {
    const char* Name;
    void (*Initialization)();  // nullptr: the unit's section does nothing
    void (*Finalization)();
};

// Every unit of the package, in initialization order; U_ZORV_Reg is last.
const std::vector<TUnitEntry>& Units();

// The package's entry as the host drives it (the same table the loadable
// module exports as ZorvPackageEntry).
const toolsapi::TPackageEntry* PackageEntry();

// Runs the initializations in order; on an error, finalizes the units already
// initialized and rethrows.
void InitializeUnits();
// Runs the finalizations of the initialized units in reverse order, discarding errors.
void FinalizeUnits();
void RegisterPackage();
bool UnitsInitialized();

// Observes the sequence: "initialization U_X", "Register", "finalization U_X".
using TTraceHook = std::function<void(std::string_view event)>;
void SetTraceHook(TTraceHook hook);

}  // namespace VURIDAZa_1

// The package's entry point: exported by the loadable module, and present in
// the static library for hosts that link the package in.
extern "C" const toolsapi::TPackageEntry* ZorvPackageEntry();
