/*
 * Reads a session script into steps and replays them against a headless IDE session. The
 * constructor splits the text into lines, skips blank and '#' lines, and turns each command into a
 * Step, using Reader and helpers such as ReadPrint and ReadExpect. Any syntax error, including one
 * inside an answer block, is thrown as a UsageError of the form "source:line: message" before
 * anything runs. Run hands the steps to a Runner, which drives the IDE, menus, forms and dialogs.
 * A failed action stops the script with a UsageError, while a failed expect only prints a mismatch
 * to err and makes Run return kCheckFailed.
 */
#include "apps/zorv/SessionScript.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "apps/zorv/Commands.h"
#include "apps/zorv/Printers.h"
#include "apps/zorv/TextOutput.h"
#include "package/U_ZORV_Reg.h"
#include "package/VURIDAZa_1.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/DialogScript.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace zorv_cli {

namespace fs = std::filesystem;
using Step = TSessionScript::Step;

namespace {

// The longest wait one advance may ask for (a day), so a typo cannot spin the clock for ages.
constexpr std::int64_t kMaxAdvance = 24LL * 60 * 60 * 1000;

// The attributes an "expect menu" step accepts; ReadExpect rejects any other word, and
// MenuAttribute reads each of them from an item.
const char* const kMenuAttributes[] = {"caption", "name",    "shortcut", "image", "glyph",
                                       "checked", "enabled", "visible",  "tag"};

// Case-insensitive truth words: "Yes" or "TRUE" give true, "no" or "False" give false, and any
// other text gives nullopt, which callers treat as "not a flag".
std::optional<bool> Flag(std::string_view text) {
    for (const char* yes : {"yes", "true"})
        if (rtl::SameText(text, yes))
            return true;
    for (const char* no : {"no", "false"})
        if (rtl::SameText(text, no))
            return false;
    return std::nullopt;
}

// A menu path step names an item by its name or its caption, the caption's
// '&' and a trailing "..." left out as one pleases.
std::string_view WithoutEllipsis(std::string_view text) {
    // Only a trailing "..." is dropped, so step "Open" matches caption "Open..." and step
    // "Open..." matches it too, because both sides are stripped.
    return text.ends_with("...") ? text.substr(0, text.size() - 3) : text;
}

// A step matches either the component name (case-insensitive) or the caption; a step can match
// several siblings, which MenuItemIn reports as ambiguous.
bool MenuStepNames(const vcl::TMenuItem& item, std::string_view step) {
    return rtl::SameText(item.Name(), step) ||
           vcl::SameCaption(WithoutEllipsis(item.Caption), WithoutEllipsis(step));
}

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}

// Text compares as written; yes/no/true/false compare as truth values.
bool SameValue(const std::string& expected, const std::string& actual) {
    // Example: expected "yes" and actual "True" differ as text, but Flag maps both to true, so
    // they match; "1" and "yes" do not match, because "1" is no flag.
    if (expected == actual)
        return true;
    const auto a = Flag(expected);
    const auto b = Flag(actual);
    return a && b && *a == *b;
}

// Turns a property value into the text that checks compare with: booleans become "True"/"False",
// integers become digits, and any other variant kind becomes an empty string.
std::string VariantText(const rtl::Variant& value) {
    switch (value.kind()) {
        case rtl::Variant::Kind::Boolean:
            return value.AsBoolean() ? "True" : "False";
        case rtl::Variant::Kind::Integer:
            return std::to_string(value.AsInteger());
        case rtl::Variant::Kind::String:
            return value.AsString();
        default:
            return "";
    }
}

// A value a property write takes: a whole number, True/False, else the text.
rtl::Variant TypedValue(const std::string& text) {
    // Example: "12" becomes an integer, "true" becomes the Boolean true (case-insensitive), and
    // "Ok" stays a string.
    std::int64_t number = 0;
    if (rtl::TryStrToInt(text, number))
        return rtl::Variant(number);
    if (rtl::SameText(text, "True") || rtl::SameText(text, "False"))
        return rtl::Variant(rtl::SameText(text, "True"));
    return rtl::Variant(text);
}

