#pragma once
// Helpers for the host tests: a temporary directory with copies of fixture
// files, and a notifier that records what the IDE tells it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/toolsapi/ToolsAPI.h"

namespace hosttest {

namespace fs = std::filesystem;

inline const fs::path kFixtures = fs::path(ZORV_SOURCE_DIR) / "tests/fixtures";

inline std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteAll(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

class TempDir {
  public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() / ("zorv_host_" + std::to_string(::getpid()) + "_" +
                                             info->test_suite_name() + "_" + info->name());
        for (char& c : const_cast<std::string&>(path_.native()))
            if (c == '*' || c == '?')
                c = '_';
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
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

using namespace toolsapi;

struct Recorder : TNotifierObject, IOTAIDENotifier50 {
    std::vector<std::string> events;
    bool cancel_opening = false;
    void FileNotification(TOTAFileNotification code, const std::string& file,
                          bool& cancel) override {
        events.push_back(std::to_string(code) + " " + fs::path(file).filename().string());
        if (code == ofnFileOpening && cancel_opening)
            cancel = true;
    }
    void BeforeCompile(const Ref<IOTAProject>&, bool&) override { events.push_back("old before"); }
    void AfterCompile(bool) override { events.push_back("old after"); }
    void BeforeCompile(const Ref<IOTAProject>& project, bool code_insight, bool&) override {
        events.push_back(
            std::string("before ") + (code_insight ? "insight" : "normal") +
            (project ? " " + fs::path(project->GetFileName()).filename().string() : ""));
    }
    void AfterCompile(bool ok, bool code_insight) override {
        events.push_back(std::string("after ") + (ok ? "ok " : "failed ") +
                         (code_insight ? "insight" : "normal"));
    }
    void Destroyed() override { events.push_back("destroyed"); }
};

struct OldRecorder : TNotifierObject, IOTAIDENotifier {
    std::vector<std::string> events;
    void FileNotification(TOTAFileNotification, const std::string&, bool&) override {}
    void BeforeCompile(const Ref<IOTAProject>&, bool&) override { events.push_back("before"); }
    void AfterCompile(bool) override { events.push_back("after"); }
    void Destroyed() override { events.push_back("destroyed"); }
};

}  // namespace hosttest
