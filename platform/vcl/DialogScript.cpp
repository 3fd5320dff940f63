/*
 * Answers modal dialogs without a screen, either from a queue of per-dialog answers or by pressing
 * a default or cancel button. Each TDialogAnswer keeps its actions as closures that look up
 * controls by name only when the dialog is shown. TScriptedModalRunner matches each shown form
 * against the front of its queue by name, removes that answer and applies it. ReadDialogScript
 * turns script text into answers and queues them only once the whole text has parsed.
 * TAutoModalRunner clicks a button and closes the form when no modal result was set.
 */
#include "platform/vcl/DialogScript.h"

#include <fmt/format.h>

#include "platform/rtl/Text.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

namespace {

// Uses the Name, or the class name when the Name is empty, followed by the caption: a form with no
// Name, class TForm1 and caption Save gives TForm1 ("Save").
std::string Describe(const TCustomForm& form) {
    return fmt::format("{} (\"{}\")", form.Name().empty() ? form.ClassName() : form.Name(),
                       form.Caption());
}

// The first pass checks only the components owner holds directly. The second pass recurses into
// each of them. A direct control therefore wins over a control with the same name inside a frame,
// and nested matches are found depth-first in component order.
TControl* FindIn(const rtl::TComponent& owner, std::string_view name) {
    for (int i = 0; i < owner.ComponentCount(); ++i) {
        rtl::TComponent* c = owner.Components(i);
        if (auto* control = dynamic_cast<TControl*>(c); control && rtl::SameText(c->Name(), name))
            return control;
    }
    // Frames own their controls.
    for (int i = 0; i < owner.ComponentCount(); ++i) {
        if (TControl* found = FindIn(*owner.Components(i), name))
            return found;
    }
    return nullptr;
}

// Builds the exception without throwing it, so callers write throw Refuse(...). For example:
// Dialog F ("C"): cannot check Edit1 (a TEdit).
EDialogScriptError Refuse(const TCustomForm& form, const TControl& control, std::string_view what) {
    return EDialogScriptError(fmt::format("Dialog {}: cannot {} {} (a {})", Describe(form), what,
                                          control.Name(), control.ClassName()));
}

// Text, Checked, ItemIndex, HotKey and Press call this before acting. Property, Do and CloseBox
// skip it.
void RequireInput(const TCustomForm& form, const TControl& control) {
    if (!control.CanReceiveInput())
        throw EDialogScriptError(
            fmt::format("Dialog {}: {} is disabled or hidden", Describe(form), control.Name()));
}

// Looks only at TButton components the form owns directly, so buttons inside frames are not found.
// Buttons that cannot receive input are skipped, and the first match in component order is
// returned.
TControl* FindButton(TCustomForm& form, bool want_default) {
    for (int i = 0; i < form.ComponentCount(); ++i) {
        auto* button = dynamic_cast<TButton*>(form.Components(i));
        if (!button || !button->CanReceiveInput())
            continue;
        if (want_default ? button->Default() : button->Cancel())
            return button;
    }
    return nullptr;
}

}  // namespace

TControl& FindDialogControl(TCustomForm& form, std::string_view name) {
    if (TControl* control = FindIn(form, name))
        return *control;
    throw EDialogScriptError(
        fmt::format("Dialog {} has no control named {}", Describe(form), name));
}

TControl* FindDefaultButton(TCustomForm& form) {
    return FindButton(form, true);
}

TControl* FindCancelButton(TCustomForm& form) {
    return FindButton(form, false);
}

// --- TDialogAnswer -------------------------------------------------------------------------

TDialogAnswer& TDialogAnswer::Add(Step step) {
    // Returns *this so calls chain: Expect("F").Text(...).Press(...).
    steps_.push_back(std::move(step));
    return *this;
}

