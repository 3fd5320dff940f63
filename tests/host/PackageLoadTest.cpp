// Loading the package as the IDE does: found through the registry's known
// packages, initialized unit by unit, registered, and finalized in reverse.

#include <gtest/gtest.h>

#include "host/HeadlessIde.h"
#include "package/U_ZORV_Reg.h"
#include "package/VURIDAZa_1.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Registry.h"
#include "services/U_ZORV_Func.h"
#include "tests/host/HostFixture.h"

namespace {

using namespace hosttest;

// Builds the expected trace lines for the package units, each prefixed, such as "initialization
// U_ZORV_Reg", in declared order or reversed.
std::vector<std::string> Expected(const char* prefix, bool reverse) {
    std::vector<std::string> names;
    for (const auto& unit : VURIDAZa_1::Units())
        names.push_back(std::string(prefix) + unit.Name);
    if (reverse)
        std::reverse(names.begin(), names.end());
    return names;
}

class PackageLoadTest : public ::testing::Test {
  protected:
    // Maps drive C into the temporary directory, registers ZorvPackageEntry as the static package
    // for VURIDAZa_1.bpl and installs a fresh message loop, so each test starts with no timers.
    void SetUp() override {
        rtl::Paths().UnmapAll();
        rtl::Paths().MapDrive('C', dir_.path() / "drive_c");
        fs::create_directories(dir_.path() / "drive_c/ZORV");
        host::TPackageLoader::RegisterStaticPackage("VURIDAZa_1.bpl", &ZorvPackageEntry);
        vcl::SetMessageLoop(std::make_unique<vcl::TMessageLoop>());
    }
    void TearDown() override {
        if (ide_)
            ide_->Shutdown();
        rtl::SetRegistryFile({});
    }
    // Writes a registry file whose known packages key lists a package under C:\Other and then
    // package_value, and makes it the process registry; package_value must already carry the
    // doubled backslashes of the .reg format.
    void Registry(const std::string& package_value) {
        const fs::path reg = dir_.path() / "registry.reg";
        WriteAll(reg,
                 "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\6.0\\Known "
                 "Packages]\r\n\"C:\\\\Other\\\\dclstd60.bpl\"=\"Standard\"\r\n\"" +
                     package_value + "\"=\"DUZEZURororud 1.4\"\r\n");
        rtl::SetRegistryFile(reg);
    }
    void Start() {
        ide_ = host::THeadlessIde::Create();
        // OnTrace is set right after Create, before any package loads, so every initialization and
        // Register event is captured.
        ide_->Packages().OnTrace = [this](std::string_view e) { trace_.emplace_back(e); };
    }

