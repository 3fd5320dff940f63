/*
 * Fakes the Tools API objects that designer helpers reach through the BorlandIDEServices global.
 * Host builds a services object whose current module holds a source editor followed by a form
 * editor, and installs it for its lifetime. The form editor owns a list of components and a
 * separate selection list. FakeComponent keeps a raw back pointer to its editor so that Select can
 * rewrite that list. Properties are a map from name to variant: reads and writes check the stored
 * alternative, and each accepted write is counted. Destroying a Host resets the global, so only
 * one Host should be alive at a time.
 */
#pragma once
// A minimal host behind BorlandIDEServices for unit tests of the package's
// designer access: one module with a source editor and (optionally) a form
// editor whose components hold integer, string and Boolean properties.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Text.h"
#include "platform/toolsapi/ToolsAPI.h"

namespace fake {

using namespace toolsapi;

class FakeFormEditor;

class FakeComponent final : public IOTAComponent, public INTAComponent {
  public:
    // The name is stored as the "Name" string property, so Name() and property reads share one
    // value.
    FakeComponent(FakeFormEditor* editor, std::string name) : live_(nullptr), editor_(editor) {
        props_["Name"] = std::move(name);
    }
    using IOTAComponent::GetPropValueByName;
    using IOTAComponent::SetPropByName;

    std::map<std::string, TPropBuffer> props_;  // published properties
    // Counts only the writes that SetPropByName accepted.
    int writes = 0;
    // GetComponent returns the address of this member, so tests can compare a returned TComponent
    // against it.
    rtl::TComponent live_;

    std::string Name() const { return std::get<std::string>(props_.at("Name")); }
    // Throws std::out_of_range when the property is absent and std::bad_variant_access when it
    // does not hold an int32.
    int Int(const std::string& prop) const { return std::get<std::int32_t>(props_.at(prop)); }

    std::string GetComponentType() override { return "TFake"; }
    void* GetComponentHandle() override { return this; }
    Ref<IOTAComponent> GetParent() override { return nullptr; }
    // Only components made by AddControl get a Left property, so only those report as controls.
    bool IsTControl() override { return props_.count("Left") != 0; }
    int GetPropCount() override { return static_cast<int>(props_.size()); }
    std::string GetPropName(int) override { return ""; }
    std::string GetPropTypeName(const std::string&) override { return ""; }
    bool GetPropValueByName(const std::string& Name, TPropBuffer& Value) override {
        auto it = props_.find(Name);
        if (it == props_.end())
            return false;
        // A read succeeds only when the caller's buffer already holds the same alternative. For
        // example, reading an int32 property into a string buffer returns false and leaves the
        // buffer unchanged.
        if (it->second.index() != Value.index())
            return false;
        Value = it->second;
        return true;
    }
    bool SetPropByName(const std::string& Name, const TPropBuffer& Value) override {
        auto it = props_.find(Name);
        // An unknown name or a type mismatch is refused and not counted.
        if (it == props_.end() || it->second.index() != Value.index())
            return false;
        it->second = Value;
        ++writes;
        return true;
    }
    int GetComponentCount() override { return 0; }
    Ref<IOTAComponent> GetComponent(int) override { return nullptr; }
    int GetControlCount() override { return 0; }
    Ref<IOTAComponent> GetControl(int) override { return nullptr; }
    bool Select(bool AddToSelection) override;
    bool Delete() override { return false; }
    rtl::TComponent* GetComponent() override { return &live_; }

  private:
    FakeFormEditor* editor_;
};

class FakeSourceEditor final : public IOTASourceEditor {
  public:
    std::string GetFileName() override { return "Unit1.pas"; }
    bool GetModified() override { return false; }
    void MarkModified() override {}
    Ref<IOTAModule> GetModule() override { return nullptr; }
    void Show() override {}
    std::string GetText() override { return ""; }
    void SetText(const std::string&) override {}
};

class FakeFormEditor final : public IOTAFormEditor {
  public:
    std::vector<std::shared_ptr<FakeComponent>> components;
    std::vector<std::shared_ptr<FakeComponent>> selection;
    // root is never pushed into components, so neither Find nor FindComponent can return it.
    std::shared_ptr<FakeComponent> root = std::make_shared<FakeComponent>(this, "Form1");

