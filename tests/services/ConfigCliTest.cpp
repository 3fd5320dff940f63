// The configuration commands of the built zorv, on a fresh installation root.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ZorvRunner.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

using Outcome = zorvtest::ZorvResult;
using zorvtest::ReadAll;

// `Run` runs the built program against the test's root. `Config` is the configuration file inside
// the root's drive_c directory.
class ConfigCliTest : public zorvtest::ZorvCliTest {
  protected:
    fs::path Config() const { return root_ / "drive_c/ZORV/VURIDAZa_Config_New.xml"; }
};

// `set` stores the text under the given type, and `get` prints it converted: for booleans, 0
// prints true and 1 prints false. Keys match in any case.
TEST_F(ConfigCliTest, SetThenGetGoesThroughTheStore) {
    const struct {
        const char* set;
        const char* get;
        const char* printed;
    } cases[] = {
        {"hk_lp 32833 integer", "HK_LP", "32833\n"},
        {"chk_auto_load 0 boolean", "chk_auto_load", "true\n"},
        {"chk_auto_load 1 boolean", "CHK_AUTO_LOAD", "false\n"},
        {"my_text 'a b' string", "my_text", "a b\n"},
    };
    for (const auto& c : cases) {
        const Outcome set = Run(std::string("config set ") + c.set);
        EXPECT_EQ(set.rc, 0) << c.set << ": " << set.err;
        const Outcome get = Run(std::string("config get ") + c.get);
        EXPECT_EQ(get.rc, 0) << get.err;
        EXPECT_EQ(get.out, c.printed) << c.set;
    }
    // A key that is not stored prints nothing and still exits 0.
    const Outcome absent = Run("config get no_such_key");
    EXPECT_EQ(absent.rc, 0);
    EXPECT_EQ(absent.out, "");

    // `list` prints name, type and the stored text separated by tabs, so booleans show their
    // digit, not true or false.
    const Outcome list = Run("config list");
    EXPECT_EQ(list.rc, 0);
    EXPECT_THAT(list.out, HasSubstr("hk_lp\tinteger\t32833\n"));
    EXPECT_THAT(list.out, HasSubstr("chk_auto_load\tboolean\t1\n"));
    EXPECT_THAT(list.out, HasSubstr("my_text\tstring\ta b\n"));
}

TEST_F(ConfigCliTest, InfoNamesTheInstallationItCreated) {
    const Outcome dir = Run("info --package-dir");
    ASSERT_EQ(dir.rc, 0) << dir.err;
    // `--package-dir` prints an absolute path followed by a line end, which is dropped before the
    // comparison.
    EXPECT_EQ(fs::path(dir.out.substr(0, dir.out.size() - 1)),
              fs::absolute(root_ / "drive_c/ZORV"));
    EXPECT_TRUE(fs::exists(Config()));
    const Outcome info = Run("info");
    // `info` shows the directory as the Windows path C:\ZORV and names the registry file by its
    // real path.
    EXPECT_THAT(info.out, HasSubstr("package directory\tC:\\ZORV\n"));
    EXPECT_THAT(info.out, HasSubstr((root_ / "registry.reg").string()));
}

TEST_F(ConfigCliTest, BadInputExitsWithTwoNamingTheFile) {
    // The first run creates the installation, so the damaged content below overwrites a real
    // configuration file.
    ASSERT_EQ(Run("info").rc, 0);
    const std::string damaged = "<?xml version=\"1.0\"?><DATAPACKET";
    std::ofstream(Config(), std::ios::binary) << damaged;
    // Every command on the damaged file exits 2 and names the file. The set included leaves its
    // bytes unchanged.
    for (const char* args : {"config get hk_lp", "config list", "config set hk_lp 1 integer"}) {
        const Outcome run = Run(args);
        EXPECT_EQ(run.rc, 2) << args;
        EXPECT_THAT(run.err, HasSubstr(Config().string())) << args;
    }
    EXPECT_EQ(ReadAll(Config()), damaged);

    fs::remove(Config());
    const Outcome missing = Run("config get hk_lp");
    EXPECT_EQ(missing.rc, 2);
    EXPECT_THAT(missing.err, HasSubstr("VURIDAZa_Config_New.xml"));

    std::ofstream(root_ / "registry.reg") << "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=dword:zz\n";
    const Outcome registry = Run("config get hk_lp");
    EXPECT_EQ(registry.rc, 2);
    EXPECT_THAT(registry.err, HasSubstr((root_ / "registry.reg").string() + ":3:"));
}

TEST_F(ConfigCliTest, RefusesValuesTheStoreCannotHold) {
    // A boolean given as true, a key combination as an integer, the too-long string set, the
    // unknown type float and a get without a key each exit 2 with a message.
    for (const char* args :
         {"config set chk_auto_load true boolean", "config set hk_lp Alt+A integer",
          "config set k 12345678901 string", "config set k 1 float", "config get"}) {
        const Outcome run = Run(args);
        EXPECT_EQ(run.rc, 2) << args;
        EXPECT_NE(run.err, "") << args;
    }
    // The refused set stored nothing under k.
    EXPECT_EQ(Run("config get k").out, "");
}

}  // namespace
