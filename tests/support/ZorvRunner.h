#pragma once
// Runs the built zorv as a user would, from a shell, and collects its exit
// status and both output streams.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TempDir.h"

namespace zorvtest {

struct ZorvResult {
    int rc = -1;  // -1 when zorv did not exit normally
    std::string out;
    std::string err;
};

inline std::string ZorvPath() {
#ifdef ZORV_EXE
    return ZORV_EXE;
#else
    return ZORV_BINARY_DIR "/apps/zorv/zorv";
#endif
}

// One shell word, whatever the text holds.
inline std::string ShellQuote(std::string_view arg) {
    std::string out = "'";
    for (char c : arg)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// zorv --root ROOT ARGS, where ARGS is shell text (quote paths with
// ShellQuote; redirections are allowed), run from `cwd` (default: `scratch`).
// Standard input is empty unless ARGS redirects it. The output streams pass
// through files in `scratch`, which are removed again.
inline ZorvResult RunZorv(const fs::path& root, const std::string& args, const fs::path& scratch,
                          const fs::path& cwd = {}) {
    const fs::path out = scratch / "zorv_stdout.txt";
    const fs::path err = scratch / "zorv_stderr.txt";
    const std::string command = "cd " + ShellQuote((cwd.empty() ? scratch : cwd).string()) +
                                " && " + ShellQuote(ZorvPath()) + " </dev/null --root " +
                                ShellQuote(root.string()) + " " + args + " >" +
                                ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
    const int status = std::system(command.c_str());
    ZorvResult result;
    result.rc = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    if (status != -1 && WIFSIGNALED(status))
        result.err += "[zorv killed by signal " + std::to_string(WTERMSIG(status)) + "]\n";
    std::error_code ignored;
    fs::remove(out, ignored);
    fs::remove(err, ignored);
    return result;
}

// The same with each argument passed as it stands.
inline ZorvResult RunZorv(const fs::path& root, const std::vector<std::string>& args,
                          const fs::path& scratch) {
    std::string words;
    for (const auto& arg : args)
        words += (words.empty() ? "" : " ") + ShellQuote(arg);
    return RunZorv(root, words, scratch);
}

// A test of the command line: a fresh directory, and zorv run with its
// installation root in there ("root", created by zorv at its first run).
class ZorvCliTest : public ::testing::Test {
  protected:
    fs::path Root() const { return root_; }
    ZorvResult Run(const std::string& args, const fs::path& cwd = {}) const {
        return RunZorv(root_, args, dir_, cwd);
    }
    ZorvResult Run(const std::vector<std::string>& args) const {
        return RunZorv(root_, args, dir_);
    }

    TempDir dir_;
    fs::path root_ = dir_ / "root";
};

}  // namespace zorvtest