// "C:\..." (or "c:/...") is a path of the installation's drives.
bool IsWindowsPath(std::string_view path) {
    // Example: "c:/x" and "D:\y" qualify; "C:" is too short and "/home/x" has no drive letter, so
    // HostPath treats those as host paths.
    return path.size() >= 3 &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
           path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

// --- reading ----------------------------------------------------------------------------------

class Reader {
  public:
    // Keeps a reference to source, so the string must outlive the Reader; each Reader is tied to
    // one script line, for error messages only.
    Reader(const std::string& source, int line) : source_(source), line_(line) {}

    [[noreturn]] void Fail(std::string_view message) const {
        // Every syntax error leaves the constructor through here as a UsageError that carries the
        // script's source and this line number.
        throw UsageError(fmt::format("{}:{}: {}", source_, line_, message));
    }

    // "LEFT = VALUE": LEFT trimmed, VALUE trimmed or a quoted Pascal string ('it''s').
    std::pair<std::string, std::string> Assignment(std::string_view rest,
                                                   std::string_view form) const {
        // Splits at the first '=', so the value may itself contain '=': "Caption = a=b" gives left
        // "Caption" and value "a=b".
        const auto eq = rest.find('=');
        if (eq == std::string_view::npos)
            Fail(fmt::format("expected: {}", form));
        std::string left = rtl::Trim(rest.substr(0, eq));
        if (left.empty())
            Fail(fmt::format("expected: {}", form));
        return {std::move(left), Value(rtl::Trim(rest.substr(eq + 1)))};
    }

    // Unquoted text is returned as it is. Quoted text follows Pascal rules: "'it''s'" gives it's,
    // "'abc" fails as unterminated, and "'a' b" fails because of text after the quote.
    std::string Value(const std::string& text) const {
        if (text.empty() || text.front() != '\'')
            return text;
        std::string value;
        std::size_t i = 1;
        for (;; ++i) {
            if (i >= text.size())
                Fail("unterminated string");
            if (text[i] == '\'') {
                if (i + 1 < text.size() && text[i + 1] == '\'') {
                    value += '\'';
                    ++i;
                    continue;
                }
                break;
            }
            value += text[i];
        }
        if (!rtl::Trim(std::string_view(text).substr(i + 1)).empty())
            Fail("text after the closing quote");
        return value;
    }

    // NAME.PART[.PART]: between min and max non-empty parts split at dots;
    // what is past max-1 dots stays in the last part.
    std::vector<std::string> Dotted(const std::string& text, std::size_t min, std::size_t max,
                                    std::string_view form) const {
        // Example: "Main.Font.Size" with max 2 gives {"Main", "Font.Size"}, and with max 3 gives
        // {"Main", "Font", "Size"}; "Main." fails because its last part is empty.
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (parts.size() + 1 < max) {
            const auto dot = text.find('.', start);
            if (dot == std::string::npos)
                break;
            parts.push_back(rtl::Trim(text.substr(start, dot - start)));
            start = dot + 1;
        }
        parts.push_back(rtl::Trim(text.substr(start)));
        if (parts.size() < min)
            Fail(fmt::format("expected: {}", form));
        for (const std::string& part : parts)
            if (part.empty() || part.find_first_of(" \t") != std::string::npos)
                Fail(fmt::format("expected: {}", form));
        return parts;
    }

    // A single bare name: it must be non-empty and hold no space, tab, comma or '=', so "Form1, x"
    // is rejected rather than cut short.
    std::string OneName(const std::string& rest, std::string_view form) const {
        if (rest.empty() || rest.find_first_of(" \t,=") != std::string::npos)
            Fail(fmt::format("expected: {}", form));
        return rest;
    }

    // Turns a yes/no word into a bool; anything else is a syntax error that quotes the text found.
    bool FlagValue(const std::string& value) const {
        const auto flag = Flag(value);
        if (!flag)
            Fail(fmt::format("expected yes or no, found \"{}\"", value));
        return *flag;
    }

  private:
    const std::string& source_;
    int line_;
};

// Commas and blanks both separate items, and empty items are dropped: "A, B  C," gives {"A", "B",
// "C"}.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> items;
    std::string current;
    for (const char c : text) {
        if (c == ',' || c == ' ' || c == '\t') {
            if (!current.empty())
                items.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        items.push_back(std::move(current));
    return items;
}

// Splits at '/' and trims each step: "File / Open..." gives {"File", "Open..."}. An empty step, as
// in "File//Open", a leading or trailing slash, or empty text, is an error. On the last step slash
// is npos, so substr takes the rest of the text.
std::vector<std::string> MenuPath(const Reader& reader, const std::string& text) {
    std::vector<std::string> steps;
    std::size_t start = 0;
    for (;;) {
        const auto slash = text.find('/', start);
        std::string step = rtl::Trim(text.substr(start, slash - start));
        if (step.empty())
            reader.Fail("expected a menu path: NAME/NAME (names or captions)");
        steps.push_back(std::move(step));
        if (slash == std::string::npos)
            return steps;
        start = slash + 1;
    }
}

// The first word picks the print kind (case-insensitive) and the rest are its arguments, which are
// checked here so that running the step needs no further checks.
void ReadPrint(const Reader& reader, const std::string& rest, Step& step) {
    const auto space = rest.find_first_of(" \t");
    step.kind = rtl::LowerCase(rest.substr(0, space));
    const std::string args = space == std::string::npos ? "" : rtl::Trim(rest.substr(space));
    // "print props Btn1,Btn2 Caption,Left": the names come before the first blank, and the
    // properties are everything after it.
    if (step.kind == "props") {
        const auto gap = args.find_first_of(" \t");
        if (gap != std::string::npos) {
            step.words = SplitList(args.substr(0, gap));
            step.props = SplitList(args.substr(gap));
        }
        if (step.words.empty() || step.props.empty())
            reader.Fail("expected: print props NAME[,NAME...] PROP[,PROP...]");
    } else if (step.kind == "controls") {
        step.words = {reader.OneName(args, "print controls FORM")};
    } else if (step.kind == "menu") {
        if (!args.empty() && !rtl::SameText(args, "json"))
            reader.Fail("expected: print menu [json]");
        // flag records whether the json form was asked for; DoPrint uses it to choose between
        // MenuJson and MenuTreeText.
        step.flag = !args.empty();
    } else if (step.kind == "forms") {
        if (!args.empty())
            reader.Fail("expected: print forms");
    } else if (step.kind == "cds") {
        step.text = reader.Value(args);
        if (step.text.empty())
            reader.Fail("expected: print cds PATH");
    } else {
        reader.Fail("expected: print props|controls|forms|menu|cds ...");
    }
}

void ReadExpect(const Reader& reader, const std::string& rest, Step& step) {
    // The kind also ends at '=', so "expect compiled=yes" reads the kind "compiled" just as
    // "expect compiled = yes" does.
    const auto space = rest.find_first_of(" \t=");
    step.kind = rtl::LowerCase(rest.substr(0, space));
    const std::string args = space == std::string::npos ? "" : rtl::Trim(rest.substr(space));
    if (step.kind == "prop") {
        constexpr std::string_view form = "expect prop COMPONENT.PROPERTY = VALUE";
        auto [target, value] = reader.Assignment(args, form);
        step.words = reader.Dotted(target, 2, 2, form);
        step.value = std::move(value);
    } else if (step.kind == "control") {
        constexpr std::string_view form = "expect control FORM[.CONTROL].PROPERTY = VALUE";
        auto [target, value] = reader.Assignment(args, form);
        step.words = reader.Dotted(target, 2, 3, form);
        step.value = std::move(value);
    } else if (step.kind == "menu") {
        constexpr std::string_view form = "expect menu PATH ATTRIBUTE = VALUE";
        auto [target, value] = reader.Assignment(args, form);
        // The attribute is the last blank-separated word left of '=', and the menu path is
        // everything before it: "File/Open... enabled = yes".
        const auto gap = target.find_last_of(" \t");
        if (gap == std::string::npos)
            reader.Fail(form);
        step.attribute = rtl::LowerCase(target.substr(gap + 1));
        bool known = false;
        for (const char* attribute : kMenuAttributes)
            known = known || step.attribute == attribute;
        if (!known)
            reader.Fail(
                fmt::format("unknown menu attribute \"{}\" (caption name shortcut image "
                            "glyph checked enabled visible tag)",
                            step.attribute));
        step.words = MenuPath(reader, rtl::Trim(target.substr(0, gap)));
        // For the flag attributes the value must be yes/no/true/false. Only its text is stored,
        // and SameValue compares it as a truth value later.
        if (step.attribute == "checked" || step.attribute == "enabled" ||
            step.attribute == "visible")
            reader.FlagValue(value);
        step.value = std::move(value);
    } else if (step.kind == "shown") {
        constexpr std::string_view form = "expect shown FORM = yes|no";
        auto [name, value] = reader.Assignment(args, form);
        step.words = {reader.OneName(name, form)};
        step.flag = reader.FlagValue(value);
    } else if (step.kind == "same") {
        step.words = {reader.OneName(args, "expect same FORM")};
    } else if (step.kind == "compiled") {
        // Putting "compiled" back in front gives Assignment a non-empty left side: args "= yes"
        // becomes "compiled= yes", and the value is "yes".
        auto [nothing, value] = reader.Assignment("compiled" + args, "expect compiled = yes|no");
        step.flag = reader.FlagValue(value);
    } else {
        reader.Fail("expected: expect prop|control|menu|shown|same|compiled ...");
    }
}

// The answer's lines become a dialog script whose line numbers are the
// script's own, so its errors point into this script.
std::string AnswerText(const std::string& name, int line, const std::vector<std::string>& body) {
    std::string text(static_cast<std::size_t>(line - 1), '\n');
    text += "dialog " + name;
    for (const std::string& body_line : body)
        text += "\n" + body_line;
    return text;
}

// "source(12): message" of the dialog script reader -> "source:12: message".
std::string DialogScriptMessage(const std::string& source, const std::string& message) {
    // Example: with source "s.txt", "s.txt(12): bad name" becomes "s.txt:12: bad name"; a message
    // without that prefix is passed on unchanged.
    const std::string prefix = source + "(";
    const auto close = message.find("): ", prefix.size());
    if (message.rfind(prefix, 0) != 0 || close == std::string::npos)
        return message;
    return fmt::format("{}:{}: {}", source, message.substr(prefix.size(), close - prefix.size()),
                       message.substr(close + 3));
}

// --- running ------------------------------------------------------------------------------------

// Hears when a form it watches goes away, so an identity check never
// mistakes a new form at a reused address for the one seen before.
class FormWatch : public rtl::TComponent {
  public:
    // FreeNotification registers this watch, so the form's removal calls Notification here; the
    // watch itself lives in Runner::watches_.
    explicit FormWatch(rtl::TComponent* form, int line) : form_(form), line_(line) {
        form->FreeNotification(this);
    }
    rtl::TComponent* Form() const { return form_; }
    int Line() const { return line_; }
    // The base class is called first. Then, once the watched form is removed, Form() returns null,
    // so ExpectSame can tell "freed" from "another instance at the same address".
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override {
        rtl::TComponent::Notification(component, operation);
        if (operation == rtl::TOperation::opRemove && component == form_)
            form_ = nullptr;
    }

  private:
    rtl::TComponent* form_;
    int line_;
};

// The script's answers, and a message box that nobody answered says what it
// was about in the error.
class SessionDialogs : public vcl::TModalRunner {
  public:
    // The answers that "answer" steps queue; it is read by Run when the session shows a modal
    // form.
    vcl::TScriptedModalRunner Script;

    void Run(vcl::TCustomForm& form) override {
        // When a scripted dialog fails, the text of the form's lbl_Mensagem caption, after
        // TsvText, is added to the error. If that label or caption is missing or empty, the
        // original error is rethrown unchanged.
        try {
            Script.Run(form);
        } catch (const vcl::EDialogScriptError& e) {
            rtl::Variant message;
            if (!rtl::TryGetPropValue(form.FindComponent("lbl_Mensagem"), "Caption", message) ||
                VariantText(message).empty())
                throw;
            throw vcl::EDialogScriptError(e.Message() + ": " + TsvText(VariantText(message)));
        }
    }
};

// Carries out the parsed steps against the IDE of one session; it is built fresh for each
// TSessionScript::Run call.
class Runner {
  public:
    Runner(const TSessionScript& script, HeadlessSession& session, std::FILE* out, std::FILE* err)
        : script_(script), ide_(session.Ide()), out_(out), err_(err) {}

    // Base_dir resolves relative paths. The SessionDialogs object stays alive through the local
    // shared_ptr for the whole run, and the scope installs it as the modal runner until Run
    // returns.
    int Run(const fs::path& base_dir) {
        base_dir_ = base_dir;
        auto dialogs = std::make_shared<SessionDialogs>();
        dialogs_ = &dialogs->Script;
        vcl::TModalRunnerScope scope(dialogs);
        // Errors the IDE reports fail the step that caused them, with their text.
        auto on_error = std::exchange(ide_.OnError, nullptr);
        try {
            for (const Step& step : script_.Steps())
                RunStep(step);
        } catch (...) {
            ide_.OnError = on_error;
            throw;
        }
        ide_.OnError = on_error;
        // The answers are used in order, so the ones left are the last queued.
        const std::size_t unused = static_cast<std::size_t>(dialogs_->Pending());
        // Each answer queued but never used becomes a mismatch that names the line of its "answer"
        // step. Example: with 3 answers and 1 pending, only answers_[2] is reported.
        for (std::size_t i = answers_.size() - unused; i < answers_.size(); ++i)
            Mismatch(answers_[i].first, fmt::format("expected dialog {} to be shown, it never was",
                                                    answers_[i].second));
        // Mismatches do not stop the run; only their count decides the exit code.
        return mismatches_ ? kCheckFailed : kOk;
    }

  private:
    void RunStep(const Step& step) {
        // line_ must be set before Do, because Fail, Expect and Mismatch all report this step's
        // line.
        line_ = step.line;
        // The error count before the step; any error the IDE adds during it fails the step, and
        // the first new one is quoted.
        const std::size_t errors = ide_.Errors().size();
        try {
            Do(step);
        } catch (const rtl::EAbort&) {
            // A silent abort, as the IDE takes it from a command.
        } catch (const UsageError&) {
            // A UsageError already carries its script position, so it passes on as it is; other
            // exceptions are wrapped by Fail with this step's line.
            throw;
        } catch (const std::exception& e) {
            Fail(e.what());
        }
        if (ide_.Errors().size() > errors)
            Fail("the IDE reported: " + ide_.Errors()[errors]);
    }

    // Stops the whole script: the UsageError leaves Run and skips the later steps and the check
    // for unused answers.
    [[noreturn]] void Fail(std::string_view message) const {
        throw UsageError(fmt::format("{}:{}: {}", script_.Source(), line_, message));
    }

    // A failed check: it is printed to err at once with the given line and counted, and the script
    // goes on.
    void Mismatch(int line, std::string_view message) {
        ++mismatches_;
        fmt::print(err_, "{}:{}: {}\n", script_.Source(), line, message);
        std::fflush(err_);
    }

    void Expect(const std::string& what, const std::string& expected, const std::string& actual) {
        if (!SameValue(expected, actual))
            Mismatch(line_, fmt::format("expected {} = {}, got {}", what, expected, actual));
    }

    // Flushed after each print, so printed text and mismatch messages on err appear in step order.
    void Print(const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), out_);
        std::fflush(out_);
    }

    // Drive-letter paths are mapped with rtl::Paths().ToHost. Absolute host paths are kept, and
    // relative ones join base_dir_: "forms/Main.pas" becomes base_dir_/forms/Main.pas.
    fs::path HostPath(const std::string& path) const {
        if (IsWindowsPath(path))
            return rtl::Paths().ToHost(path);
        const fs::path p(path);
        return p.is_absolute() ? p : base_dir_ / p;
    }

    // The active form editor; every designer step (select, print props, expect prop) needs one, or
    // it stops here.
    host::TFormEditor& Designer() const {
        auto editor = ide_.ActiveFormEditor();
        if (!editor)
            Fail("no form is open in the designer (open a form file, or make one current)");
        return *editor;
    }

    // Looks up each name in the active form; the first unknown name stops the step, and the found
    // ones keep the order of the names.
    std::vector<toolsapi::Ref<toolsapi::IOTAComponent>> Components(
        const std::vector<std::string>& names) const {
        host::TFormEditor& editor = Designer();
        std::vector<toolsapi::Ref<toolsapi::IOTAComponent>> found;
        for (const std::string& name : names) {
            auto component = editor.FindComponent(name);
            if (!component)
                Fail(fmt::format("{}: no component named {}", editor.FormFile().string(), name));
            found.push_back(component);
        }
        return found;
    }

    // A form of the process (the IDE's windows, the package's dialogs and
    // tool windows), else the form in the designer.
    vcl::TCustomForm* FindForm(const std::string& name) const {
        // Forms known to Screen come first. Only after them is the designer's root form tried, if
        // it is a TCustomForm whose name matches case-insensitively.
        if (vcl::TCustomForm* form = vcl::Screen().FindForm(name))
            return form;
        if (auto editor = ide_.ActiveFormEditor())
            if (auto* form = dynamic_cast<vcl::TCustomForm*>(&editor->Root());
                form && rtl::SameText(form->Name(), name))
                return form;
        return nullptr;
    }

    // Unlike FindForm, this only searches Screen and also requires the form to be visible, because
    // click, popup, set and close act on a live window.
    vcl::TCustomForm& ShownForm(const std::string& name) const {
        vcl::TCustomForm* form = vcl::Screen().FindForm(name);
        if (!form)
            Fail(fmt::format("no form named {}", name));
        if (!form->Visible())
            Fail(fmt::format("form {} is not shown", name));
        return *form;
    }

    vcl::TMenuItem& MenuItem(const std::vector<std::string>& steps) const {
        return MenuItemIn(*ide_.GetMainMenu()->Items(), "the main menu", steps);
    }

    // The item at the end of a path of names or captions, from root.
    vcl::TMenuItem& MenuItemIn(vcl::TMenuItem& root, const std::string& root_name,
                               const std::vector<std::string>& steps) const {
        // Walks one level per step. Separator lines are skipped, and exactly one child must match
        // at each level; walked holds the path so far for error messages.
        vcl::TMenuItem* at = &root;
        std::string walked;
        for (const std::string& step : steps) {
            std::vector<vcl::TMenuItem*> hits;
            for (int i = 0; i < at->Count(); ++i) {
                vcl::TMenuItem* item = at->Items(i);
                if (!item->IsLine() && MenuStepNames(*item, step))
                    hits.push_back(item);
            }
            const std::string under = walked.empty() ? root_name : walked;
            if (hits.empty()) {
                std::string hint;
                // The hint appears only when the first step of a main-menu path fails and the item
                // "FMenuZORV" cannot be found.
                if (walked.empty() && &root == ide_.GetMainMenu()->Items() &&
                    !ide_.FindMenuItem("FMenuZORV"))
                    hint = " (the package builds its menu one second after loading: advance 1000)";
                Fail(fmt::format("no menu item \"{}\" in {}{}", step, under, hint));
            }
            if (hits.size() > 1) {
                std::string names;
                for (const vcl::TMenuItem* hit : hits)
                    names += (names.empty() ? "" : ", ") + hit->Name();
                Fail(fmt::format("menu step \"{}\" in {} is ambiguous: {}", step, under, names));
            }
            at = hits.front();
            walked += (walked.empty() ? "" : "/") + step;
        }
        return *at;
    }

    static std::string JoinPath(const std::vector<std::string>& steps) {
        std::string path;
        for (const std::string& step : steps)
            path += (path.empty() ? "" : "/") + step;
        return path;
    }

    void Do(const Step& step) {
        const std::string& verb = step.verb;
        if (verb == "open") {
            Open(HostPath(step.text));
        } else if (verb == "module") {
            MakeCurrent(step.text);
        } else if (verb == "select") {
            auto components = Components(step.words);
            // Only the first component gets false and the rest get true, so the first starts a new
            // selection and the others are added to it.
            for (std::size_t i = 0; i < components.size(); ++i)
                components[i]->Select(i > 0);
        } else if (verb == "menu") {
            vcl::TMenuItem& item = MenuItem(step.words);
            // If Enabled is false the message says "disabled"; otherwise the item must be
            // invisible, so it says "hidden".
            if (!item.Enabled || !item.Visible)
                Fail(fmt::format("menu item {} is {}", JoinPath(step.words),
                                 item.Enabled ? "hidden" : "disabled"));
            item.Click();
        } else if (verb == "key") {
            // TextToShortCut was already checked while reading; this fails only when nothing
            // handles the key.
            if (!ide_.PressKey(vcl::TextToShortCut(step.text)))
                Fail(fmt::format("nothing answers the key {}", step.text));
        } else if (verb == "advance") {
            ide_.Loop().Advance(step.number);
        } else if (verb == "click") {
            // words holds the form and the control, as read by Dotted with exactly 2 parts; the
            // control must be able to take input before it is clicked.
            vcl::TCustomForm& form = ShownForm(step.words[0]);
            vcl::TControl& control = vcl::FindDialogControl(form, step.words[1]);
            if (!control.CanReceiveInput())
                Fail(fmt::format("{}.{} is disabled or hidden", step.words[0], step.words[1]));
            control.Click();
        } else if (verb == "popup") {
            vcl::TCustomForm& form = ShownForm(step.words[0]);
            // With one word the right click goes to the form itself; with two it goes to the named
            // control.
            vcl::TControl* control = &form;
            if (step.words.size() == 2)
                control = &vcl::FindDialogControl(form, step.words[1]);
            const std::string target =
                step.words.size() == 2 ? step.words[0] + "." + step.words[1] : step.words[0];
            if (!control->CanReceiveInput())
                Fail(fmt::format("{} is disabled or hidden", target));
            vcl::TPopupMenu* popup = control->ContextMenu();
            if (!popup)
                Fail(fmt::format("a right click on {} opens no menu", target));
            // The popup's item path is walked the same way as a main-menu path, and errors name
            // the popup component.
            vcl::TMenuItem& item = MenuItemIn(*popup->Items(), popup->Name(), step.path);
            if (!item.Enabled || !item.Visible)
                Fail(fmt::format("menu item {} is {}", JoinPath(step.path),
                                 item.Enabled ? "hidden" : "disabled"));
            item.Click();
        } else if (verb == "set") {
            vcl::TCustomForm& form = ShownForm(step.words[0]);
            rtl::TComponent* target = &form;
            // Three words mean form, control and property; two mean form and property. The last
            // word is always the property, and its value is typed by TypedValue.
            if (step.words.size() == 3)
                target = &vcl::FindDialogControl(form, step.words[1]);
            if (!rtl::TrySetPropValue(target, step.words.back(), TypedValue(step.value)))
                Fail(fmt::format("cannot set {} of {} to \"{}\"", step.words.back(), target->Name(),
                                 step.value));
        } else if (verb == "close") {
            ShownForm(step.text).Close();
        } else if (verb == "answer") {
            // Read when the script was, so it reads again without error.
            vcl::ReadDialogScript(*dialogs_, step.text, script_.Source());
            // Records the step's line and form in queue order, which lets Run name the answers
            // left unused at the end.
            answers_.emplace_back(step.line, step.words[0]);
        } else if (verb == "compile") {
            // flag is true for "compile code-insight". The result is kept for "expect compiled",
            // which fails while compiled_ is empty.
            compiled_ = ide_.Compile(step.flag);
        } else if (verb == "save") {
            ide_.SaveAll();
        } else if (verb == "unload") {
            if (!ide_.Packages().Unload(VURIDAZa_1::kPackageFileName))
                Fail("the package is not loaded");
        } else if (verb == "print") {
            DoPrint(step);
        } else if (verb == "expect") {
            DoExpect(step);
        }
    }

    void Open(const fs::path& file) {
        if (!fs::is_regular_file(file))
            Fail(fmt::format("{}: file not found", file.string()));
        // A .dpr file (any case) opens as a project and any other file opens on its own; a null
        // result is reported as cancelled.
        const bool opened = rtl::SameText(file.extension().string(), ".dpr")
                                ? ide_.OpenProject(file) != nullptr
                                : ide_.OpenFile(file) != nullptr;
        if (!opened)
            Fail(fmt::format("{}: opening was cancelled", file.string()));
    }

    void MakeCurrent(const std::string& name) {
        // A module matches by full host path, by file name, or by stem without extension, the
        // names compared case-insensitively: "Main" matches ".../Main.pas".
        const fs::path wanted = HostPath(name);
        std::vector<std::shared_ptr<host::TModule>> hits;
        for (const auto& module : ide_.Modules()) {
            const fs::path& file = module->File();
            if (file == wanted || rtl::SameText(file.filename().string(), name) ||
                rtl::SameText(file.stem().string(), name))
                hits.push_back(module);
        }
        if (hits.empty())
            Fail(fmt::format("no open module {}", name));
        // Only the first two matches are named, even if there are more.
        if (hits.size() > 1)
            Fail(fmt::format("module {} is ambiguous: {} and {}", name, hits[0]->File().string(),
                             hits[1]->File().string()));
        // The module's form is shown if it has one; otherwise its source view is made current.
        if (auto form = hits.front()->Form())
            form->Show();
        else if (auto source = hits.front()->Source())
            source->Show();
    }

    void DoPrint(const Step& step) {
        if (step.kind == "props") {
            // Errors name the designer's form file, so a missing property points at the file it
            // was looked up in.
            Print(PropsText(Designer().FormFile().string(), step.words, Components(step.words),
                            step.props));
        } else if (step.kind == "controls") {
            vcl::TCustomForm* form = FindForm(step.words[0]);
            if (!form)
                Fail(fmt::format("no form named {}", step.words[0]));
            Print(ControlsTree(*form));
        } else if (step.kind == "forms") {
            std::string text;
            // Lists every form Screen knows, shown or not; a form without a name prints as "(no
            // name)".
            for (const vcl::TCustomForm* form : vcl::Screen().FormList())
                text += fmt::format("{}  class={}  shown={}\n",
                                    form->Name().empty() ? "(no name)" : form->Name(),
                                    form->ClassName(), YesNo(form->Visible()));
            Print(text);
        } else if (step.kind == "menu") {
            const vcl::TMenuItem& root = *ide_.GetMainMenu()->Items();
            Print(step.flag ? MenuJson(root) + "\n" : MenuTreeText(root));
        } else if (step.kind == "cds") {
            Print(CdsDumpText(HostPath(step.text).string(), false));
        }
    }

    void DoExpect(const Step& step) {
        if (step.kind == "prop") {
            // Compares the object inspector's text for the property, as a string, with the
            // expected value.
            auto component = Components({step.words[0]}).front();
            std::string value;
            if (!component->GetPropValueByName(step.words[1], value))
                Fail(fmt::format("{} has no property {}", step.words[0], step.words[1]));
            Expect("prop " + step.words[0] + "." + step.words[1], step.value, value);
        } else if (step.kind == "control") {
            vcl::TCustomForm* form = FindForm(step.words[0]);
            if (!form)
                Fail(fmt::format("no form named {}", step.words[0]));
            rtl::TComponent* target = form;
            if (step.words.size() == 3)
                target = &vcl::FindDialogControl(*form, step.words[1]);
            rtl::Variant value;
            if (!rtl::TryGetPropValue(target, step.words.back(), value))
                Fail(fmt::format("{} has no property {}", target->Name(), step.words.back()));
            // Builds the label from the words as written, for example "control
            // Main.btnOk.Caption".
            std::string what = "control " + step.words[0];
            for (std::size_t i = 1; i < step.words.size(); ++i)
                what += "." + step.words[i];
            Expect(what, step.value, VariantText(value));
        } else if (step.kind == "menu") {
            const vcl::TMenuItem& item = MenuItem(step.words);
            Expect("menu " + JoinPath(step.words) + " " + step.attribute, step.value,
                   MenuAttribute(item, step.attribute));
        } else if (step.kind == "shown") {
            // A missing form counts as not shown, so "expect shown X = no" also passes when X does
            // not exist.
            vcl::TCustomForm* form = vcl::Screen().FindForm(step.words[0]);
            const bool shown = form && form->Visible();
            Expect("shown " + step.words[0], YesNo(step.flag), YesNo(shown));
        } else if (step.kind == "same") {
            ExpectSame(step.words[0]);
        } else if (step.kind == "compiled") {
            if (!compiled_)
                Fail("nothing was compiled yet");
            Expect("compiled", YesNo(step.flag), YesNo(*compiled_));
        }
    }

    // ReadExpect has already checked the attribute, so only "tag" reaches the final return.
    static std::string MenuAttribute(const vcl::TMenuItem& item, const std::string& attribute) {
        if (attribute == "caption")
            return item.Caption;
        if (attribute == "name")
            return item.Name();
        if (attribute == "shortcut")
            return vcl::ShortCutToText(item.ShortCut);
        if (attribute == "image")
            return std::to_string(item.ImageIndex);
        if (attribute == "glyph")
            return std::to_string(U_ZORV_Reg::FN_Indice_Glifo(item.Bitmap));
        if (attribute == "checked")
            return YesNo(item.Checked);
        if (attribute == "enabled")
            return YesNo(item.Enabled);
        if (attribute == "visible")
            return YesNo(item.Visible);
        return std::to_string(item.Tag());
    }

    // The first check of a form remembers its instance; later ones compare with it.
    void ExpectSame(const std::string& name) {
        vcl::TCustomForm* form = vcl::Screen().FindForm(name);
        // Forms are remembered by their upper-cased name, so "main" and "MAIN" refer to the same
        // watch.
        const std::string key = rtl::UpperCase(name);
        auto seen = watches_.find(key);
        if (seen == watches_.end()) {
            // When there is no form at the first check, nothing is remembered, so the next check
            // of that name counts as a first check again.
            if (!form)
                Mismatch(line_, fmt::format("expected a form {}, there is none", name));
            else
                watches_.emplace(key, std::make_unique<FormWatch>(form, line_));
            return;
        }
        const FormWatch& watch = *seen->second;
        if (!watch.Form())
            Mismatch(line_, fmt::format("expected the form {} seen at line {}, it was freed", name,
                                        watch.Line()));
        else if (form != watch.Form())
            Mismatch(line_, fmt::format("expected the form {} seen at line {}, got {}", name,
                                        watch.Line(), form ? "another instance" : "no such form"));
    }

    // State for one run. line_ is the current step's line, mismatches_ decides the exit code, and
    // dialogs_ points into the SessionDialogs that Run keeps alive.
    const TSessionScript& script_;
    host::THeadlessIde& ide_;
    std::FILE* out_;
    std::FILE* err_;
    fs::path base_dir_;
    int line_ = 0;
    int mismatches_ = 0;
    vcl::TScriptedModalRunner* dialogs_ = nullptr;
    std::vector<std::pair<int, std::string>> answers_;  // (line, form) in queue order
    std::map<std::string, std::unique_ptr<FormWatch>> watches_;
    std::optional<bool> compiled_;
};

}  // namespace

