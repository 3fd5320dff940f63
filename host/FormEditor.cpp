/*
 * Opens a form file into a live component tree and serves it to tools through designer interfaces.
 * TFormEditor holds the tree, the selection, a lazily built name index and one weakly held wrapper
 * per handed-out component, while each TDesignerComponent wraps one component and sends renames,
 * deletions and selection back to its editor. A Watcher asks for free notifications on every
 * wrapped or selected component; on removal the editor drops it from the selection, empties its
 * wrapper and clears the name index. Editors come from Open as shared pointers, which
 * GetFormDesigner depends on through shared_from_this.
 */
#include "host/FormEditor.h"

#include <fmt/format.h>

#include "host/PascalSource.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/FormStreaming.h"

namespace host {

using namespace toolsapi;

// Hears about components going away, so neither the selection nor a handed-out
// component interface ever reaches a freed object.
class TFormEditor::Watcher final : public rtl::TComponent {
  public:
    // Holds a reference to its editor; the editor owns the watcher and resets it last in its
    // destructor, so the reference never outlives the editor.
    explicit Watcher(TFormEditor& editor) : editor_(editor) {}
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override {
        rtl::TComponent::Notification(component, operation);
        // Only removals matter here; the base call comes first so the component model's own
        // bookkeeping runs before the editor forgets the component.
        if (operation == rtl::TOperation::opRemove)
            editor_.Forget(component);
    }

