#pragma once
// Modal runners without a screen. The scripted runner answers dialogs from a
// queue: "when the form NAME is shown, set these controls and press this
// button". Settings go through the controls' user-input methods, so the
// dialog's handlers run as they would for a person. A dialog the script does
// not expect is an error naming it. The automatic runner presses each
// dialog's default button (or cancels it).

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"

namespace vcl {

// A dialog, control or value the script cannot use ("Unexpected dialog F_X").
class EDialogScriptError : public rtl::Exception {
  public:
    using rtl::Exception::Exception;
};

// What to do with one dialog.
class TDialogAnswer {
  public:
    explicit TDialogAnswer(std::string form_name) : form_name_(std::move(form_name)) {}
    const std::string& FormName() const { return form_name_; }

    // Edits, masked edits, memos and combo boxes take the text as typed; a
    // lookup combo box chooses the item with that text.
    TDialogAnswer& Text(std::string control, std::string text);
    // Check boxes and radio buttons (a click when the state changes).
    TDialogAnswer& Checked(std::string control, bool checked);
    // Combo, list and lookup boxes, radio groups (their item), page controls
    // (their page) and data grids (their row), as the user picks them.
    TDialogAnswer& ItemIndex(std::string control, int index);
    // Hot-key boxes: the shortcut code, or its text ("Ctrl+Shift+S").
    TDialogAnswer& HotKey(std::string control, TShortCut shortcut);
    TDialogAnswer& HotKey(std::string control, std::string_view text);
    // Any published property through the run-time type information.
    TDialogAnswer& Property(std::string control, std::string property, rtl::Variant value);
    // Code of the test's own, run on the dialog at this point.
    TDialogAnswer& Do(std::function<void(TCustomForm&)> action);
    // Clicks a button (or any control); it must be visible and enabled.
    TDialogAnswer& Press(std::string control);
    // Presses the dialog's default / cancel button.
    TDialogAnswer& PressDefault();
    TDialogAnswer& PressCancel();
    // Closes the dialog as its close box does (modal result mrCancel).
    TDialogAnswer& CloseBox();

    // Runs the steps on form (named like FormName, checked by the runner).
    void Apply(TCustomForm& form) const;

  private:
    using Step = std::function<void(TCustomForm&)>;
    TDialogAnswer& Add(Step step);
    std::string form_name_;
    std::vector<Step> steps_;
};

// The control named so in the form (owned by it or by a frame in it),
// ignoring case; raises EDialogScriptError naming both.
TControl& FindDialogControl(TCustomForm& form, std::string_view name);
// The form's default / cancel button that can be pressed now; nullptr when none.
TControl* FindDefaultButton(TCustomForm& form);
TControl* FindCancelButton(TCustomForm& form);

class TScriptedModalRunner : public TModalRunner {
  public:
    // Queues an answer for the next dialog, which must be named form_name.
    TDialogAnswer& Expect(std::string form_name);
    void Queue(TDialogAnswer answer);
    // Whether dialogs the queue does not cover are answered with their default
    // button instead of failing.
    bool AnswerOthersWithDefault = false;

    void Run(TCustomForm& form) override;
    int Pending() const { return static_cast<int>(queue_.size()); }
    // The names of the dialogs shown so far, in order.
    const std::vector<std::string>& Shown() const { return shown_; }
    // Raises EDialogScriptError naming the answers left unused.
    void CheckDone() const;

  private:
    std::deque<TDialogAnswer> queue_;
    std::vector<std::string> shown_;
};

// Reads answers from a script (for the command line), one command a line:
//   dialog NAME                  the next dialog shown must be NAME; what follows answers it
//   text CONTROL = VALUE         check CONTROL = yes|no      index CONTROL = N
//   hotkey CONTROL = Ctrl+S      set CONTROL.PROPERTY = VALUE
//   press CONTROL | press default | press cancel | close
// A VALUE is the rest of the line without surrounding blanks, or a quoted
// Pascal string ('it''s', blanks kept). Blank lines and lines starting with
// '#' are skipped. Errors raise EDialogScriptError "source(line): message",
// and then nothing of the script is queued. Returns the answers read.
int ReadDialogScript(TScriptedModalRunner& runner, std::string_view text,
                     std::string_view source_name);

// Presses the default button of every dialog (Cancel with cancel = true);
// a dialog without one is closed as by its close box.
class TAutoModalRunner : public TModalRunner {
  public:
    explicit TAutoModalRunner(bool cancel = false) : cancel_(cancel) {}
    void Run(TCustomForm& form) override;
    const std::vector<std::string>& Shown() const { return shown_; }

  private:
    bool cancel_;
    std::vector<std::string> shown_;
};

// Installs a runner for the lifetime of the object and restores the previous one.
class TModalRunnerScope {
  public:
    explicit TModalRunnerScope(std::shared_ptr<TModalRunner> runner)
        : previous_(SetModalRunner(std::move(runner))) {}
    ~TModalRunnerScope() { SetModalRunner(previous_); }
    TModalRunnerScope(const TModalRunnerScope&) = delete;
    TModalRunnerScope& operator=(const TModalRunnerScope&) = delete;

  private:
    std::shared_ptr<TModalRunner> previous_;
};

}  // namespace vcl
