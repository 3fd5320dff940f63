/*
 * Recorder turns each IDE notification it receives into a text line in events and can cancel
 * openings; OldRecorder implements only the older notifier interface and records just compile and
 * destruction calls. Tests register them through IOTAServices and compare the recorded vectors
 * with expected sequences.
 */
#pragma once
// Helpers for the host tests: the shared temporary directory and file
// helpers, and notifiers that record what the IDE tells them.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/toolsapi/ToolsAPI.h"
#include "tests/support/TempDir.h"

namespace hosttest {

namespace fs = std::filesystem;

using zorvtest::kFixtures;
using zorvtest::ReadAll;
using zorvtest::TempDir;
using zorvtest::WriteAll;

using namespace toolsapi;

struct Recorder : TNotifierObject, IOTAIDENotifier50 {
    std::vector<std::string> events;
    bool cancel_opening = false;
    void FileNotification(TOTAFileNotification code, const std::string& file,
                          bool& cancel) override {
        // An event is the numeric code, a space and the bare file name, such as "0 Main.pas".
        events.push_back(std::to_string(code) + " " + fs::path(file).filename().string());
        // Only the opening notification is cancelled; other codes leave cancel as passed in.
        if (code == ofnFileOpening && cancel_opening)
            cancel = true;
    }
    // The older compile signatures record "old ..." so a test can tell which overload the host
    // called.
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