TDialogAnswer& TDialogAnswer::Text(std::string control, std::string text) {
    // Captures the names and the text by value because the step runs later, when the dialog is
    // shown. The control is resolved on the form at that time.
    return Add([control, text](TCustomForm& form) {
        TControl& c = FindDialogControl(form, control);
        RequireInput(form, c);
        if (auto* edit = dynamic_cast<TCustomEdit*>(&c)) {
            if (edit->ReadOnly())
                throw Refuse(form, c, "type into read-only");
            edit->SetText(text);
        } else if (auto* combo = dynamic_cast<TCustomComboBox*>(&c)) {
            combo->SetText(text);
        } else if (auto* lookup = dynamic_cast<TDBLookupComboBox*>(&c)) {
            // The match must be exact and is case-sensitive; the first equal item is selected.
            const auto items = lookup->ListItems();
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (items[i] == text) {
                    lookup->SelectItem(static_cast<int>(i));
                    return;
                }
            }
            throw EDialogScriptError(
                fmt::format("Dialog {}: {} has no item \"{}\"", Describe(form), control, text));
        } else {
            throw Refuse(form, c, "type into");
        }
    });
}

TDialogAnswer& TDialogAnswer::Checked(std::string control, bool checked) {
    return Add([control, checked](TCustomForm& form) {
        TControl& c = FindDialogControl(form, control);
        RequireInput(form, c);
        if (auto* box = dynamic_cast<TCustomCheckBox*>(&c))
            box->SetChecked(checked);
        else if (auto* radio = dynamic_cast<TRadioButton*>(&c))
            radio->SetChecked(checked);
        else
            throw Refuse(form, c, "check");
    });
}

TDialogAnswer& TDialogAnswer::ItemIndex(std::string control, int index) {
    return Add([control, index](TCustomForm& form) {
        TControl& c = FindDialogControl(form, control);
        RequireInput(form, c);
        // Accepts 0 to count-1. A nil Items list counts as zero items, so every index fails: a
        // combo with 3 items and index 3 raises "has no item 3 (it has 3)".
        const auto check = [&](int count) {
            if (index < 0 || index >= count)
                throw EDialogScriptError(fmt::format("Dialog {}: {} has no item {} (it has {})",
                                                     Describe(form), control, index, count));
        };
        if (auto* combo = dynamic_cast<TCustomComboBox*>(&c)) {
            check(combo->Items() ? combo->Items()->Count() : 0);
            combo->SelectItem(index);
        } else if (auto* list = dynamic_cast<TCustomListBox*>(&c)) {
            check(list->Items() ? list->Items()->Count() : 0);
            list->SelectItem(index);
        } else if (auto* group = dynamic_cast<TCustomRadioGroup*>(&c)) {
            check(group->Items() ? group->Items()->Count() : 0);
            group->ClickItem(index);
        } else if (auto* pages = dynamic_cast<TPageControl*>(&c)) {
            check(pages->PageCount());
            pages->SelectPage(index);
        } else if (auto* lookup = dynamic_cast<TDBLookupComboBox*>(&c)) {
            check(static_cast<int>(lookup->ListItems().size()));
            lookup->SelectItem(index);
        } else if (auto* grid = dynamic_cast<TDBGrid*>(&c)) {
            check(grid->RowCount());
            grid->SelectRow(index);
        } else {
            throw Refuse(form, c, "pick an item of");
        }
    });
}

TDialogAnswer& TDialogAnswer::HotKey(std::string control, TShortCut shortcut) {
    return Add([control, shortcut](TCustomForm& form) {
        TControl& c = FindDialogControl(form, control);
        RequireInput(form, c);
        auto* box = dynamic_cast<TCustomHotKey*>(&c);
        if (!box)
            throw Refuse(form, c, "set a hot key in");
        // OnChange fires only when the stored hot key actually changes and the box's events are
        // enabled, so setting the same shortcut again fires nothing.
        const TShortCut before = box->HotKey();
        box->SetHotKey(shortcut);
        if (box->HotKey() != before && box->OnChange && box->EventsEnabled())
            box->OnChange(box);
    });
}

