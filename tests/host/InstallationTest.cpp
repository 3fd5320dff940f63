/*
 * Tests host::Installation, which builds a root directory from a data directory and an optional
 * package module, then points the process's Windows path mapping and registry file at that root.
 * The fixture fills dir_/data with two XML files, a text file and an empty sub directory, and sets
 * root_ to dir_/home/zorv without creating it. TearDown clears the registry file and path mappings
 * that a creation leaves set process-wide. The tests cover first and later runs, module copying,
 * clean-up after failure, refusal of foreign directories, and root resolution from an option and
 * environment variables.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "host/Installation.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Registry.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class InstallationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "data");
        std::ofstream(dir_ / "data/A.xml") << "<a/>";
        std::ofstream(dir_ / "data/B.xml") << "<b/>";
        std::ofstream(dir_ / "data/notes.txt") << "not data";
        fs::create_directories(dir_ / "data/sub");
        root_ = dir_ / "home/zorv";
    }
    void TearDown() override {
        rtl::SetRegistryFile({});
        rtl::Paths().UnmapAll();
    }
    // Everything in dir_/home except the root itself (leftovers of a creation).
    std::vector<std::string> Beside() {
        std::vector<std::string> names;
        if (!fs::exists(dir_ / "home"))
            return names;
        for (const auto& e : fs::directory_iterator(dir_ / "home"))
            if (e.path().filename() != "zorv")
                names.push_back(e.path().filename().string());
        return names;
    }

    zorvtest::TempDir dir_;
    fs::path root_;
};

TEST_F(InstallationTest, FirstRunBuildsTheRootFromTheBundledData) {
    const host::Installation installation(root_);
    EXPECT_FALSE(installation.Exists());
    EXPECT_TRUE(installation.OpenOrCreate(dir_ / "data"));
    EXPECT_TRUE(installation.Exists());
    // Creation leaves no other entry beside the root.
    EXPECT_TRUE(Beside().empty());

    const fs::path package_dir = root_ / "drive_c/ZORV";
    EXPECT_EQ(rtl::ReadFileBytes(package_dir / "A.xml"), "<a/>");
    EXPECT_TRUE(fs::exists(package_dir / "B.xml"));
    // Only .xml files are copied: notes.txt and the sub directory are not, and with no module no
    // package file is placed.
    EXPECT_FALSE(fs::exists(package_dir / "notes.txt"));
    EXPECT_FALSE(fs::exists(package_dir / "VURIDAZa_1.bpl"));

    // The process now speaks Windows paths and the registry of the root.
    EXPECT_EQ(rtl::Paths().ToHost(R"(C:\ZORV\A.xml)"), fs::absolute(package_dir / "A.xml"));
    // A path with no drive letter also resolves on drive C.
    EXPECT_EQ(rtl::Paths().ToHost(R"(\ZORV)"), fs::absolute(package_dir));
    EXPECT_EQ(rtl::RegistryFile(), fs::absolute(root_ / "registry.reg"));
    rtl::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(host::kKnownPackagesKey, false));
    // The known packages key lists exactly the package path, with that value, even though no
    // module was copied.
    EXPECT_THAT(registry.GetValueNames(), ElementsAre(R"(C:\ZORV\VURIDAZa_1.bpl)"));
    EXPECT_EQ(registry.ReadString(R"(C:\ZORV\VURIDAZa_1.bpl)"), "DUZEZURororud 1.4");
}

TEST_F(InstallationTest, LaterRunsReuseTheRootAsItIs) {
    const host::Installation installation(root_);
    ASSERT_TRUE(installation.OpenOrCreate(dir_ / "data"));
    std::ofstream(root_ / "drive_c/ZORV/A.xml") << "<changed/>";
    std::ofstream(dir_ / "data/C.xml") << "<c/>";
    // The second call returns false and copies nothing: the edited A.xml stays and the new C.xml
    // does not appear.
    EXPECT_FALSE(installation.OpenOrCreate(dir_ / "data"));
    EXPECT_EQ(rtl::ReadFileBytes(root_ / "drive_c/ZORV/A.xml"), "<changed/>");
    EXPECT_FALSE(fs::exists(root_ / "drive_c/ZORV/C.xml"));
}

TEST_F(InstallationTest, CopiesThePackageModuleWhenGiven) {
    std::ofstream(dir_ / "module.so") << "ELF";
    // The module is copied under the package file name, whatever its own name.
    host::Installation(root_).Create(dir_ / "data", dir_ / "module.so");
    EXPECT_EQ(rtl::ReadFileBytes(root_ / "drive_c/ZORV/VURIDAZa_1.bpl"), "ELF");
}

TEST_F(InstallationTest, ShipsEveryDataFileOfTheProject) {
    // Every .xml file in ZORV_DATA_DIR must arrive in the package directory.
    host::Installation(root_).Create(ZORV_DATA_DIR);
    for (const auto& e : fs::directory_iterator(ZORV_DATA_DIR)) {
        if (e.path().extension() == ".xml") {
            EXPECT_TRUE(fs::exists(root_ / "drive_c/ZORV" / e.path().filename())) << e.path();
        }
    }
}

TEST_F(InstallationTest, FailedCreationLeavesNothingBehind) {
    const host::Installation installation(root_);
    const struct {
        fs::path data;
        fs::path module;
        const char* named;
    } cases[] = {
        {dir_ / "nodata", {}, "nodata"},
        // Fails after the data files were copied.
        {dir_ / "data", dir_ / "missing.so", "missing.so"},
    };
    for (const auto& c : cases) {
        try {
            installation.Create(c.data, c.module);
            ADD_FAILURE() << "no error";
        } catch (const rtl::EFileError& e) {
            EXPECT_THAT(e.Message(), HasSubstr(c.named));
        }
        EXPECT_FALSE(fs::exists(root_));
        EXPECT_TRUE(Beside().empty());
    }
}

TEST_F(InstallationTest, RefusesADirectoryThatIsNotAnInstallation) {
    fs::create_directories(root_);
    std::ofstream(root_ / "mine.txt") << "user data";
    const host::Installation installation(root_);
    // Both calls throw on a non-empty directory without an installation and leave its contents and
    // registry untouched.
    EXPECT_THROW(installation.Use(), rtl::EFileError);
    EXPECT_THROW(installation.OpenOrCreate(dir_ / "data"), rtl::EFileError);
    EXPECT_EQ(rtl::ReadFileBytes(root_ / "mine.txt"), "user data");
    EXPECT_FALSE(fs::exists(root_ / "registry.reg"));

    // An empty directory is taken over.
    fs::remove(root_ / "mine.txt");
    EXPECT_TRUE(installation.OpenOrCreate(dir_ / "data"));
}

TEST(InstallationRoot, ComesFromTheOptionThenTheEnvironment) {
    // Saves the three variables so they can be restored after the test.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    } saved[] = {{"ZORV_ROOT", {}}, {"XDG_DATA_HOME", {}}, {"HOME", {}}};
    for (auto& s : saved)
        if (const char* v = std::getenv(s.name))
            s.value = v;

    ::setenv("ZORV_ROOT", "/z", 1);
    ::setenv("XDG_DATA_HOME", "/x", 1);
    ::setenv("HOME", "/h", 1);
    // Order: a non-empty option, then ZORV_ROOT, then XDG_DATA_HOME plus zorv, then HOME plus
    // .local/share/zorv; an empty XDG_DATA_HOME counts as unset.
    EXPECT_EQ(host::Installation::ResolveRoot("/opt"), fs::path("/opt"));
    EXPECT_EQ(host::Installation::ResolveRoot(""), fs::path("/z"));
    ::unsetenv("ZORV_ROOT");
    EXPECT_EQ(host::Installation::ResolveRoot(""), fs::path("/x/zorv"));
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(host::Installation::ResolveRoot(""), fs::path("/h/.local/share/zorv"));

    // Restores each variable, unsetting those that were absent.
    for (auto& s : saved) {
        if (s.value)
            ::setenv(s.name, s.value->c_str(), 1);
        else
            ::unsetenv(s.name);
    }
}

}  // namespace