    TempDir dir_;
    std::shared_ptr<host::THeadlessIde> ide_;
    std::vector<std::string> trace_;
};

TEST_F(PackageLoadTest, InitializationsThenRegisterThenFinalizationsInReverse) {
    Registry("C:\\\\ZORV\\\\VURIDAZa_1.bpl");
    Start();
    // One package loads; the missing one adds one error.
    EXPECT_EQ(ide_->Packages().LoadKnownPackages(), 1);
    // The other listed package does not exist: reported, not fatal.
    ASSERT_EQ(ide_->Errors().size(), 1u);
    EXPECT_NE(ide_->Errors()[0].find("dclstd60.bpl"), std::string::npos);

    std::vector<std::string> expected = Expected("initialization ", false);
    expected.push_back("Register");
    EXPECT_EQ(trace_, expected);
    // The registration unit is initialized last.
    EXPECT_EQ(VURIDAZa_1::Units().back().Name, std::string("U_ZORV_Reg"));
    ASSERT_NE(U_ZORV_Reg::v_Inst_VURIDAZa, nullptr);
    EXPECT_EQ(U_ZORV_Func::v_Diretorio_Package, "C:\\ZORV");
    EXPECT_EQ(U_ZORV_Reg::v_ID_Notifier, -1);

    // Register started the one-second start-up timer; it ticks once.
    EXPECT_EQ(ide_->Loop().TimerCount(), 1);
    ide_->Loop().Advance(999);
    EXPECT_NE(U_ZORV_Reg::v_Inst_VURIDAZa->FTimer, nullptr);
    ide_->Loop().Advance(1);
    // At 999 ms the timer still exists; the thousandth millisecond fires it, it frees itself and
    // has picked up the main menu.
    EXPECT_EQ(U_ZORV_Reg::v_Inst_VURIDAZa->FTimer, nullptr);
    EXPECT_EQ(U_ZORV_Reg::v_Inst_VURIDAZa->FMainMenu, ide_->GetMainMenu());
    // Advancing far beyond shows no timer remains.
    ide_->Loop().Advance(5000);
    EXPECT_EQ(ide_->Loop().TimerCount(), 0);

    trace_.clear();
    ide_->Packages().UnloadAll();
    EXPECT_EQ(trace_, Expected("finalization ", true));
    EXPECT_EQ(U_ZORV_Reg::v_Inst_VURIDAZa, nullptr);
    // Finalization resets the instance and the package directory.
    EXPECT_EQ(U_ZORV_Func::v_Diretorio_Package, "");
}

TEST_F(PackageLoadTest, UnloadBeforeTheFirstTickFreesTheTimer) {
    Registry("C:\\\\ZORV\\\\VURIDAZA_1.BPL");  // listed in capitals
    Start();
    // The listed name matches in capitals too.
    EXPECT_EQ(ide_->Packages().LoadKnownPackages(), 1);
    EXPECT_EQ(U_ZORV_Func::v_Diretorio_Package, "C:\\ZORV");
    EXPECT_EQ(ide_->Loop().TimerCount(), 1);
    ide_->Packages().UnloadAll();
    EXPECT_EQ(ide_->Loop().TimerCount(), 0);
    ide_->Loop().Advance(2000);  // nothing ticks into a freed object
}

TEST_F(PackageLoadTest, RegisterWithoutServicesAssertsAndTheUnloadIsQuiet) {
    Registry("C:\\\\ZORV\\\\VURIDAZa_1.bpl");
    Start();
    // With the global services cleared before loading, Register fails its check: the error names
    // the unit and line, and the package stays loaded but unregistered.
    toolsapi::BorlandIDEServices.reset();
    EXPECT_EQ(ide_->Packages().LoadKnownPackages(), 1);
    ASSERT_EQ(ide_->Errors().size(), 2u);
    EXPECT_EQ(ide_->Errors()[1], "IOTAServices not available (U_ZORV_Reg.pas, line 78)");
    EXPECT_EQ(ide_->Loop().TimerCount(), 0);                      // nothing further happened
    EXPECT_NE(ide_->Packages().Find("VURIDAZa_1.bpl"), nullptr);  // still loaded
    EXPECT_FALSE(ide_->Packages().Find("VURIDAZa_1.bpl")->registered);
    trace_.clear();
    ide_->Packages().UnloadAll();
    EXPECT_EQ(trace_, Expected("finalization ", true));
}

TEST_F(PackageLoadTest, ServicesWithoutIOTAServicesRaiseTheInterfaceCastError) {
    // Bare implements only the base services interface, so the cast to IOTAServices throws rather
    // than asserting.
    struct Bare : toolsapi::IBorlandIDEServices {};
    // Runs the unit's initialization directly, without the loader.
    U_ZORV_Reg::Initialization();
    toolsapi::BorlandIDEServices = std::make_shared<Bare>();
    EXPECT_THROW(U_ZORV_Reg::Register(), toolsapi::EIntfCastError);
    EXPECT_EQ(vcl::MessageLoop().TimerCount(), 0);
    toolsapi::BorlandIDEServices.reset();
    // Finalization after the failed Register still clears the instance.
    U_ZORV_Reg::Finalization();
    EXPECT_EQ(U_ZORV_Reg::v_Inst_VURIDAZa, nullptr);
}

TEST_F(PackageLoadTest, NotListedPackageLeavesTheDirectoryEmpty) {
    Registry("C:\\\\Elsewhere\\\\dclusr60.bpl");
    Start();
    // No listed path matches VURIDAZa_1.bpl, so initializing the units directly leaves the package
    // directory empty; the trace hook is cleared first.
    VURIDAZa_1::SetTraceHook({});
    VURIDAZa_1::InitializeUnits();
    EXPECT_EQ(U_ZORV_Func::v_Diretorio_Package, "");
    VURIDAZa_1::FinalizeUnits();
    EXPECT_FALSE(VURIDAZa_1::UnitsInitialized());
}

}  // namespace