TSessionScript::TSessionScript(std::string_view text, std::string source, fs::path base_dir)
    : source_(std::move(source)), base_dir_(std::move(base_dir)) {
    // Example: "a\r\nb\n" gives the lines "a", "b" and "", because the loop also runs at start ==
    // size; empty text gives one empty line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const int number = static_cast<int>(index) + 1;
        const Reader reader(source_, number);
        const std::string content = rtl::Trim(lines[index]);
        // Lines are numbered before blanks and '#' comments are skipped, so error lines match the
        // file.
        if (content.empty() || content.front() == '#')
            continue;
        const auto space = content.find_first_of(" \t");
        Step step;
        step.line = number;
        // Verbs are case-insensitive, and rest is the trimmed text after the first blank.
        step.verb = rtl::LowerCase(content.substr(0, space));
        const std::string rest = space == std::string::npos ? "" : rtl::Trim(content.substr(space));
        const std::string& verb = step.verb;
        if (verb == "open") {
            step.text = reader.Value(rest);
            if (step.text.empty())
                reader.Fail("expected: open PATH");
        } else if (verb == "module") {
            step.text = reader.Value(rest);
            if (step.text.empty())
                reader.Fail("expected: module NAME");
        } else if (verb == "select") {
            step.words = SplitList(rest);
            if (step.words.empty())
                reader.Fail("expected: select NAME [NAME...]");
        } else if (verb == "menu") {
            step.words = MenuPath(reader, rest);
        } else if (verb == "key") {
            step.text = rest;
            if (vcl::TextToShortCut(rest) == 0)
                reader.Fail(fmt::format("not a shortcut: \"{}\"", rest));
        } else if (verb == "advance") {
            // The count must be a whole number from 0 to kMaxAdvance milliseconds; anything else
            // is a syntax error that states the range.
            if (!rtl::TryStrToInt(rest, step.number) || step.number < 0 ||
                step.number > kMaxAdvance)
                reader.Fail(fmt::format("expected: advance MILLISECONDS (0 to {})", kMaxAdvance));
        } else if (verb == "click") {
            step.words = reader.Dotted(rest, 2, 2, "click FORM.CONTROL");
        } else if (verb == "popup") {
            constexpr std::string_view form = "popup FORM[.CONTROL] ITEM[/ITEM...]";
            const auto gap = rest.find_first_of(" \t");
            if (gap == std::string::npos)
                reader.Fail(fmt::format("expected: {}", form));
            step.words = reader.Dotted(rest.substr(0, gap), 1, 2, form);
            step.path = MenuPath(reader, rtl::Trim(rest.substr(gap)));
        } else if (verb == "set") {
            constexpr std::string_view form = "set FORM[.CONTROL].PROPERTY = VALUE";
            auto [target, value] = reader.Assignment(rest, form);
            step.words = reader.Dotted(target, 2, 3, form);
            step.value = std::move(value);
        } else if (verb == "close") {
            step.text = reader.OneName(rest, "close FORM");
        } else if (verb == "answer") {
            step.words = {reader.OneName(rest, "answer FORM, then its lines, then end")};
            std::vector<std::string> body;
            // The body is read by moving the outer index forward, so the lines of an answer are
            // never read again as commands; a missing "end" is reported at the answer's line.
            for (++index;; ++index) {
                if (index >= lines.size())
                    reader.Fail("this answer has no \"end\" line");
                const std::string body_line = rtl::Trim(lines[index]);
                const std::string first =
                    rtl::LowerCase(body_line.substr(0, body_line.find_first_of(" \t")));
                // Only a line that is exactly "end" in any case closes the body; "end x" is kept
                // as a body line.
                if (first == "end" && body_line.size() == 3)
                    break;
                // A nested "dialog" or "answer" line is reported at its own line number, not at
                // the answer's.
                if (first == "dialog" || first == "answer")
                    Reader(source_, static_cast<int>(index) + 1)
                        .Fail("an answer ends with \"end\" before the next one starts");
                body.push_back(body_line);
            }
            step.text = AnswerText(step.words[0], number, body);
            // Read once now so a mistake in it stops the script before anything runs.
            vcl::TScriptedModalRunner check;
            try {
                // A throwaway runner parses the text only to find errors; the "source(N): ..."
                // message is rewritten into the script's "source:N: ..." style.
                vcl::ReadDialogScript(check, step.text, source_);
            } catch (const vcl::EDialogScriptError& e) {
                throw UsageError(DialogScriptMessage(source_, e.Message()));
            }
        } else if (verb == "compile") {
            if (!rest.empty() && !rtl::SameText(rest, "code-insight"))
                reader.Fail("expected: compile [code-insight]");
            // flag is true only for "code-insight", which Do passes to Compile.
            step.flag = !rest.empty();
        } else if (verb == "save" || verb == "unload") {
            if (!rest.empty())
                reader.Fail(fmt::format("expected: {}", verb));
        } else if (verb == "print") {
            ReadPrint(reader, rest, step);
        } else if (verb == "expect") {
            ReadExpect(reader, rest, step);
        } else if (verb == "end") {
            // An "end" reached here has no open answer, because the answer loop consumes its own
            // "end".
            reader.Fail("\"end\" without an answer");
        } else {
            reader.Fail(fmt::format("unknown command \"{}\"", content.substr(0, space)));
        }
        steps_.push_back(std::move(step));
    }
}

int TSessionScript::Run(HeadlessSession& session, std::FILE* out, std::FILE* err) const {
    // The script is const, so a new Runner with empty state is built for each call, and the same
    // script can run against several sessions.
    return Runner(*this, session, out, err).Run(base_dir_);
}

}  // namespace zorv_cli
