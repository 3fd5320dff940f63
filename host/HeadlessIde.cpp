/*
 * Implements the headless IDE. Create builds an owner component holding the main menu, action
 * list, image list and the IDE's own forms, then publishes the object as BorlandIDEServices. Open
 * modules live in modules_, while current_ and active_project_ are weak references into that list,
 * updated on open, show and close. Every open goes through FindTModule first, so a file already
 * open is reused. Each fresh open is bracketed by file notifications, any of which can cancel it.
 * Menu commands and loop hooks capture a weak reference, so they do nothing once the IDE is gone.
 */
#include "host/HeadlessIde.h"

#include "host/IdeMainMenu.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/ClassCatalog.h"

namespace host {

using namespace toolsapi;
namespace fs = std::filesystem;

namespace {

// Returns a comparable path string. weakly_canonical resolves the part that exists and keeps the
// rest, and on error the plain absolute path is used instead.
std::string Canonical(const fs::path& file) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::absolute(file), ec);
    return (ec ? fs::absolute(file) : full).string();
}

}  // namespace

THeadlessIde::THeadlessIde() = default;

std::shared_ptr<THeadlessIde> THeadlessIde::Create() {
    // Build runs only after the shared_ptr owns the object, because weak_from_this is empty inside
    // the constructor and the command lambdas would never lock.
    std::shared_ptr<THeadlessIde> ide(new THeadlessIde());
    ide->Build();
    // The global does not own the IDE: its creator does, and shutting down
    // clears the global. An IDE left to static destruction would finalize
    // packages whose own statics are already gone.
    BorlandIDEServices =
        Ref<IBorlandIDEServices>(Ref<void>(), static_cast<IBorlandIDEServices*>(ide.get()));
    return ide;
}

void THeadlessIde::Build() {
    // The owner component has no owner of its own and is held by unique_ptr. The menu, action
    // list, image list and IDE forms are created as its children.
    app_ = std::make_unique<rtl::TComponent>(nullptr);
    app_->SetName("AppBuilder");
    main_menu_ = new vcl::TMainMenu(app_.get());
    main_menu_->SetName("MainMenu1");
    actions_ = new vcl::TActionList(app_.get());
    actions_->SetName("ActionList1");
    images_ = new vcl::TImageList(app_.get());
    images_->SetName("ImageList1");
    // The lambdas hold only a weak reference, so the menu and loop do not keep the IDE alive.
    // After it is destroyed, lock fails and the call is skipped.
    std::weak_ptr<THeadlessIde> weak = weak_from_this();
    TIdeCommands commands;
    commands.Compile = [weak] {
        if (auto self = weak.lock())
            self->Compile(false);
    };
    // Build shares Compile's handler, so the Build menu action sends exactly the same compile
    // notifications.
    commands.Build = commands.Compile;
    commands.SaveAll = [weak] {
        if (auto self = weak.lock())
            self->SaveAll();
    };
    commands.CloseAll = [weak] {
        if (auto self = weak.lock())
            self->CloseAll();
    };
    BuildIdeMainMenu(*main_menu_, *actions_, *images_, commands);
    BuildIdeWindows();

    // The message loop is global, so Shutdown clears this hook before the IDE goes away.
    vcl::MessageLoop().OnException = [weak](const std::exception& error) {
        if (auto self = weak.lock())
            self->ReportError(error.what());
    };
    packages_.OnError = [weak](const std::string& message) {
        if (auto self = weak.lock())
            self->ReportError(message);
    };
}

void THeadlessIde::BuildIdeWindows() {
    vcl::RegisterClassCatalog();
    struct Window {
        const char* name;
        const char* class_name;
        const char* caption;
        int left, top, width, height;
    };
    // Where a freshly installed IDE puts them on a 1024 x 768 desktop.
    static const Window kWindows[] = {
        {"AppBuilder", "TAppBuilder", "Delphi 6 - Project1", 0, 0, 1024, 105},
        {"PropertyInspector", "TPropertyInspector", "Object Inspector", 0, 105, 190, 560},
        {"EditWindow_0", "TEditWindow", "Unit1.pas", 190, 105, 834, 560},
        {"ProjectManager", "TProjectManagerForm", "Project Manager", 600, 200, 300, 350},
    };
    auto& registry = rtl::TClassRegistry::Instance();
    for (const Window& w : kWindows) {
        // Each window class is registered with TForm as its parent before a form of that class is
        // created.
        registry.RegisterClass(w.class_name, "TForm", "AppMain");
        auto* form = new vcl::TForm(app_.get(), w.class_name);
        form->SetName(w.name);
        form->SetCaption(w.caption);
        form->SetBounds(w.left, w.top, w.width, w.height);
        windows_.push_back(form);
    }
}

