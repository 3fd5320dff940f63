#include "platform/vcl/Forms.h"

#include "platform/rtl/Text.h"

namespace vcl {

namespace {

// Classic Windows metrics at 96 dpi.
constexpr int kCaption = 19;
constexpr int kToolCaption = 15;
constexpr int kSizingBorder = 4;
constexpr int kFixedBorder = 3;
constexpr int kMenuBar = 19;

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
    : TScrollingWinControl(owner, std::move(class_name)) {}

TCustomForm::~TCustomForm() {
    SetState(rtl::csDestroying, true);
}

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
    if (StoresClientSize()) {
        const char* name = horizontal ? "ClientWidth" : "ClientHeight";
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
    if (!value || value->type != DfmType::Ident)
        return nullptr;
    return dynamic_cast<TWinControl*>(FindComponent(value->text));
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control && (control == this || GetParentForm(control) != this || control->Owner() != this))
        throw rtl::EComponentError("Cannot focus a disabled or invisible window");
    rtl::SetPropValue(this, "ActiveControl",
                      rtl::Variant(control ? control->Name() : std::string()));
}

}  // namespace vcl
