/*
 * Implements forms: each form joins the screen's list when constructed and leaves it when
 * destroyed. The size properties are translated between the outer Width/Height and the client size
 * using frame metrics computed from BorderStyle and Menu, and are stored in the design data under
 * whichever pair the form already uses. At run time, Show, Hide, Close and ShowModal drive the
 * form's event handlers, and the modal loop depends on a process-wide runner that SetModalRunner
 * installs. Release defers deletion to the message loop, and Screen and Application are heap
 * singletons that are never destroyed.
 */
#include "platform/vcl/Forms.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/rtl/Text.h"
#include "platform/vcl/MessageLoop.h"

namespace vcl {

namespace {

// Classic Windows metrics at 96 dpi.
constexpr int kCaption = 19;
constexpr int kToolCaption = 15;
// The border sizes are per side; FrameWidth and FrameHeight double them.
constexpr int kSizingBorder = 4;
constexpr int kFixedBorder = 3;
constexpr int kMenuBar = 19;

// Returns the fallback when the property is not stored or does not hold an integer.
int StoredInt(const TDesignData& data, std::string_view name, int fallback) {
    const DfmValue* value = data.Find(name);
    return value && value->IsInteger() ? static_cast<int>(value->integer) : fallback;
}

bool IsSizeProp(std::string_view name) {
    return rtl::SameText(name, "Width") || rtl::SameText(name, "Height") ||
           rtl::SameText(name, "ClientWidth") || rtl::SameText(name, "ClientHeight");
}

}  // namespace

TCustomForm::TCustomForm(rtl::TComponent* owner, std::string class_name)
    : TScrollingWinControl(owner, std::move(class_name)) {
    Screen().forms_.push_back(this);
}

// csDestroying is set first so that a Release() during destruction does nothing.
TCustomForm::~TCustomForm() {
    SetState(rtl::csDestroying, true);
    auto& forms = Screen().forms_;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

// An empty BorderStyle counts as sizeable. bsSizeable gives 8, bsNone gives 0, and any other
// style, such as bsDialog, gives 6.
int TCustomForm::FrameWidth() const {
    const std::string style = StrProp("BorderStyle");
    if (rtl::SameText(style, "bsNone"))
        return 0;
    if (rtl::SameText(style, "bsSizeable") || rtl::SameText(style, "bsSizeToolWin") ||
        style.empty())
        return 2 * kSizingBorder;
    return 2 * kFixedBorder;
}

int TCustomForm::FrameHeight() const {
    const std::string style = StrProp("BorderStyle");
    if (rtl::SameText(style, "bsNone"))
        return 0;
    const bool tool = rtl::SameText(style, "bsToolWindow") || rtl::SameText(style, "bsSizeToolWin");
    const bool sizing = rtl::SameText(style, "bsSizeable") ||
                        rtl::SameText(style, "bsSizeToolWin") || style.empty();
    // With the default style and a menu, the height is 19 + 2*4 + 19 = 46; for bsToolWindow
    // without a menu it is 15 + 2*3 = 21.
    int height = (tool ? kToolCaption : kCaption) + 2 * (sizing ? kSizingBorder : kFixedBorder);
    if (!StrProp("Menu").empty())
        height += kMenuBar;
    return height;
}

bool TCustomForm::StoresClientSize() const {
    const TDesignData* data = FindDesignData(*this);
    return data && (data->Find("ClientWidth") || data->Find("ClientHeight"));
}

int TCustomForm::ClientWidth() const {
    return IntProp("ClientWidth");
}
int TCustomForm::ClientHeight() const {
    return IntProp("ClientHeight");
}
void TCustomForm::SetClientWidth(int value) {
    SetIntProp("ClientWidth", value);
}
void TCustomForm::SetClientHeight(int value) {
    SetIntProp("ClientHeight", value);
}

bool TCustomForm::ReadPublished(const rtl::TPropInfo& prop, rtl::Variant& value) const {
    if (!IsSizeProp(prop.Name))
        return TScrollingWinControl::ReadPublished(prop, value);
    const bool horizontal =
        rtl::SameText(prop.Name, "Width") || rtl::SameText(prop.Name, "ClientWidth");
    const bool client =
        rtl::SameText(prop.Name, "ClientWidth") || rtl::SameText(prop.Name, "ClientHeight");
    const int frame = horizontal ? FrameWidth() : FrameHeight();
    const rtl::TClassInfo* cls = ClassInfo();
    const auto initial = [&](const char* name) {
        const rtl::TPropInfo* p = cls ? cls->FindProperty(name) : nullptr;
        return p ? static_cast<int>(cls->InitialValue(*p).AsInteger()) : 0;
    };
    const TDesignData* data = FindDesignData(*this);
    int result = 0;
    // A stored client size wins. For example, with ClientWidth 400 stored and a sizeable border,
    // Width reads as 408. Without stored values, the class's initial Width and Height are used,
    // with the frame taken off for the client pair.
    if (StoresClientSize()) {
        const char* name = horizontal ? "ClientWidth" : "ClientHeight";
        // data is non-null here because StoresClientSize found it.
        const int inner = StoredInt(*data, name, initial(horizontal ? "Width" : "Height") - frame);
        result = client ? inner : inner + frame;
    } else {
        const char* name = horizontal ? "Width" : "Height";
        const int outer = data ? StoredInt(*data, name, initial(name)) : initial(name);
        result = client ? outer - frame : outer;
    }
    value = rtl::Variant(result);
    return true;
}

// Returns false to reject a write. That happens for an ActiveControl naming a component that is
// not a windowed control of this form, and for a non-integer size.
bool TCustomForm::WritePublished(const rtl::TPropInfo& prop, const rtl::Variant& value) {
    if (rtl::SameText(prop.Name, "ActiveControl")) {
        // Only a windowed control of this form can have the focus.
        if (value.kind() == rtl::Variant::Kind::String && !value.AsString().empty()) {
            auto* target = dynamic_cast<TWinControl*>(FindComponent(value.AsString()));
            if (!target || target == this || GetParentForm(target) != this)
                return false;
        }
        return TScrollingWinControl::WritePublished(prop, value);
    }
    if (!IsSizeProp(prop.Name))
        return TScrollingWinControl::WritePublished(prop, value);
    if (value.kind() != rtl::Variant::Kind::Integer)
        return false;
    const int number = static_cast<int>(value.AsInteger());
    const bool horizontal =
        rtl::SameText(prop.Name, "Width") || rtl::SameText(prop.Name, "ClientWidth");
    const bool client =
        rtl::SameText(prop.Name, "ClientWidth") || rtl::SameText(prop.Name, "ClientHeight");
    const int frame = horizontal ? FrameWidth() : FrameHeight();
    const bool store_client = StoresClientSize();
    const char* target = store_client ? (horizontal ? "ClientWidth" : "ClientHeight")
                                      : (horizontal ? "Width" : "Height");
    // A value is converted to whichever pair is already stored. For example, writing Width 500 to
    // a sizeable form that stores its client size stores ClientWidth 492.
    int stored = number;
    if (client && !store_client)
        stored = number + frame;
    if (!client && store_client)
        stored = number - frame;
    DesignDataOf(*this).Set(target, MakeIntValue(stored), ClassInfo());
    return true;
}

TWinControl* TCustomForm::ActiveControl() const {
    const TDesignData* data = FindDesignData(*this);
    const DfmValue* value = data ? data->Find("ActiveControl") : nullptr;
    // Returns null when nothing is stored, when the value is not an identifier, or when no
    // component of that name is a TWinControl.
    if (!value || value->type != DfmType::Ident)
        return nullptr;
    return dynamic_cast<TWinControl*>(FindComponent(value->text));
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    // The control must be a control of this form, other than the form itself, and owned by it.
    // Passing null clears the property with an empty name.
    if (control && (control == this || GetParentForm(control) != this || control->Owner() != this))
        throw rtl::EComponentError("Cannot focus a disabled or invisible window");
    rtl::SetPropValue(this, "ActiveControl",
                      rtl::Variant(control ? control->Name() : std::string()));
}

// --- run-time behaviour --------------------------------------------------------------

void TCustomForm::SetAutoSize(bool value) {
    SetBoolProp("AutoSize", value);
    if (!value)
        return;
    // Only visible controls are counted. Top- and bottom-aligned heights are added up and
    // unaligned controls contribute their bottom edge. For example, a top panel of 30 and a bottom
    // bar of 20 give 50. When the result is 0, the client height stays as it was.
    int height = 0;
    for (TControl* control : ControlList()) {
        if (!control->Visible())
            continue;
        const TAlign align = control->Align();
        if (align == TAlign::alTop || align == TAlign::alBottom)
            height += control->Height();
        else if (align == TAlign::alNone)
            height = std::max(height, control->Top() + control->Height());
    }
    if (height > 0)
        SetClientHeight(height);
}

void TCustomForm::SetModalResult(TModalResult result) {
    // The change notification is sent only when the value actually changes.
    if (modal_result_ == result)
        return;
    modal_result_ = result;
    PropertyChanged("ModalResult");
}

void TCustomForm::DoCreate() {
    // OnCreate runs only the first time.
    if (created_)
        return;
    created_ = true;
    if (OnCreate)
        OnCreate(this);
}

void TCustomForm::Show() {
    if (Visible())
        return;
    // The handler runs before the window appears, so it can still change it.
    if (OnShow)
        OnShow(this);
    SetVisible(true);
}

void TCustomForm::Hide() {
    if (!Visible())
        return;
    // OnHide runs after the form is hidden.
    SetVisible(false);
    if (OnHide)
        OnHide(this);
}

// OnCloseQuery can veto the close, and OnClose can change the action. An EAbort thrown from either
// one is treated as a veto (caNone). Any other exception passes through to the caller.
TCloseAction TCustomForm::CloseAction(TCloseAction initial) {
    TCloseAction action = initial;
    try {
        bool can_close = true;
        if (OnCloseQuery)
            OnCloseQuery(this, can_close);
        if (!can_close)
            return TCloseAction::caNone;
        if (OnClose)
            OnClose(this, action);
    } catch (const rtl::EAbort&) {
        return TCloseAction::caNone;
    }
    return action;
}

TModalResult TCustomForm::ShowModal() {
    if (modal_)
        throw EInvalidOperation(fmt::format("The form {} is already shown modally", Name()));
    if (Visible())
        throw EInvalidOperation("Cannot make a visible window modal");
    const std::shared_ptr<TModalRunner> runner = ModalRunner();
    if (!runner)
        throw EInvalidOperation(
            fmt::format("No way to show the dialog {} (\"{}\") modally", Name(), Caption()));
    modal_ = true;
    modal_result_ = mrNone;
    const auto leave = [this] {
        modal_ = false;
        Hide();
    };
    try {
        Show();
        for (;;) {
            // Run is expected to return once a result is set. A veto from the close handlers
            // resets the result to mrNone and runs the loop again.
            runner->Run(*this);
            if (modal_result_ == mrNone)
                throw EInvalidOperation(
                    fmt::format("The dialog {} was left open without a result", Name()));
            TCloseAction action = TCloseAction::caHide;
            try {
                action = CloseAction(TCloseAction::caHide);
            } catch (const std::exception& error) {
                // An error while closing keeps the dialog open, as an
                // aborted close does; it is reported, not lost.
                if (!Application()->OnException)
                    throw;
                Application()->HandleException(error);
                action = TCloseAction::caNone;
            }
            if (action == TCloseAction::caNone) {
                modal_result_ = mrNone;
                continue;
            }
            // caFree only posts the deletion, so the form is still alive for leave() below.
            if (action == TCloseAction::caFree)
                Release();
            break;
        }
    } catch (...) {
        // On any exception, the modal flag is cleared and the form hidden before rethrowing.
        leave();
        throw;
    }
    // The result is read before leave(), so whatever OnHide does to the modal result does not
    // change the value returned.
    const TModalResult result = modal_result_;
    leave();
    return result;
}

void TCustomForm::Close() {
    // While the form is modal, closing only sets mrCancel; ShowModal runs the close handlers once
    // Run returns.
    if (modal_) {
        SetModalResult(mrCancel);
        return;
    }
    const TCloseAction action = CloseAction(TCloseAction::caHide);
    switch (action) {
        case TCloseAction::caNone:
            return;
        case TCloseAction::caHide:
        // Minimising is treated the same as hiding.
        case TCloseAction::caMinimize:
            Hide();
            return;
        case TCloseAction::caFree:
            Hide();
            Release();
            return;
    }
}

void TCustomForm::Release() {
    if (HasState(rtl::csDestroying))
        return;
    // Freed in between by its owner, the form is no longer on the screen's list.
    TCustomForm* self = this;
    // The form is deleted only if it is still on the screen's list when the posted task runs, so a
    // form its owner freed in between is skipped.
    MessageLoop().Post([self] {
        const auto& forms = Screen().FormList();
        if (std::find(forms.begin(), forms.end(), self) != forms.end())
            delete self;
    });
}

// --- the modal runner ------------------------------------------------------------------

namespace {
std::shared_ptr<TModalRunner>& RunnerSlot() {
    static std::shared_ptr<TModalRunner> runner;
    return runner;
}
}  // namespace

// Swaps in the new runner and returns the previous one. Installing null makes ShowModal throw.
std::shared_ptr<TModalRunner> SetModalRunner(std::shared_ptr<TModalRunner> runner) {
    std::swap(RunnerSlot(), runner);
    return runner;
}

std::shared_ptr<TModalRunner> ModalRunner() {
    return RunnerSlot();
}

// --- screen and application -------------------------------------------------------------

TCustomForm* TScreen::Forms(int index) const {
    // Throws EListError for a negative index or one at or past the count.
    if (index < 0 || index >= FormCount())
        throw rtl::EListError(fmt::format("List index out of bounds ({})", index));
    return forms_[static_cast<std::size_t>(index)];
}

TCustomForm* TScreen::FindForm(std::string_view name) const {
    // Returns the first form whose name matches case-insensitively, or null when none does.
    for (TCustomForm* form : forms_) {
        if (rtl::SameText(form->Name(), name))
            return form;
    }
    return nullptr;
}

TScreen& Screen() {
    // Never destroyed: forms still alive at exit leave it in any order.
    static auto* screen = new TScreen;
    return *screen;
}

void TApplication::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    rtl::TComponent::Notification(component, operation);
    // Clears the main form pointer when that form is removed, so it never refers to a destroyed
    // component.
    if (operation == rtl::TOperation::opRemove && component == main_form_)
        main_form_ = nullptr;
}

void TApplication::HandleException(const std::exception& error) {
    // An EAbort is ignored. Any other exception goes to OnException if one is set and is otherwise
    // dropped.
    if (dynamic_cast<const rtl::EAbort*>(&error))
        return;
    if (OnException)
        OnException(error);
}

TApplication* Application() {
    // Never destroyed: the forms it owns may outlive the statics they use.
    static auto* application = new TApplication;
    return application;
}

}  // namespace vcl