vcl::TForm* THeadlessIde::FindIdeWindow(const std::string& name) const {
    for (vcl::TForm* form : windows_) {
        // Names are matched ignoring case, and the first match in creation order wins.
        if (rtl::AnsiSameText(form->Name(), name))
            return form;
    }
    return nullptr;
}

THeadlessIde::~THeadlessIde() {
    Shutdown();
}

void THeadlessIde::Shutdown() {
    if (shut_down_)
        return;
    shut_down_ = true;
    // Packages are unloaded while modules, notifiers and bindings still exist. CloseAll then ends
    // only because each Close takes its module out of modules_, through ModuleClosing.
    packages_.UnloadAll();
    CloseAll();
    notifiers_.Clear();
    keyboard_bindings_.clear();
    key_bindings_.Clear();
    vcl::MessageLoop().OnException = nullptr;
    // The global is reset only if it still points at this IDE.
    if (BorlandIDEServices.get() == static_cast<IBorlandIDEServices*>(this))
        BorlandIDEServices.reset();
}

void THeadlessIde::ReportError(const std::string& message) {
    errors_.push_back(message);
    if (OnError)
        OnError(message);
}

// ------------------------------------------------------------------- files

std::shared_ptr<TModule> THeadlessIde::FindTModule(const fs::path& file) const {
    // A module matches on either its unit file or its form file, compared canonically and ignoring
    // case. Opening Unit1.dfm therefore finds the module opened from Unit1.pas.
    const std::string wanted = Canonical(file);
    for (const auto& module : modules_) {
        if (rtl::AnsiSameText(Canonical(module->File()), wanted))
            return module;
        if (module->Form() && rtl::AnsiSameText(Canonical(module->Form()->FormFile()), wanted))
            return module;
    }
    return nullptr;
}

std::shared_ptr<TModule> THeadlessIde::OpenUnitModule(const fs::path& file) {
    // An already open module just becomes current, with no notifications sent.
    if (auto open = FindTModule(file)) {
        current_ = open;
        return open;
    }
    const std::string name = fs::absolute(file).string();
    // A true result from the notifiers cancels the open, and no module is created.
    if (notifiers_.FileNotification(ofnFileOpening, name))
        return nullptr;
    auto module = TModule::OpenUnit(*this, fs::absolute(file));
    modules_.push_back(module);
    current_ = module;
    notifiers_.FileNotification(ofnFileOpened, name);
    return module;
}

Ref<IOTAModule> THeadlessIde::OpenUnit(const fs::path& file) {
    return OpenUnitModule(file);
}

std::shared_ptr<TProject> THeadlessIde::OpenProject(const fs::path& dpr) {
    // A match that is not a project does not count, and a new project module is opened.
    if (auto open = FindTModule(dpr)) {
        if (auto project = std::dynamic_pointer_cast<TProject>(open))
            return project;
    }
    const std::string name = fs::absolute(dpr).string();
    if (notifiers_.FileNotification(ofnFileOpening, name))
        return nullptr;
    auto project = TProject::Open(*this, fs::absolute(dpr));
    modules_.push_back(project);
    active_project_ = project;
    current_ = project;
    // Each listed unit goes through OpenUnitModule, which also sets current_. After this loop the
    // current module is the last unit opened, not the project. A unit whose open was cancelled is
    // skipped.
    for (int i = 0; i < project->GetModuleCount(); ++i) {
        const fs::path unit = project->UnitFile(i);
        if (unit.empty())
            continue;  // a unit from the search path, not part of the project
        if (auto module = OpenUnitModule(unit))
            module->Owners().push_back(project);
    }
    notifiers_.FileNotification(ofnFileOpened, name);
    fs::path desktop = fs::absolute(dpr);
    // For example, Project1.dpr announces Project1.dsk, and this happens after ofnFileOpened.
    desktop.replace_extension(".dsk");
    notifiers_.FileNotification(ofnProjectDesktopLoad, desktop.string());
    return project;
}

Ref<IOTAModule> THeadlessIde::OpenFile(const fs::path& file) {
    // The extension check ignores case, so ".DPR" also opens a project. Everything else opens as a
    // unit.
    if (rtl::SameText(file.extension().string(), ".dpr"))
        return OpenProject(file);
    return OpenUnitModule(file);
}