TDialogAnswer& TDialogAnswer::HotKey(std::string control, std::string_view text) {
    // The text is converted now, so a bad shortcut fails while the answer is being built, not when
    // the dialog appears. A code of 0 is accepted only for blank text, which clears the box.
    const TShortCut shortcut = TextToShortCut(text);
    if (shortcut == 0 && !rtl::Trim(text).empty())
        throw EDialogScriptError(fmt::format("Not a shortcut: \"{}\"", text));
    return HotKey(std::move(control), shortcut);
}

TDialogAnswer& TDialogAnswer::Property(std::string control, std::string property,
                                       rtl::Variant value) {
    return Add([control, property, value](TCustomForm& form) {
        TControl& c = FindDialogControl(form, control);
        // This step does not check that the control can receive input, so it also sets properties
        // of disabled or hidden controls.
        if (!rtl::TrySetPropValue(&c, property, value))
            throw Refuse(form, c, "set " + property + " of");
    });
}

TDialogAnswer& TDialogAnswer::Do(std::function<void(TCustomForm&)> action) {
    return Add(std::move(action));
}

TDialogAnswer& TDialogAnswer::Press(std::string control) {
    return Add([control](TCustomForm& form) {
        TControl& c = FindDialogControl(form, control);
        RequireInput(form, c);
        // Clicks any control type, not only buttons.
        c.Click();
    });
}

TDialogAnswer& TDialogAnswer::PressDefault() {
    return Add([](TCustomForm& form) {
        // FindDefaultButton already skips buttons that cannot receive input, so no separate input
        // check is needed here.
        TControl* button = FindDefaultButton(form);
        if (!button)
            throw EDialogScriptError(
                fmt::format("Dialog {} has no default button to press", Describe(form)));
        button->Click();
    });
}

TDialogAnswer& TDialogAnswer::PressCancel() {
    return Add([](TCustomForm& form) {
        TControl* button = FindCancelButton(form);
        if (!button)
            throw EDialogScriptError(
                fmt::format("Dialog {} has no cancel button to press", Describe(form)));
        button->Click();
    });
}

TDialogAnswer& TDialogAnswer::CloseBox() {
    return Add([](TCustomForm& form) { form.Close(); });
}

void TDialogAnswer::Apply(TCustomForm& form) const {
    // Steps run in the order they were added, all on the same form. The first step that throws
    // stops the rest.
    for (const Step& step : steps_)
        step(form);
}

// --- TScriptedModalRunner ----------------------------------------------------------------------

void TScriptedModalRunner::Queue(TDialogAnswer answer) {
    queue_.push_back(std::move(answer));
}

TDialogAnswer& TScriptedModalRunner::Expect(std::string form_name) {
    // Builds the answer in place and returns a reference to it. Adding to the back of a deque
    // keeps references to existing elements valid, so the reference stays usable until Run pops
    // that answer.
    queue_.emplace_back(std::move(form_name));
    return queue_.back();
}

void TScriptedModalRunner::Run(TCustomForm& form) {
    // The name is recorded before any check, so Shown also lists dialogs that then raise an error.
    shown_.push_back(form.Name());
    if (queue_.empty()) {
        if (AnswerOthersWithDefault) {
            // Uses a fresh automatic runner with cancel off. That runner's own Shown list is
            // discarded.
            TAutoModalRunner().Run(form);
            return;
        }
        throw EDialogScriptError(fmt::format("Unexpected dialog {}", Describe(form)));
    }
    // The names are compared ignoring case. On a mismatch the queue is left untouched.
    if (!rtl::SameText(queue_.front().FormName(), form.Name()))
        throw EDialogScriptError(fmt::format("Unexpected dialog {}; the script expected {}",
                                             Describe(form), queue_.front().FormName()));
    // The answer is removed before it is applied. A step that throws still uses up its answer, and
    // a dialog opened by a step's click is matched against the next answer in the queue.
    const TDialogAnswer answer = std::move(queue_.front());
    queue_.pop_front();
    answer.Apply(form);
}