  private:
    TFormEditor& editor_;
};

namespace {

// The variant a typed buffer carries into a property write.
rtl::Variant FromBuffer(const TPropBuffer& value) {
    // The buffer's alternative decides the variant's kind; anything that is neither int32 nor
    // string must hold bool, since std::get throws std::bad_variant_access otherwise.
    if (const auto* i = std::get_if<std::int32_t>(&value))
        return rtl::Variant(static_cast<int>(*i));
    if (const auto* s = std::get_if<std::string>(&value))
        return rtl::Variant(*s);
    return rtl::Variant(std::get<bool>(value));
}

// Copies a property value into the buffer in the buffer's type; false when it
// has no value of that type.
bool IntoBuffer(const rtl::Variant& value, TPropBuffer& buffer) {
    // The buffer's current alternative selects the target type. A Boolean read into an int32
    // buffer becomes 1 or 0. A conversion that raises leaves the buffer as it was, because the
    // throw comes before the assignment.
    try {
        if (std::holds_alternative<std::int32_t>(buffer)) {
            if (value.kind() == rtl::Variant::Kind::Boolean) {
                buffer = static_cast<std::int32_t>(value.AsBoolean() ? 1 : 0);
            } else {
                buffer = static_cast<std::int32_t>(value.AsInteger());
            }
        } else if (std::holds_alternative<std::string>(buffer)) {
            buffer = value.AsString();
        } else {
            buffer = value.AsBoolean();
        }
        return true;
    } catch (const rtl::Exception&) {
        return false;
    }
}

}  // namespace

// ------------------------------------------------------------ TDesignerComponent

std::string TDesignerComponent::GetComponentType() {
    // A wrapper whose component was freed has component_ set to null by the editor, so it answers
    // with an empty type name.
    return component_ ? component_->ClassName() : std::string();
}

Ref<IOTAComponent> TDesignerComponent::GetParent() {
    if (!component_)
        return nullptr;
    rtl::TComponent* parent = component_->GetParentComponent();
    return parent ? editor_->Wrap(parent) : nullptr;
}

bool TDesignerComponent::IsTControl() {
    return component_ && rtl::ObjectInheritsFrom(component_, "TControl");
}

int TDesignerComponent::GetPropCount() {
    if (!component_ || !component_->ClassInfo())
        return 0;
    return static_cast<int>(component_->ClassInfo()->Properties().size());
}

// GetPropCount gives 0 when component_ or its class info is null, so this range check also guards
// the dereferences below.
std::string TDesignerComponent::GetPropName(int Index) {
    if (Index < 0 || Index >= GetPropCount())
        return "";
    return component_->ClassInfo()->Properties()[static_cast<std::size_t>(Index)]->Name;
}

std::string TDesignerComponent::GetPropTypeName(const std::string& Name) {
    const rtl::TPropInfo* prop = component_ ? rtl::GetPropInfo(component_, Name) : nullptr;
    return prop ? prop->TypeName : std::string();
}

bool TDesignerComponent::GetPropValueByName(const std::string& Name, TPropBuffer& Value) {
    if (!component_)
        return false;
    rtl::Variant value;
    if (!rtl::TryGetPropValue(component_, Name, value))
        return false;
    return IntoBuffer(value, Value);
}

// Unknown and read-only properties give false. Name goes through the editor's Rename, which
// validates, notifies and may throw instead of returning false; other properties are marked
// modified only when the write succeeds.
bool TDesignerComponent::SetPropByName(const std::string& Name, const TPropBuffer& Value) {
    if (!component_)
        return false;
    const rtl::TPropInfo* prop = rtl::GetPropInfo(component_, Name);
    if (!prop || prop->ReadOnly)
        return false;
    if (rtl::SameText(Name, "Name")) {
        const auto* text = std::get_if<std::string>(&Value);
        if (!text)
            return false;
        editor_->Rename(*component_, *text);  // raises when refused
        return true;
    }
    if (!rtl::TrySetPropValue(component_, Name, FromBuffer(Value)))
        return false;
    editor_->MarkModified();
    return true;
}

int TDesignerComponent::GetComponentCount() {
    // Only the root reports owned components; any other component reports zero, even one that owns
    // components itself.
    return component_ == editor_->GetRoot() ? component_->ComponentCount() : 0;
}

Ref<IOTAComponent> TDesignerComponent::GetComponent(int Index) {
    if (Index < 0 || Index >= GetComponentCount())
        return nullptr;
    return editor_->Wrap(component_->Components(Index));
}

int TDesignerComponent::GetControlCount() {
    // Counts parent-child controls, unlike GetComponentCount, which counts ownership; dynamic_cast
    // of a null pointer gives null, so a freed wrapper reports 0.
    const auto* win = dynamic_cast<vcl::TWinControl*>(component_);
    return win ? win->ControlCount() : 0;
}

Ref<IOTAComponent> TDesignerComponent::GetControl(int Index) {
    auto* win = dynamic_cast<vcl::TWinControl*>(component_);
    if (!win || Index < 0 || Index >= win->ControlCount())
        return nullptr;
    return editor_->Wrap(win->Controls(Index));
}

bool TDesignerComponent::Select(bool AddToSelection) {
    if (!component_)
        return false;
    editor_->Select(component_, AddToSelection);
    return true;
}

bool TDesignerComponent::Delete() {
    // The root can never be deleted through a wrapper.
    if (!component_ || component_ == editor_->GetRoot())
        return false;
    editor_->DeleteComponent(component_);
    return true;
}

// ------------------------------------------------------------------ TFormEditor

std::shared_ptr<TFormEditor> TFormEditor::Open(const std::filesystem::path& form_file) {
    // Reads the bytes, parses them in whichever format they are in, then builds the components;
    // any exception propagates, and no editor is returned.
    std::shared_ptr<TFormEditor> editor(new TFormEditor());
    editor->file_ = form_file;
    editor->loaded_ = vcl::ReadFormFile(rtl::ReadFileBytes(form_file), form_file.string());
    editor->root_ = vcl::ReadComponentTree(editor->loaded_.root);
    editor->watcher_ = std::make_unique<Watcher>(*editor);
    return editor;
}

TFormEditor::~TFormEditor() {
    // Live wrappers are emptied first, so tools still holding one see a null component, never a
    // freed one.
    for (auto& [component, weak] : wrappers_) {
        if (auto wrapper = weak.lock())
            wrapper->component_ = nullptr;
    }
    wrappers_.clear();
    selection_.clear();
    // The root is released while the watcher still exists, so notifications raised during its
    // destruction still reach Forget.
    root_.reset();
    watcher_.reset();
}

void TFormEditor::Watch(rtl::TComponent* component) {
    if (watcher_ && component)
        watcher_->FreeNotification(component);
}

void TFormEditor::Forget(rtl::TComponent* component) {
    std::erase(selection_, component);
    auto it = wrappers_.find(component);
    if (it != wrappers_.end()) {
        if (auto wrapper = it->second.lock())
            wrapper->component_ = nullptr;
        wrappers_.erase(it);
    }
    // The index is cleared, not patched; FindLive rebuilds it on its next lookup.
    name_index_.clear();
}

std::string TFormEditor::FormText() {
    const vcl::DfmObject tree = vcl::WriteComponentTree(*root_);
    // A form loaded as text keeps its line ending; one loaded as binary gets CRLF in text form.
    const std::string ending =
        loaded_.format == vcl::FormFileFormat::Text ? loaded_.line_ending : std::string("\r\n");
    return vcl::WriteTextForm(tree, ending);
}

std::string TFormEditor::FormBytesAsLoaded() {
    vcl::FormFile out;
    out.format = loaded_.format;
    out.resource_header = loaded_.resource_header;
    out.line_ending = loaded_.line_ending;
    out.root = vcl::WriteComponentTree(*root_);
    return vcl::WriteFormFile(out);
}

void TFormEditor::SaveTo(const std::filesystem::path& file, bool keep_format) {
    rtl::WriteFileAtomic(file.empty() ? file_ : file,
                         keep_format ? FormBytesAsLoaded() : FormText());
    // An empty path means the loaded file; saving a copy to any other path leaves the modified
    // flag set.
    if (file.empty() || file == file_)
        modified_ = false;
}

void TFormEditor::MarkModified() {
    modified_ = true;
    if (OnModified)
        OnModified();
}

Ref<IOTAModule> TFormEditor::GetModule() {
    return ModuleGetter ? ModuleGetter() : nullptr;
}

void TFormEditor::Show() {
    if (OnShow)
        OnShow();
}

Ref<IOTAComponent> TFormEditor::Wrap(rtl::TComponent* component) {
    if (!component)
        return nullptr;
    // operator[] inserts an empty weak pointer for a new component, which lock turns into null, so
    // a fresh wrapper is made and stored.
    auto& weak = wrappers_[component];
    if (auto existing = weak.lock())
        return existing;
    auto wrapper = std::make_shared<TDesignerComponent>(*this, component);
    // The map holds weak pointers only, so a wrapper lives as long as some tool holds it, and any
    // live wrapper is handed out again.
    weak = wrapper;
    Watch(component);
    return wrapper;
}

Ref<IOTAComponent> TFormEditor::GetRootComponent() {
    return Wrap(root_.get());
}

rtl::TComponent* TFormEditor::FindLive(const std::string& name) {
    if (name.empty())
        return nullptr;
    const std::string key = rtl::AnsiUpperCase(name);
    // Built from owned components with non-empty names, keyed in upper case; where two names share
    // a key, emplace keeps the first.
    if (name_index_.empty()) {
        for (int i = 0; i < root_->ComponentCount(); ++i) {
            rtl::TComponent* c = root_->Components(i);
            if (!c->Name().empty())
                name_index_.emplace(rtl::AnsiUpperCase(c->Name()), c);
        }
    }
    auto it = name_index_.find(key);
    // Names may change behind the designer's back (a tool writing Name through
    // the type information): a stale hit is checked, a miss searched again.
    if (it != name_index_.end() && rtl::AnsiSameText(it->second->Name(), name) &&
        it->second->Owner() == root_.get())
        return it->second;
    // On a miss or a stale hit the component model searches, and the index is cleared so the next
    // lookup rebuilds it from current names.
    if (rtl::TComponent* found = root_->FindComponent(name)) {
        name_index_.clear();
        return found;
    }
    // The root is tried last, so an owned component with the root's name wins over the root.
    if (rtl::AnsiSameText(root_->Name(), name))
        return root_.get();
    return nullptr;
}

Ref<IOTAComponent> TFormEditor::FindComponent(const std::string& Name) {
    return Wrap(FindLive(Name));
}

int TFormEditor::GetSelCount() {
    return static_cast<int>(selection_.size());
}

Ref<IOTAComponent> TFormEditor::GetSelComponent(int Index) {
    if (Index < 0 || Index >= GetSelCount())
        return nullptr;
    return Wrap(selection_[static_cast<std::size_t>(Index)]);
}

Ref<IDesigner> TFormEditor::GetFormDesigner() {
    return shared_from_this();
}

void TFormEditor::SelectComponent(rtl::TComponent* Instance) {
    if (!Instance) {
        ClearSelection();
        return;
    }
    Select(Instance, false);
}

rtl::TComponent* TFormEditor::GetSelection(int Index) {
    if (Index < 0 || Index >= GetSelCount())
        return nullptr;
    return selection_[static_cast<std::size_t>(Index)];
}

void TFormEditor::Select(rtl::TComponent* component, bool add) {
    if (!component)
        return;
    if (!add)
        selection_.clear();
    // Adding what is already selected keeps its place in the order.
    if (std::find(selection_.begin(), selection_.end(), component) == selection_.end()) {
        selection_.push_back(component);
        // Watching here makes a freed component leave the selection through Forget.
        Watch(component);
    }
}

void TFormEditor::ClearSelection() {
    selection_.clear();
}

void TFormEditor::Rename(rtl::TComponent& component, const std::string& new_name) {
    const std::string old_name = component.Name();
    // The comparison is case-sensitive, so changing only the case of a name goes on through the
    // checks below.
    if (new_name == old_name)
        return;
    if (!IsValidIdent(new_name) || IsReservedWord(new_name))
        throw rtl::EComponentError(fmt::format("'{}' is not a valid component name", new_name));
    // FindLive ignores case, so renaming to "edit1" fails when another component is called
    // "Edit1".
    rtl::TComponent* other = FindLive(new_name);
    if (other && other != &component)
        throw rtl::EComponentError(fmt::format("A component named {} already exists", new_name));
    component.SetName(new_name);  // the component model checks again, and tells the others
    name_index_.clear();
    if (OnRenamed)
        OnRenamed(component, old_name, new_name);
    MarkModified();
}

void TFormEditor::DeleteComponent(rtl::TComponent* component) {
    if (!component || component == root_.get())
        return;
    // Freeing it raises the notification that removes it from the selection and empties its
    // wrapper.
    delete component;  // the watcher drops it from the selection
    name_index_.clear();
    MarkModified();
}

}  // namespace host
