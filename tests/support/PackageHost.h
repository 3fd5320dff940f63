#pragma once
// A fixture with the package installed and loaded into the headless IDE, as
// at the IDE's start: C:\ZORV with the shipped data files, the registry
// listing VURIDAZa_1.bpl among the known packages, the package registered
// statically under that name, a fresh message loop (virtual clock), and the
// package's messages captured in messages_. The package is initialized and
// registered but not ticked: Tick() runs its start-up timer, which builds
// the "&ZORV" menu.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/HeadlessIde.h"
#include "package/VURIDAZa_1.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/MessageLoop.h"
#include "services/U_ZORV_Func.h"
#include "tests/support/PackageDir.h"
#include "tests/support/TempDir.h"

namespace zorvtest {

// A registry file listing the package at C:\ZORV among the known packages.
inline void WriteKnownPackagesRegistry(const fs::path& file) {
    WriteAll(file,
             "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\6.0\\Known "
             "Packages]\r\n\"C:\\\\ZORV\\\\VURIDAZa_1.bpl\"=\"DUZEZURororud 1.4\"\r\n");
}

class PackageHost : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteKnownPackagesRegistry(dir_ / "registry.reg");
        rtl::SetRegistryFile(dir_ / "registry.reg");
        host::TPackageLoader::RegisterStaticPackage("VURIDAZa_1.bpl", &ZorvPackageEntry);
        vcl::SetMessageLoop(std::make_unique<vcl::TMessageLoop>());
        capture_ = std::make_unique<MessageCapture>(messages_);
        ide_ = host::THeadlessIde::Create();
        ASSERT_EQ(ide_->Packages().LoadKnownPackages(), 1)
            << (ide_->Errors().empty() ? "" : ide_->Errors()[0]);
    }
    void TearDown() override {
        if (ide_)
            ide_->Shutdown();
        capture_.reset();
        rtl::SetRegistryFile({});
    }

    const fs::path& package_dir() const { return package_.path(); }
    vcl::TMenuItem* Top() const { return ide_->GetMainMenu()->Items(); }
    vcl::TMenuItem* Item(const std::string& name) const { return ide_->FindMenuItem(name); }
    // Sets a configuration key as the configuration dialog stores it.
    void Config(const std::string& key, const std::string& value, bool boolean = false) {
        U_ZORV_Func::FN_Seta_Valor_Config(
            key, value, boolean ? U_ZORV_Func::tpBoolean : U_ZORV_Func::tpInteger);
    }
    // One second of the virtual clock: the package's start-up timer fires.
    void Tick() { ide_->Loop().Advance(1000); }

    TempDir dir_;
    PackageDir package_{dir_};
    std::shared_ptr<host::THeadlessIde> ide_;
    std::vector<std::string> messages_;

  private:
    std::unique_ptr<MessageCapture> capture_;
};

}  // namespace zorvtest
