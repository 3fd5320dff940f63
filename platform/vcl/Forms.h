#pragma once
// Forms and the other roots of a designed module (frames, data modules).
// A form's outer size and its client size differ by its frame: the borders and
// caption of its BorderStyle and the menu bar when it has a Menu, with the
// classic Windows metrics the form files of the era were made with. A form file
// stores one of the two pairs; the form keeps storing that pair and derives the other.

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/Controls.h"

namespace vcl {

// The result a modal form closes with (what ShowModal returns).
using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                              mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9,
                              mrYesToAll = 10;

// What closing a form does; an OnClose handler may change it (caNone refuses).
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// An operation the form's state does not allow ("Cannot make a visible window modal").
class EInvalidOperation : public rtl::Exception {
  public:
    using rtl::Exception::Exception;
};

class TScrollingWinControl : public TWinControl {
  public:
    explicit TScrollingWinControl(rtl::TComponent* owner,
                                  std::string class_name = "TScrollingWinControl")
        : TWinControl(owner, std::move(class_name)) {}
};

class TCustomForm : public TScrollingWinControl {
  public:
    explicit TCustomForm(rtl::TComponent* owner, std::string class_name = "TForm");
    ~TCustomForm() override;

    // The frame around the client area, from BorderStyle and Menu.
    int FrameWidth() const;   // left + right
    int FrameHeight() const;  // caption + menu + top + bottom
    // Whether the form stores ClientWidth/ClientHeight (else Width/Height).
    bool StoresClientSize() const;

    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int value) override;
    void SetClientHeight(int value) override;

    // The control that has the focus when the form opens; nullptr when none.
    // Setting one that is not a windowed control of this form raises
    // rtl::EComponentError "Cannot focus a disabled or invisible window".
    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* control);

    // --- run-time behaviour ---
    // Border and style as the form file names them ("bsDialog", "bsToolWindow",
    // "fsStayOnTop", "poScreenCenter"); stored like any published property.
    std::string BorderStyle() const { return StrProp("BorderStyle"); }
    void SetBorderStyle(const std::string& style) { SetStrProp("BorderStyle", style); }
    std::string FormStyle() const { return StrProp("FormStyle"); }
    void SetFormStyle(const std::string& style) { SetStrProp("FormStyle", style); }
    std::string Position() const { return StrProp("Position"); }
    void SetPosition(const std::string& position) { SetStrProp("Position", position); }
    bool AutoSize() const { return BoolProp("AutoSize"); }
    // Turning it on fits the client height to the controls aligned to the top
    // and bottom (and to the lowest other control), as a dialog of panels does.
    void SetAutoSize(bool value);

    TModalResult ModalResult() const { return modal_result_; }
    void SetModalResult(TModalResult result);
    // Shown modally right now.
    bool Modal() const { return modal_; }

    // Runs OnCreate once (TApplication::CreateForm calls it after construction;
    // a class that makes its form otherwise calls it when fully built).
    void DoCreate();
    // Makes the form visible, running OnShow when it was hidden.
    void Show();
    // Hides it, running OnHide when it was visible.
    void Hide();
    // Shows the form through the process's modal runner until it has a modal
    // result and agrees to close; hides it and returns the result. Raises
    // EInvalidOperation for a form already visible or already modal.
    TModalResult ShowModal();
    // A modal form gets mrCancel. Otherwise OnClose decides (caHide by
    // default): caNone keeps it, caHide hides it, caFree releases it. An
    // rtl::EAbort from OnClose cancels the close silently.
    void Close();
    // Frees the form from the message loop, after the current event.
    void Release();

    std::function<void(rtl::TComponent* Sender)> OnCreate;
    std::function<void(rtl::TComponent* Sender)> OnShow;
    std::function<void(rtl::TComponent* Sender)> OnHide;
    std::function<void(rtl::TComponent* Sender, TCloseAction& Action)> OnClose;
    std::function<void(rtl::TComponent* Sender, bool& CanClose)> OnCloseQuery;

    // Width/Height/ClientWidth/ClientHeight follow the stored pair.
    bool ReadPublished(const rtl::TPropInfo& prop, rtl::Variant& value) const override;
    bool WritePublished(const rtl::TPropInfo& prop, const rtl::Variant& value) override;

  private:
    // Asks OnCloseQuery and OnClose; returns the action (caNone when refused or aborted).
    TCloseAction CloseAction(TCloseAction initial);
    TModalResult modal_result_ = mrNone;
    bool modal_ = false;
    bool created_ = false;
};

class TForm : public TCustomForm {
  public:
    explicit TForm(rtl::TComponent* owner, std::string class_name = "TForm")
        : TCustomForm(owner, std::move(class_name)) {}
};

// A frame; as the root of its own form file or inline in a form.
class TCustomFrame : public TScrollingWinControl {
  public:
    explicit TCustomFrame(rtl::TComponent* owner, std::string class_name = "TFrame")
        : TScrollingWinControl(owner, std::move(class_name)) {}
};

// A data module: a non-visual root (its position and size are values it
// defines for itself in the form file, kept as read).
class TDataModule : public TDesignComponent {
  public:
    explicit TDataModule(rtl::TComponent* owner, std::string class_name = "TDataModule")
        : TDesignComponent(owner, std::move(class_name)) {}
};

// --- showing forms modally ---------------------------------------------------

// Drives a form while it is shown modally: called with the form visible and
// its ModalResult at mrNone, it returns once it has set a modal result (by
// pressing a button, closing the form...). ShowModal calls it again when the
// form refused to close. A front end runs its own modal loop here.
class TModalRunner {
  public:
    virtual ~TModalRunner() = default;
    virtual void Run(TCustomForm& form) = 0;
};

// The process's runner. Without one, showing a form modally raises
// EInvalidOperation naming the form. Returns the previous runner.
std::shared_ptr<TModalRunner> SetModalRunner(std::shared_ptr<TModalRunner> runner);
std::shared_ptr<TModalRunner> ModalRunner();

// --- the screen and the application ------------------------------------------------

// The forms of the process, in creation order.
class TScreen {
  public:
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int index) const;  // raises rtl::EListError
    const std::vector<TCustomForm*>& FormList() const { return forms_; }
    // The form of that name (ignoring case), or nullptr.
    TCustomForm* FindForm(std::string_view name) const;

  private:
    friend class TCustomForm;
    std::vector<TCustomForm*> forms_;
};

TScreen& Screen();

class TApplication : public rtl::TComponent {
  public:
    explicit TApplication(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}
    std::string ClassName() const override { return "TApplication"; }

    // The first form made with CreateForm; nullptr until then.
    TCustomForm* MainForm() const { return main_form_; }
    // Makes a form of class T owned by the application, storing it in
    // reference before its constructor runs (so code of the form that reads
    // its global sees it), then runs its OnCreate. A failing constructor
    // leaves reference nullptr and raises.
    template <class T>
    void CreateForm(T*& reference) {
        void* memory = ::operator new(sizeof(T));
        reference = static_cast<T*>(memory);
        T* form = nullptr;
        try {
            form = new (memory) T(this);
        } catch (...) {
            reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        if (!main_form_)
            main_form_ = form;
        form->DoCreate();
    }
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

    // Where errors raised inside event handlers of a modal form go (the
    // error report); without a handler they propagate out of ShowModal.
    // rtl::EAbort is never reported.
    std::function<void(const std::exception& error)> OnException;
    void HandleException(const std::exception& error);

  private:
    TCustomForm* main_form_ = nullptr;
};

TApplication* Application();

}  // namespace vcl