    // A control with Left/Top/Width/Height.
    std::shared_ptr<FakeComponent> AddControl(const std::string& name, int left, int top, int width,
                                              int height) {
        auto c = std::make_shared<FakeComponent>(this, name);
        c->props_["Left"] = left;
        c->props_["Top"] = top;
        c->props_["Width"] = width;
        c->props_["Height"] = height;
        components.push_back(c);
        return c;
    }
    std::shared_ptr<FakeComponent> Add(const std::string& name) {
        auto c = std::make_shared<FakeComponent>(this, name);
        components.push_back(c);
        return c;
    }
    std::shared_ptr<FakeComponent> Find(const std::string& name) {
        // Names compare case-insensitively and the first match wins, so a later duplicate name is
        // never found.
        for (auto& c : components)
            if (rtl::AnsiSameText(c->Name(), name))
                return c;
        return nullptr;
    }
    void SelectNames(const std::vector<std::string>& names) {
        selection.clear();
        // Unknown names are not filtered out: each one adds a nullptr entry to the selection.
        for (const auto& n : names)
            selection.push_back(Find(n));
    }

    std::string GetFileName() override { return "Unit1.dfm"; }
    bool GetModified() override { return false; }
    void MarkModified() override {}
    Ref<IOTAModule> GetModule() override { return nullptr; }
    void Show() override {}
    Ref<IOTAComponent> GetRootComponent() override { return root; }
    Ref<IOTAComponent> FindComponent(const std::string& Name) override { return Find(Name); }
    int GetSelCount() override { return static_cast<int>(selection.size()); }
    Ref<IOTAComponent> GetSelComponent(int Index) override {
        return selection.at(static_cast<std::size_t>(Index));
    }
};

// Without AddToSelection the selection is replaced first. The component is then looked up again by
// name, so a component missing from components, such as root, adds nullptr.
inline bool FakeComponent::Select(bool AddToSelection) {
    if (!AddToSelection)
        editor_->selection.clear();
    editor_->selection.push_back(editor_->Find(Name()));
    return true;
}

class FakeModule final : public IOTAModule {
  public:
    std::vector<Ref<IOTAEditor>> editors;
    std::string GetFileName() override { return "Unit1.pas"; }
    int GetModuleFileCount() override { return static_cast<int>(editors.size()); }
    Ref<IOTAEditor> GetModuleFileEditor(int Index) override {
        return editors.at(static_cast<std::size_t>(Index));
    }
    Ref<IOTAEditor> GetCurrentEditor() override { return editors.empty() ? nullptr : editors[0]; }
    bool Save(bool, bool) override { return true; }
    bool Close() override { return true; }
    int GetOwnerCount() override { return 0; }
    Ref<IOTAProject> GetOwner(int) override { return nullptr; }
};

class FakeServices final : public IBorlandIDEServices, public IOTAModuleServices {
  public:
    Ref<IOTAModule> current;
    Ref<IOTAModule> CurrentModule() override { return current; }
    // Reports 0 or 1 modules, and GetModule returns the current one whatever the index.
    int GetModuleCount() override { return current ? 1 : 0; }
    Ref<IOTAModule> GetModule(int) override { return current; }
    Ref<IOTAModule> FindModule(const std::string&) override { return nullptr; }
    bool CloseAll() override { return true; }
    bool SaveAll() override { return true; }
};

// Installs a services object with one module (source + form editor) as
// BorlandIDEServices for the life of the fixture.
struct Host {
    std::shared_ptr<FakeServices> services = std::make_shared<FakeServices>();
    std::shared_ptr<FakeModule> module = std::make_shared<FakeModule>();
    std::shared_ptr<FakeFormEditor> form = std::make_shared<FakeFormEditor>();

    Host() {
        // The source editor goes first and the form editor second, so any lookup must search past
        // the first editor to reach the form.
        module->editors.push_back(std::make_shared<FakeSourceEditor>());
        module->editors.push_back(form);
        services->current = module;
        BorlandIDEServices = services;
    }
    ~Host() { BorlandIDEServices.reset(); }
};

}  // namespace fake
