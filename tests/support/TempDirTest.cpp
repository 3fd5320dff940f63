// Scratch directories: one flat directory per process and test, whatever the
// test's name holds, gone when the test ends.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Parameterized, so that the test's names carry '/'.
class TempDirNames : public ::testing::TestWithParam<int> {};

TEST_P(TempDirNames, OneDirectoryInTheTempFolderRemovedAtTheEnd) {
    fs::path path;
    {
        zorvtest::TempDir dir;
        path = dir.path();
        EXPECT_TRUE(fs::is_directory(path));
        // Directly in the temp folder: a '/' of a parameterized name would
        // nest it, and the remove would leave the parent behind.
        EXPECT_EQ(path.parent_path(), fs::temp_directory_path());
        const std::string name = path.filename().string();
        EXPECT_NE(name.find("_" + std::to_string(::getpid()) + "_"), std::string::npos) << name;
        EXPECT_NE(name.find("TempDirNames"), std::string::npos) << name;
        EXPECT_EQ(name.find_first_not_of(
                      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-."),
                  std::string::npos)
            << name;
        zorvtest::WriteAll(dir / "a/b.txt", "x");
        EXPECT_EQ(zorvtest::ReadAll(dir / "a/b.txt"), "x");
        zorvtest::TempDir other("second");
        EXPECT_NE(other.path(), path);
    }
    EXPECT_FALSE(fs::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Names, TempDirNames, ::testing::Values(1));

}  // namespace
