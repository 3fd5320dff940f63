#pragma once
// A scratch directory for one test, and whole-file reads and writes.
//
// Test executables run in parallel (ctest -j, and more than one build preset
// on the same machine), so every directory is named from the process id and
// the running test, and removed again when the test ends.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace zorvtest {

namespace fs = std::filesystem;

inline const fs::path kFixtures = fs::path(ZORV_SOURCE_DIR) / "tests/fixtures";

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes as the whole file, creating its folder.
inline void WriteAll(const fs::path& file, const std::string& bytes) {
    if (file.has_parent_path())
        fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

class TempDir {
  public:
    // `tag` tells apart several directories of one test.
    explicit TempDir(std::string_view tag = {}) {
        std::string name = "zorv_" + std::to_string(::getpid());
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name += std::string("_") + info->test_suite_name() + "_" + info->name();
        if (!tag.empty())
            name += "_" + std::string(tag);
        // Parameterized names carry '/', and a name may carry anything the
        // shell would read: keep letters, digits, '_', '-' and '.'.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
                c = '_';
        path_ = fs::temp_directory_path() / name;
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    operator const fs::path&() const { return path_; }
    fs::path operator/(const fs::path& relative) const { return path_ / relative; }
    std::string string() const { return path_.string(); }

    // Copies a fixture file or folder (relative to tests/fixtures) into the directory.
    fs::path Copy(const std::string& fixture) const {
        const fs::path from = kFixtures / fixture;
        const fs::path to = path_ / from.filename();
        fs::copy(from, to, fs::copy_options::recursive);
        return to;
    }

  private:
    fs::path path_;
};

}  // namespace zorvtest