void TScriptedModalRunner::CheckDone() const {
    if (queue_.empty())
        return;
    // Joins the remaining form names with ", " in queue order.
    std::string names;
    for (const TDialogAnswer& answer : queue_)
        names += (names.empty() ? "" : ", ") + answer.FormName();
    throw EDialogScriptError(fmt::format("Dialogs expected but never shown: {}", names));
}

// --- script text
// ----------------------------------------------------------------------------------

namespace {

struct ScriptLine {
    std::string_view source;
    int number;
    // Produces, for example, "script.txt(7): unterminated string". Being [[noreturn]] lets callers
    // such as ParseFlag end without a return.
    [[noreturn]] void Fail(std::string_view message) const {
        throw EDialogScriptError(fmt::format("{}({}): {}", source, number, message));
    }
};

// "CONTROL = VALUE": the control and the value (quoted or trimmed).
std::pair<std::string, std::string> Assignment(const ScriptLine& line, std::string_view rest) {
    // Splits at the first '=', so the value may itself contain '=': "Edit1 = a=b" gives Edit1 and
    // a=b.
    const auto eq = rest.find('=');
    if (eq == std::string_view::npos)
        line.Fail("expected CONTROL = VALUE");
    std::string control = rtl::Trim(rest.substr(0, eq));
    if (control.empty())
        line.Fail("a control name is missing");
    std::string value = rtl::Trim(rest.substr(eq + 1));
    // A quote starts a quoted value only at the very start of the value; a doubled quote stands
    // for one quote. For 'it''s', index 3 sees a quote followed by another, adds one quote and
    // skips to index 5. The quote at index 6 ends the string, giving it's.
    if (!value.empty() && value.front() == '\'') {
        std::string text;
        std::size_t i = 1;
        for (;; ++i) {
            if (i >= value.size())
                line.Fail("unterminated string");
            if (value[i] == '\'') {
                if (i + 1 < value.size() && value[i + 1] == '\'') {
                    text += '\'';
                    ++i;
                    continue;
                }
                break;
            }
            text += value[i];
        }
        // Only blanks may follow the closing quote.
        if (!rtl::Trim(std::string_view(value).substr(i + 1)).empty())
            line.Fail("text after the closing quote");
        value = std::move(text);
    }
    return {std::move(control), std::move(value)};
}

bool ParseFlag(const ScriptLine& line, const std::string& value) {
    // The words are compared ignoring case; any other word fails the line.
    for (const char* yes : {"yes", "true", "1", "on", "sim"}) {
        if (rtl::SameText(value, yes))
            return true;
    }
    for (const char* no : {"no", "false", "0", "off", "nao"}) {
        if (rtl::SameText(value, no))
            return false;
    }
    line.Fail(fmt::format("expected yes or no, found \"{}\"", value));
}

// Tries an integer first, then True or False, then plain text. So "1" becomes an integer, not a
// Boolean, and a quoted '12' also becomes an integer because its quotes are already removed.
rtl::Variant ParseValue(const std::string& value) {
    std::int64_t number = 0;
    if (rtl::TryStrToInt(value, number))
        return rtl::Variant(number);
    if (rtl::SameText(value, "True") || rtl::SameText(value, "False"))
        return rtl::Variant(rtl::SameText(value, "True"));
    return rtl::Variant(value);
}

}  // namespace

