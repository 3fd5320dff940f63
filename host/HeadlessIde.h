#pragma once
// The headless IDE: the object behind BorlandIDEServices. It holds the open
// modules and projects, the notifiers, the main menu with its actions and
// images, the key bindings and the loaded packages, and runs the timers of the
// message loop (a virtual clock unless a front end installs a real one).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/KeyBindings.h"
#include "host/Modules.h"
#include "host/NotifierRegistry.h"
#include "host/PackageLoader.h"
#include "platform/toolsapi/ToolsAPI.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MessageLoop.h"

namespace host {

class THeadlessIde final : public toolsapi::IBorlandIDEServices,
                           public toolsapi::IOTAServices,
                           public toolsapi::INTAServices,
                           public toolsapi::IOTAModuleServices,
                           public toolsapi::IOTAKeyBindingServices,
                           public toolsapi::IOTAKeyboardServices,
                           public TModuleHost,
                           public std::enable_shared_from_this<THeadlessIde> {
  public:
    // Builds the IDE and makes it BorlandIDEServices (one IDE per process).
    static std::shared_ptr<THeadlessIde> Create();
    ~THeadlessIde() override;

    // Unloads the packages, closes every module, and clears BorlandIDEServices.
    void Shutdown();

    // --- files ---
    // A unit (.pas or .dfm) or a project (.dpr), made the current module.
    // Sends the file notifications; returns null when a notifier cancels.
    toolsapi::Ref<toolsapi::IOTAModule> OpenFile(const std::filesystem::path& file);
    std::shared_ptr<TModule> OpenUnitModule(const std::filesystem::path& file);
    // Opens the project and the units it lists, then announces the project's
    // desktop as loaded (ofnProjectDesktopLoad).
    std::shared_ptr<TProject> OpenProject(const std::filesystem::path& dpr);
    std::shared_ptr<TProject> ActiveProject() const { return active_project_.lock(); }
    std::shared_ptr<TModule> CurrentTModule() const { return current_.lock(); }
    std::shared_ptr<TFormEditor> ActiveFormEditor() const;
    const std::vector<std::shared_ptr<TModule>>& Modules() const { return modules_; }

    // --- commands ---
    // Sends the before-compile notifications (the code-insight flag as given)
    // and the after-compile ones; saves nothing. False when a notifier cancelled.
    bool Compile(bool code_insight = false);
    // A key press: its binding, else the main-menu item with that shortcut.
    bool PressKey(vcl::TShortCut key);
    // The main-menu item named so (anywhere in the tree), or nullptr.
    vcl::TMenuItem* FindMenuItem(const std::string& name) const;

    // The IDE's own windows (main window, object inspector, code editor,
    // project manager), as forms with positions, in creation order.
    const std::vector<vcl::TForm*>& IdeWindows() const { return windows_; }
    vcl::TForm* FindIdeWindow(const std::string& name) const;

    TNotifierRegistry& Notifiers() { return notifiers_; }
    TKeyBindings& KeyBindings() { return key_bindings_; }
    TPackageLoader& Packages() { return packages_; }
    vcl::TMessageLoop& Loop() { return vcl::MessageLoop(); }

    // The IDE's error report: errors escaping timers, package loads and commands.
    void ReportError(const std::string& message);
    const std::vector<std::string>& Errors() const { return errors_; }
    std::function<void(const std::string&)> OnError;

    // IOTAServices
    int AddNotifier(const toolsapi::Ref<toolsapi::IOTAIDENotifier>& Notifier) override;
    void RemoveNotifier(int Index) override;
    std::string GetBaseRegistryKey() override { return "Software\\Borland\\Delphi\\6.0"; }
    // INTAServices
    vcl::TMainMenu* GetMainMenu() override { return main_menu_; }
    vcl::TImageList* GetImageList() override { return images_; }
    vcl::TActionList* GetActionList() override { return actions_; }
    // IOTAModuleServices
    toolsapi::Ref<toolsapi::IOTAModule> CurrentModule() override { return current_.lock(); }
    int GetModuleCount() override { return static_cast<int>(modules_.size()); }
    toolsapi::Ref<toolsapi::IOTAModule> GetModule(int Index) override;
    toolsapi::Ref<toolsapi::IOTAModule> FindModule(const std::string& FileName) override;
    bool CloseAll() override;
    bool SaveAll() override;
    // IOTAKeyBindingServices
    bool AddKeyBinding(const std::vector<vcl::TShortCut>& Keys, toolsapi::TKeyBindingProc KeyProc,
                       void* Context, int Flags, const std::string& Keyboard,
                       const std::string& MenuItemName) override;
    // IOTAKeyboardServices
    int AddKeyboardBinding(const toolsapi::Ref<toolsapi::IOTAKeyboardBinding>& Binding) override;
    void RemoveKeyboardBinding(int Index) override;

    // TModuleHost
    void ModuleShown(TModule& module) override;
    void ModuleClosing(TModule& module) override;
    toolsapi::Ref<toolsapi::IOTAModule> OpenUnit(const std::filesystem::path& file) override;

  private:
    THeadlessIde();
    void Build();
    void BuildIdeWindows();
    std::shared_ptr<TModule> FindTModule(const std::filesystem::path& file) const;

    std::unique_ptr<rtl::TComponent> app_;  // owns the main menu, actions and images
    std::vector<vcl::TForm*> windows_;      // owned by app_
    vcl::TMainMenu* main_menu_ = nullptr;
    vcl::TActionList* actions_ = nullptr;
    vcl::TImageList* images_ = nullptr;
    TNotifierRegistry notifiers_;
    TKeyBindings key_bindings_;
    std::vector<std::pair<int, toolsapi::Ref<toolsapi::IOTAKeyboardBinding>>> keyboard_bindings_;
    int next_keyboard_binding_ = 0;
    std::vector<std::shared_ptr<TModule>> modules_;
    std::weak_ptr<TModule> current_;
    std::weak_ptr<TProject> active_project_;
    TPackageLoader packages_;
    std::vector<std::string> errors_;
    bool shut_down_ = false;
};

}  // namespace host
