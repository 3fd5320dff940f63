#pragma once
// A scripted session in the headless IDE: one command a line, read whole
// before anything runs, then run in order against a HeadlessSession.
//
//   open PATH                  module NAME              select A B C
//   menu ZORV/FMenuZORVAlign   key Ctrl+Alt+A           advance MS
//   click FORM.CONTROL         set FORM[.CONTROL].PROP = VALUE       close FORM
//   answer FORM ... end        (the dialog answer lines in between)
//   compile [code-insight]     save                     unload
//   print props|controls|forms|menu|cds ...              expect ...
//
// Paths are relative to the script's directory; "C:\..." paths go through
// the installation's drives. Syntax errors name "source:line" and nothing
// runs. A command that fails stops the script; an expect that does not hold
// is reported and the script goes on.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "apps/zorv/HeadlessSession.h"

namespace zorv_cli {

class TSessionScript {
  public:
    // One command of the script, as read.
    struct Step {
        int line = 0;
        std::string verb;                // lower case: "open", "menu", "expect"...
        std::string kind;                // print/expect: what is printed or checked
        std::vector<std::string> words;  // names, menu path steps, dotted target parts
        std::vector<std::string> path;   // popup: the item's path in the popup menu
        std::vector<std::string> props;  // property names (print props)
        std::string attribute;           // expect menu: caption, glyph, checked...
        std::string text;                // path, shortcut, value, or dialog answer text
        std::string value;               // expected or assigned value
        std::int64_t number = 0;         // advance
        bool flag = false;               // compile code-insight, print menu json
    };

    // Reads the script. Raises UsageError "source:line: message" for the first
    // line it cannot read. base_dir resolves relative paths.
    TSessionScript(std::string_view text, std::string source, std::filesystem::path base_dir);

    // Runs every step. Printed text goes to out, expect mismatches to err.
    // Returns kOk, or kCheckFailed when an expect did not hold (or a dialog
    // answer was never used). A failing step raises UsageError
    // "source:line: message"; the steps before it have run.
    int Run(HeadlessSession& session, std::FILE* out, std::FILE* err) const;

    const std::vector<Step>& Steps() const { return steps_; }
    const std::string& Source() const { return source_; }

  private:
    std::string source_;
    std::filesystem::path base_dir_;
    std::vector<Step> steps_;
};

}  // namespace zorv_cli