std::shared_ptr<TFormEditor> THeadlessIde::ActiveFormEditor() const {
    auto module = current_.lock();
    // Null when there is no current module, when it has been released, or when it has no form.
    return module ? module->Form() : nullptr;
}

Ref<IOTAModule> THeadlessIde::GetModule(int Index) {
    if (Index < 0 || Index >= GetModuleCount())
        return nullptr;
    return modules_[static_cast<std::size_t>(Index)];
}

Ref<IOTAModule> THeadlessIde::FindModule(const std::string& FileName) {
    return FindTModule(FileName);
}

bool THeadlessIde::CloseAll() {
    // Modules close from the back of the list.
    while (!modules_.empty())
        modules_.back()->Close();
    return true;
}

bool THeadlessIde::SaveAll() {
    for (const auto& module : modules_)
        module->Save(false, false);
    return true;
}

void THeadlessIde::ModuleShown(TModule& module) {
    current_ = std::static_pointer_cast<TModule>(module.shared_from_this());
}

void THeadlessIde::ModuleClosing(TModule& module) {
    notifiers_.FileNotification(ofnFileClosing, module.File().string());
    // The closing notification goes out while the module is still listed. The module is then
    // removed by identity.
    std::erase_if(modules_, [&](const auto& open) { return open.get() == &module; });
    // When the current module closes, the last remaining module becomes current, or nothing if the
    // list is empty.
    if (current_.lock().get() == &module)
        current_ = modules_.empty() ? std::weak_ptr<TModule>() : modules_.back();
}

// ---------------------------------------------------------------- commands

bool THeadlessIde::Compile(bool code_insight) {
    auto project = ActiveProject();
    // BeforeCompile reports a cancel. AfterCompile then receives success as its negation, and the
    // project may be null.
    const bool cancelled = notifiers_.BeforeCompile(project, code_insight);
    notifiers_.AfterCompile(!cancelled, code_insight);
    return !cancelled;
}

bool THeadlessIde::PressKey(vcl::TShortCut key) {
    try {
        // An EAbort counts as handled silently. Any other exception is reported and the key still
        // counts as handled.
        return key_bindings_.Press(key, main_menu_);
    } catch (const rtl::EAbort&) {
        return true;
    } catch (const std::exception& error) {
        ReportError(error.what());
        return true;
    }
}

vcl::TMenuItem* THeadlessIde::FindMenuItem(const std::string& name) const {
    return main_menu_->Items()->Find(name);
}

// ------------------------------------------------------- services interfaces

int THeadlessIde::AddNotifier(const Ref<IOTAIDENotifier>& Notifier) {
    return notifiers_.Add(Notifier);
}

void THeadlessIde::RemoveNotifier(int Index) {
    notifiers_.Remove(Index);
}

bool THeadlessIde::AddKeyBinding(const std::vector<vcl::TShortCut>& Keys, TKeyBindingProc KeyProc,
                                 void* /*Context*/, int Flags, const std::string& Keyboard,
                                 const std::string& MenuItemName) {
    TKeyBindings::Binding binding;
    binding.keys = Keys;
    binding.proc = std::move(KeyProc);
    binding.flags = Flags;
    binding.keyboard = Keyboard;
    binding.menu_item_name = MenuItemName;
    return key_bindings_.Add(std::move(binding));
}

int THeadlessIde::AddKeyboardBinding(const Ref<IOTAKeyboardBinding>& Binding) {
    if (!Binding)
        return -1;
    // Indices count up from 0 and are never reused. A null binding returns -1 and consumes no
    // index.
    const int index = next_keyboard_binding_++;
    keyboard_bindings_.emplace_back(index, Binding);
    // The binding receives this IDE through its key-binding services interface.
    Binding->BindKeyboard(std::dynamic_pointer_cast<IOTAKeyBindingServices>(shared_from_this()));
    return index;
}

void THeadlessIde::RemoveKeyboardBinding(int Index) {
    for (auto it = keyboard_bindings_.begin(); it != keyboard_bindings_.end(); ++it) {
        if (it->first == Index) {
            // The Ref is copied so the binding stays alive for Destroyed after it is erased. An
            // unknown index does nothing.
            auto binding = it->second;
            keyboard_bindings_.erase(it);
            binding->Destroyed();
            return;
        }
    }
}

}  // namespace host
