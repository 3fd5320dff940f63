// The configuration commands of the built zorv, on a fresh installation root.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

class ConfigCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("zorv_cli_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        root_ = dir_ / "root";
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string Slurp(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    Outcome Zorv(const std::string& args) {
        const std::string command = std::string(ZORV_BINARY_DIR "/apps/zorv/zorv") + " --root '" +
                                    root_.string() + "' " + args + " >'" + (dir_ / "out").string() +
                                    "' 2>'" + (dir_ / "err").string() + "'";
        const int status = std::system(command.c_str());
        Outcome run;
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = Slurp(dir_ / "out");
        run.err = Slurp(dir_ / "err");
        return run;
    }

    fs::path Config() const { return root_ / "drive_c/ZORV/VURIDAZa_Config_New.xml"; }

    fs::path dir_;
    fs::path root_;
};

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
        const Outcome set = Zorv(std::string("config set ") + c.set);
        EXPECT_EQ(set.code, 0) << c.set << ": " << set.err;
        const Outcome get = Zorv(std::string("config get ") + c.get);
        EXPECT_EQ(get.code, 0) << get.err;
        EXPECT_EQ(get.out, c.printed) << c.set;
    }
    const Outcome absent = Zorv("config get no_such_key");
    EXPECT_EQ(absent.code, 0);
    EXPECT_EQ(absent.out, "");

    const Outcome list = Zorv("config list");
    EXPECT_EQ(list.code, 0);
    EXPECT_THAT(list.out, HasSubstr("hk_lp\tinteger\t32833\n"));
    EXPECT_THAT(list.out, HasSubstr("chk_auto_load\tboolean\t1\n"));
    EXPECT_THAT(list.out, HasSubstr("my_text\tstring\ta b\n"));
}

TEST_F(ConfigCliTest, InfoNamesTheInstallationItCreated) {
    const Outcome dir = Zorv("info --package-dir");
    ASSERT_EQ(dir.code, 0) << dir.err;
    EXPECT_EQ(fs::path(dir.out.substr(0, dir.out.size() - 1)),
              fs::absolute(root_ / "drive_c/ZORV"));
    EXPECT_TRUE(fs::exists(Config()));
    const Outcome info = Zorv("info");
    EXPECT_THAT(info.out, HasSubstr("package directory\tC:\\ZORV\n"));
    EXPECT_THAT(info.out, HasSubstr((root_ / "registry.reg").string()));
}

TEST_F(ConfigCliTest, BadInputExitsWithTwoNamingTheFile) {
    ASSERT_EQ(Zorv("info").code, 0);
    const std::string damaged = "<?xml version=\"1.0\"?><DATAPACKET";
    std::ofstream(Config(), std::ios::binary) << damaged;
    for (const char* args : {"config get hk_lp", "config list", "config set hk_lp 1 integer"}) {
        const Outcome run = Zorv(args);
        EXPECT_EQ(run.code, 2) << args;
        EXPECT_THAT(run.err, HasSubstr(Config().string())) << args;
    }
    EXPECT_EQ(Slurp(Config()), damaged);

    fs::remove(Config());
    const Outcome missing = Zorv("config get hk_lp");
    EXPECT_EQ(missing.code, 2);
    EXPECT_THAT(missing.err, HasSubstr("VURIDAZa_Config_New.xml"));

    std::ofstream(root_ / "registry.reg") << "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=dword:zz\n";
    const Outcome registry = Zorv("config get hk_lp");
    EXPECT_EQ(registry.code, 2);
    EXPECT_THAT(registry.err, HasSubstr((root_ / "registry.reg").string() + ":3:"));
}

TEST_F(ConfigCliTest, RefusesValuesTheStoreCannotHold) {
    for (const char* args :
         {"config set chk_auto_load true boolean", "config set hk_lp Alt+A integer",
          "config set k 12345678901 string", "config set k 1 float", "config get"}) {
        const Outcome run = Zorv(args);
        EXPECT_EQ(run.code, 2) << args;
        EXPECT_NE(run.err, "") << args;
    }
    EXPECT_EQ(Zorv("config get k").out, "");
}

}  // namespace
