// zorv session: runs a script of IDE commands in the headless IDE with the
// package loaded (open files, select, click menus and forms, answer dialogs,
// advance the clock, compile, save, print and expect).

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "apps/zorv/Commands.h"
#include "apps/zorv/HeadlessSession.h"
#include "apps/zorv/SessionScript.h"
#include "platform/rtl/Files.h"

namespace zorv_cli {

namespace {

namespace fs = std::filesystem;

void RunSession(const std::string& script_file, Context& context) {
    std::string text;
    std::string source;
    fs::path base_dir;
    if (script_file == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        source = "<stdin>";
        base_dir = fs::current_path();
    } else {
        if (!fs::is_regular_file(script_file))
            throw UsageError(fmt::format("{}: no such file", script_file));
        text = rtl::ReadFileBytes(script_file);
        source = script_file;
        base_dir = fs::absolute(script_file).parent_path();
    }
    // The whole script is read before the IDE starts: a mistake in it runs nothing.
    const TSessionScript script(text, source, base_dir);
    HeadlessSession session(context);
    context.exit_code = script.Run(session, stdout, stderr);
}

}  // namespace

void AddSessionCommands(CLI::App& app, Context& context) {
    auto script = std::make_shared<std::string>();
    CLI::App* session = app.add_subcommand(
        "session", "Run a script of IDE commands in the headless IDE with the package loaded");
    session->add_option("SCRIPT", *script, "Script file, or - for standard input")->required();
    session->footer(
        "Commands, one a line ('#' starts a comment): open PATH | module NAME | select A B C | "
        "menu ZORV/FMenuZORVAlign | key Ctrl+Alt+A | advance MS | click FORM.CONTROL | "
        "set FORM[.CONTROL].PROP = VALUE | close FORM | answer FORM ... end (dialog answer "
        "lines: text/check/index/hotkey/set/press/close) | compile [code-insight] | save | "
        "unload | print props NAMES PROPS | print controls FORM | print forms | "
        "print menu [json] | print cds PATH | expect prop C.P = V | "
        "expect control FORM[.CONTROL].PROP = V | expect menu PATH ATTR = V | "
        "expect shown FORM = yes|no | expect same FORM | expect compiled = yes|no. "
        "Exit 1 when an expect did not hold, 2 for a script error (file:line).");
    session->callback([script, &context] { RunSession(*script, context); });
}

}  // namespace zorv_cli
