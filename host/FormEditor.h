#pragma once
// A form editor: the live component tree of a form file, with the designer's
// selection (in selection order) and property access as the object inspector
// does it. Property writes go through the run-time type information; a Name
// write is checked (an identifier, not a reserved word, unique on the form)
// and renamed in the form class of the unit.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/toolsapi/ToolsAPI.h"
#include "platform/vcl/FormFile.h"

namespace host {

class TFormEditor;

// One component of the designed form as the tools interfaces see it.
class TDesignerComponent final : public toolsapi::IOTAComponent, public toolsapi::INTAComponent {
  public:
    TDesignerComponent(TFormEditor& editor, rtl::TComponent* component)
        : editor_(&editor), component_(component) {}

    using IOTAComponent::GetPropValueByName;
    using IOTAComponent::SetPropByName;

    // IOTAComponent
    std::string GetComponentType() override;
    void* GetComponentHandle() override { return component_; }
    toolsapi::Ref<toolsapi::IOTAComponent> GetParent() override;
    bool IsTControl() override;
    int GetPropCount() override;
    std::string GetPropName(int Index) override;
    std::string GetPropTypeName(const std::string& Name) override;
    bool GetPropValueByName(const std::string& Name, toolsapi::TPropBuffer& Value) override;
    bool SetPropByName(const std::string& Name, const toolsapi::TPropBuffer& Value) override;
    int GetComponentCount() override;
    toolsapi::Ref<toolsapi::IOTAComponent> GetComponent(int Index) override;
    int GetControlCount() override;
    toolsapi::Ref<toolsapi::IOTAComponent> GetControl(int Index) override;
    bool Select(bool AddToSelection) override;
    bool Delete() override;
    // INTAComponent
    rtl::TComponent* GetComponent() override { return component_; }

    bool Alive() const { return component_ != nullptr; }

  private:
    friend class TFormEditor;
    TFormEditor* editor_;
    rtl::TComponent* component_;  // cleared when the component goes away
};

class TFormEditor final : public toolsapi::IOTAFormEditor,
                          public toolsapi::INTAFormEditor,
                          public toolsapi::IDesigner,
                          public std::enable_shared_from_this<TFormEditor> {
  public:
    // Reads the form file (text or binary). Raises the reader's error, naming the file.
    static std::shared_ptr<TFormEditor> Open(const std::filesystem::path& form_file);
    ~TFormEditor() override;

    // Called with (component, old name, new name) after a rename through the
    // designer: the module renames the field of the form class.
    std::function<void(rtl::TComponent&, const std::string&, const std::string&)> OnRenamed;
    // The module that owns this editor, and the module's "show me" hook.
    std::function<toolsapi::Ref<toolsapi::IOTAModule>()> ModuleGetter;
    std::function<void()> OnShow;
    // Told after every change (MarkModified or a property write).
    std::function<void()> OnModified;

    const std::filesystem::path& FormFile() const { return file_; }
    rtl::TComponent& Root() const { return *root_; }
    const vcl::FormFile& LoadedFile() const { return loaded_; }

    // The form file as it would be saved: the text form, with the file's own
    // line ending (CR LF for a file that was binary).
    std::string FormText();
    // The form file in its own format (text with its line ending, or binary
    // with or without the resource header), as a tool that keeps formats writes it.
    std::string FormBytesAsLoaded();
    // Writes FormText() to `file` (default: the form file) atomically; clears
    // Modified. With keep_format, writes FormBytesAsLoaded() instead.
    void SaveTo(const std::filesystem::path& file = {}, bool keep_format = false);

    // IOTAEditor
    std::string GetFileName() override { return file_.string(); }
    bool GetModified() override { return modified_; }
    void MarkModified() override;
    toolsapi::Ref<toolsapi::IOTAModule> GetModule() override;
    void Show() override;
    // IOTAFormEditor
    toolsapi::Ref<toolsapi::IOTAComponent> GetRootComponent() override;
    toolsapi::Ref<toolsapi::IOTAComponent> FindComponent(const std::string& Name) override;
    int GetSelCount() override;
    toolsapi::Ref<toolsapi::IOTAComponent> GetSelComponent(int Index) override;
    // INTAFormEditor
    toolsapi::Ref<toolsapi::IDesigner> GetFormDesigner() override;
    // IDesigner
    rtl::TComponent* GetRoot() override { return root_.get(); }
    void Modified() override { MarkModified(); }
    void SelectComponent(rtl::TComponent* Instance) override;
    int GetSelectionCount() override { return GetSelCount(); }
    rtl::TComponent* GetSelection(int Index) override;

    // Selection by live object: replaces (add false) or extends it.
    void Select(rtl::TComponent* component, bool add);
    void ClearSelection();
    const std::vector<rtl::TComponent*>& Selection() const { return selection_; }
    // The component of the form (or the form itself) with that name, ignoring case.
    rtl::TComponent* FindLive(const std::string& name);
    toolsapi::Ref<toolsapi::IOTAComponent> Wrap(rtl::TComponent* component);

    // The designer's rename: refuses (EComponentError) an invalid identifier,
    // a reserved word or a name another component of the form has.
    void Rename(rtl::TComponent& component, const std::string& new_name);
    void DeleteComponent(rtl::TComponent* component);

  private:
    class Watcher;
    TFormEditor() = default;
    void Forget(rtl::TComponent* component);
    void Watch(rtl::TComponent* component);

    std::filesystem::path file_;
    vcl::FormFile loaded_;
    std::unique_ptr<rtl::TComponent> root_;
    std::unique_ptr<Watcher> watcher_;
    std::vector<rtl::TComponent*> selection_;
    std::unordered_map<rtl::TComponent*, std::weak_ptr<TDesignerComponent>> wrappers_;
    std::unordered_map<std::string, rtl::TComponent*> name_index_;  // upper-cased names
    bool modified_ = false;
};

}  // namespace host