int ReadDialogScript(TScriptedModalRunner& runner, std::string_view text,
                     std::string_view source_name) {
    // Answers are collected locally and queued only after the whole text parses, so an error
    // leaves the runner unchanged.
    std::vector<TDialogAnswer> answers;
    int number = 0;
    std::size_t start = 0;
    // The <= reads a last line that has no newline; a trailing newline yields one more empty line,
    // which is skipped. The counter advances for every line, including blank and comment lines, so
    // error positions match the source.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const ScriptLine line{source_name, ++number};
        const std::string content = rtl::Trim(text.substr(start, end - start));
        start = end + 1;
        if (content.empty() || content.front() == '#')
            continue;
        // The command runs up to the first blank or tab; the rest is trimmed.
        const auto space = content.find_first_of(" \t");
        const std::string command = content.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : rtl::Trim(content.substr(space));
        if (rtl::SameText(command, "dialog")) {
            // The name must be a single word with no '='.
            if (rest.empty() || rest.find_first_of(" \t=") != std::string::npos)
                line.Fail("expected: dialog NAME");
            answers.emplace_back(rest);
            continue;
        }
        if (answers.empty())
            line.Fail(fmt::format("\"{}\" before any \"dialog NAME\" line", command));
        TDialogAnswer& answer = answers.back();
        if (rtl::SameText(command, "text")) {
            auto [control, value] = Assignment(line, rest);
            answer.Text(control, value);
        } else if (rtl::SameText(command, "check")) {
            auto [control, value] = Assignment(line, rest);
            answer.Checked(control, ParseFlag(line, value));
        } else if (rtl::SameText(command, "index")) {
            auto [control, value] = Assignment(line, rest);
            std::int64_t index = 0;
            // Limiting the value to -1 through 1000000 keeps the cast to int in range.
            if (!rtl::TryStrToInt(value, index) || index < -1 || index > 1000000)
                line.Fail(fmt::format("expected an item index, found \"{}\"", value));
            answer.ItemIndex(control, static_cast<int>(index));
        } else if (rtl::SameText(command, "hotkey")) {
            auto [control, value] = Assignment(line, rest);
            const TShortCut shortcut = TextToShortCut(value);
            // An empty value gives shortcut 0, which is accepted; any other text that converts to
            // 0 fails.
            if (shortcut == 0 && !value.empty())
                line.Fail(fmt::format("not a shortcut: \"{}\"", value));
            answer.HotKey(control, shortcut);
        } else if (rtl::SameText(command, "set")) {
            auto [target, value] = Assignment(line, rest);
            // Splits at the first dot, so "Edit1.Font.Size" gives control Edit1 and property
            // Font.Size.
            const auto dot = target.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
                line.Fail("expected: set CONTROL.PROPERTY = VALUE");
            answer.Property(target.substr(0, dot), target.substr(dot + 1), ParseValue(value));
        } else if (rtl::SameText(command, "press")) {
            if (rest.empty())
                line.Fail("expected: press CONTROL");
            // "default" and "cancel" are keywords here, so a control with either name cannot be
            // pressed from a script.
            if (rtl::SameText(rest, "default"))
                answer.PressDefault();
            else if (rtl::SameText(rest, "cancel"))
                answer.PressCancel();
            else
                answer.Press(rest);
        } else if (rtl::SameText(command, "close") && rest.empty()) {
            // Only a bare "close" gets here; "close x" falls through to the unknown-command error.
            answer.CloseBox();
        } else {
            line.Fail(fmt::format("unknown command \"{}\"", command));
        }
    }
    for (TDialogAnswer& answer : answers)
        runner.Queue(std::move(answer));
    // Counts dialogs, not lines or steps.
    return static_cast<int>(answers.size());
}

// --- TAutoModalRunner ----------------------------------------------------------------------------

void TAutoModalRunner::Run(TCustomForm& form) {
    shown_.push_back(form.Name());
    if (TControl* button = cancel_ ? FindCancelButton(form) : FindDefaultButton(form))
        button->Click();
    // When no button was found, or its click left no modal result, the form is closed as by its
    // close box.
    if (form.ModalResult() == mrNone)
        form.Close();
}

}  // namespace vcl
