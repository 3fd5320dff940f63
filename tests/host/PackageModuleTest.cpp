// The built package module (VURIDAZa_1.bpl) loaded with dlopen, as an IDE
// loads a package file it finds in the registry. This test links no package
// code of its own: everything runs from the module.

#include <gtest/gtest.h>

#include "host/HeadlessIde.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Registry.h"
#include "tests/host/HostFixture.h"

namespace {

using namespace hosttest;

// Loads the package the way an IDE does at start-up. Drive C is mapped to a temporary folder, the
// module is copied there, and a registry file lists that C: path under Known Packages together
// with its description.
TEST(PackageModule, LoadedFromTheRegisteredFile) {
    TempDir dir;
    // Drops any drive mapping left by an earlier test, so the C: path in the registry entry can
    // only resolve to this folder.
    rtl::Paths().UnmapAll();
    rtl::Paths().MapDrive('C', dir.path() / "drive_c");
    fs::create_directories(dir.path() / "drive_c/ZORV");
    fs::copy_file(fs::path(ZORV_BINARY_DIR) / "package/VURIDAZa_1.bpl",
                  dir.path() / "drive_c/ZORV/VURIDAZa_1.bpl");
    // The backslashes are escaped once for C++ and once more for the REGEDIT4 format, so the
    // registry key is the plain path C:\ZORV\VURIDAZa_1.bpl.
    WriteAll(dir.path() / "registry.reg",
             "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\6.0\\Known "
             "Packages]\r\n\"C:\\\\ZORV\\\\VURIDAZa_1.bpl\"=\"DUZEZURororud 1.4\"\r\n");
    rtl::SetRegistryFile(dir.path() / "registry.reg");
    // Installed before the IDE is created, so the module's start-up timer has a loop to register
    // on when the module is initialized.
    vcl::SetMessageLoop(std::make_unique<vcl::TMessageLoop>());

    auto ide = host::THeadlessIde::Create();
    std::vector<std::string> trace;
    ide->Packages().OnTrace = [&](std::string_view e) { trace.emplace_back(e); };
    ASSERT_EQ(ide->Packages().LoadKnownPackages(), 1)
        << (ide->Errors().empty() ? "" : ide->Errors()[0]);
    const auto* package = ide->Packages().Find("VURIDAZa_1.bpl");
    ASSERT_NE(package, nullptr);
    EXPECT_NE(package->handle, nullptr);
    EXPECT_STREQ(package->entry->Description, "DUZEZURororud 1.4");
    // 21 entries: 20 unit initializations, from U_ZORV_Resource at index 0 to U_ZORV_Reg at index
    // 19, then the single Register call.
    ASSERT_EQ(trace.size(), 21u);
    EXPECT_EQ(trace.front(), "initialization U_ZORV_Resource");
    EXPECT_EQ(trace[19], "initialization U_ZORV_Reg");
    EXPECT_EQ(trace.back(), "Register");
    // The module's timer runs on the host's message loop (one shared platform).
    EXPECT_EQ(ide->Loop().TimerCount(), 1);
    // 1000 ms fires the start-up timer, and the count drops to zero because the timer is freed
    // after its tick.
    ide->Loop().Advance(1000);
    EXPECT_EQ(ide->Loop().TimerCount(), 0);

    trace.clear();
    ide->Shutdown();
    // Shutdown runs the 20 finalizations in reverse order of initialization, and no trace entry
    // stands for Register.
    ASSERT_EQ(trace.size(), 20u);
    EXPECT_EQ(trace.front(), "finalization U_ZORV_Reg");
    EXPECT_EQ(trace.back(), "finalization U_ZORV_Resource");
    EXPECT_TRUE(ide->Packages().Packages().empty());
    // Resets the registry file so later tests do not read this temporary one.
    rtl::SetRegistryFile({});
}

TEST(PackageModule, AFileThatIsNoPackageIsReported) {
    TempDir dir;
    rtl::Paths().UnmapAll();
    rtl::Paths().MapDrive('C', dir.path());
    WriteAll(dir.path() / "junk.bpl", "not a module");
    host::TPackageLoader loader;
    try {
        loader.Load("C:\\junk.bpl");
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_NE(e.Message().find("junk.bpl"), std::string::npos);
    }
    // A failed load leaves no entry in the loader.
    EXPECT_TRUE(loader.Packages().empty());
}

}  // namespace
