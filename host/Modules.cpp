/*
 * Implements unit and project modules and their source editor. OpenUnit pairs a .pas with its .dfm
 * and creates the editors. AttachEditors then gives each editor callbacks that hold only weak
 * references to the module, so editors never keep it alive. Showing an editor makes it current and
 * tells the host, and a designer rename is copied into the unit's source. TProject parses the
 * .dpr, drops units without a path, and hands out TModuleInfo objects that reach the project
 * weakly and open units through the host.
 */
#include "host/Modules.h"

#include <fmt/format.h>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text.h"

namespace host {

using namespace toolsapi;
namespace fs = std::filesystem;

namespace {

// The sibling of `file` with extension `ext` in any letter case, or empty.
fs::path Sibling(const fs::path& file, const std::string& ext) {
    // The exact-case name is tried first. Otherwise the directory is scanned, matching stem and
    // extension without regard to case, so "unit1.dfm" can find "Unit1.PAS". A directory that
    // cannot be listed gives no entries and an empty result.
    fs::path candidate = file;
    candidate.replace_extension(ext);
    if (fs::exists(candidate))
        return candidate;
    std::error_code ec;
    for (const auto& entry :
         fs::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), ec)) {
        const fs::path& p = entry.path();
        if (rtl::SameText(p.stem().string(), file.stem().string()) &&
            rtl::SameText(p.extension().string(), ext))
            return p;
    }
    return {};
}

class TModuleInfo final : public IOTAModuleInfo {
  public:
    // Holds the project weakly; once the project is gone, every getter returns an empty value.
    TModuleInfo(std::weak_ptr<TProject> project, int index)
        : project_(std::move(project)), index_(index) {}
    std::string GetName() override { return Unit() ? Unit()->name : ""; }
    std::string GetFileName() override {
        auto project = project_.lock();
        return project ? project->UnitFile(index_).string() : "";
    }
    std::string GetFormName() override { return Unit() ? Unit()->form_name : ""; }
    Ref<IOTAModule> OpenModule() override {
        auto project = project_.lock();
        if (!project || project->UnitFile(index_).empty())
            return nullptr;
        return host_ ? host_->OpenUnit(project->UnitFile(index_)) : nullptr;
    }
    // Set by TProject::GetModule; while it is null, OpenModule returns nullptr.
    TModuleHost* host_ = nullptr;

  private:
    const TDprUnit* Unit() const {
        auto project = project_.lock();
        // Also guards indexes made stale if the unit list changed after the info was created.
        if (!project || index_ < 0 || index_ >= static_cast<int>(project->Dpr().units.size()))
            return nullptr;
        return &project->Dpr().units[static_cast<std::size_t>(index_)];
    }
    std::weak_ptr<TProject> project_;
    int index_;
};

}  // namespace

// ---------------------------------------------------------------- TSourceEditor

TSourceEditor::TSourceEditor(fs::path file, std::string bytes)
    : file_(std::move(file)), bytes_(std::move(bytes)), ansi_(!rtl::IsValidUtf8(bytes_)) {}

// Identical bytes leave modified_ untouched, so setting the same text back does not mark the file
// dirty.
void TSourceEditor::SetBytes(std::string bytes) {
    if (bytes == bytes_)
        return;
    bytes_ = std::move(bytes);
    modified_ = true;
}

void TSourceEditor::Save() {
    rtl::WriteFileAtomic(file_, bytes_);
    // Cleared only after a successful write; if WriteFileAtomic throws, the flag stays set.
    modified_ = false;
}

Ref<IOTAModule> TSourceEditor::GetModule() {
    return ModuleGetter ? ModuleGetter() : nullptr;
}

void TSourceEditor::Show() {
    if (OnShow)
        OnShow();
}

std::string TSourceEditor::GetText() {
    // ansi_ is fixed at construction from whether the original bytes were valid UTF-8. Text is
    // converted to UTF-8 for callers and back to Windows-1252 on SetText, so Bytes keeps the
    // file's code page.
    return ansi_ ? rtl::Win1252ToUtf8(bytes_) : bytes_;
}

void TSourceEditor::SetText(const std::string& Text) {
    SetBytes(ansi_ ? rtl::Utf8ToWin1252(Text) : Text);
}

// ----------------------------------------------------------------------- TModule

std::shared_ptr<TModule> TModule::OpenUnit(TModuleHost& host, const fs::path& file) {
    // Plain new is used because the constructor is protected.
    std::shared_ptr<TModule> module(new TModule(host));
    const bool is_form = rtl::SameText(file.extension().string(), ".dfm");
    const fs::path pas = is_form ? Sibling(file, ".pas") : file;
    const fs::path dfm = is_form ? file : Sibling(file, ".dfm");
    // With no .pas beside a .dfm, the module is form-only and its file is the .dfm. A .pas given
    // directly is read as is, so a missing one raises.
    if (!pas.empty()) {
        module->file_ = pas;
        module->source_ = std::make_shared<TSourceEditor>(pas, rtl::ReadFileBytes(pas));
    } else {
        module->file_ = dfm;
    }
    if (!dfm.empty())
        module->form_ = TFormEditor::Open(dfm);
    // Must run after the shared_ptr exists; weak_from_this is empty inside the constructor.
    module->AttachEditors();
    return module;
}

void TModule::AttachEditors() {
    std::weak_ptr<TModule> weak = weak_from_this();
    auto getter = [weak]() -> Ref<IOTAModule> { return weak.lock(); };
    auto shown = [weak](std::shared_ptr<IOTAEditor> editor) {
        if (auto self = weak.lock()) {
            self->current_ = std::move(editor);
            self->host_->ModuleShown(*self);
        }
    };
    if (source_) {
        source_->ModuleGetter = getter;
        std::weak_ptr<TSourceEditor> ws = source_;
        source_->OnShow = [shown, ws] { shown(ws.lock()); };
        current_ = source_;
    }
    if (form_) {
        form_->ModuleGetter = getter;
        std::weak_ptr<TFormEditor> wf = form_;
        form_->OnShow = [shown, wf] { shown(wf.lock()); };
        // A designer rename follows into the form class of the unit.
        form_->OnRenamed = [weak](rtl::TComponent& component, const std::string& old_name,
                                  const std::string& new_name) {
            auto self = weak.lock();
            if (!self || !self->source_ || !self->form_)
                return;
            rtl::TComponent& root = self->form_->Root();
            // Renaming the root component itself changes no field, so the source is left alone.
            if (&component == &root)
                return;
            auto renamed = RenameFormField(self->source_->Bytes(), root.ClassName(), old_name,
                                           new_name, component.ClassName());
            if (renamed)
                self->source_->SetBytes(std::move(*renamed));
        };
        // When both editors exist the form is assigned last, so it starts as the current editor.
        current_ = form_;
    }
}

int TModule::GetModuleFileCount() {
    return (source_ ? 1 : 0) + (form_ ? 1 : 0);
}

// Index 0 is the source when there is one, otherwise the form.
Ref<IOTAEditor> TModule::GetModuleFileEditor(int Index) {
    std::vector<Ref<IOTAEditor>> editors;
    if (source_)
        editors.push_back(source_);
    if (form_)
        editors.push_back(form_);
    if (Index < 0 || Index >= static_cast<int>(editors.size()))
        return nullptr;
    return editors[static_cast<std::size_t>(Index)];
}

Ref<IOTAEditor> TModule::GetCurrentEditor() {
    return current_;
}

bool TModule::Modified() const {
    return (source_ && source_->GetModified()) || (form_ && form_->GetModified());
}

bool TModule::Save(bool /*ChangeName*/, bool ForceSave) {
    // A closed module saves nothing and reports false.
    if (closed_)
        return false;
    // The form first: a failed form write leaves the unit as it was too.
    if (form_ && (ForceSave || form_->GetModified()))
        form_->SaveTo();
    if (source_ && (ForceSave || source_->GetModified()))
        source_->Save();
    return true;
}

bool TModule::Close() {
    if (closed_)
        return true;
    // Keeps this object alive through ModuleClosing, during which the host may drop its last
    // reference.
    auto self = shared_from_this();  // the IDE lets go of the module while it closes
    closed_ = true;
    host_->ModuleClosing(*this);
    return true;
}

int TModule::GetOwnerCount() {
    // Expired owners are pruned on each call, so the count can shrink between calls; GetOwner
    // indexes the pruned list.
    std::erase_if(owners_, [](const auto& w) { return w.expired(); });
    return static_cast<int>(owners_.size());
}

Ref<IOTAProject> TModule::GetOwner(int Index) {
    if (Index < 0 || Index >= GetOwnerCount())
        return nullptr;
    return owners_[static_cast<std::size_t>(Index)].lock();
}

// ---------------------------------------------------------------------- TProject

std::shared_ptr<TProject> TProject::Open(TModuleHost& host, const fs::path& dpr) {
    std::shared_ptr<TProject> project(new TProject(host));
    project->file_ = dpr;
    std::string bytes = rtl::ReadFileBytes(dpr);
    project->dpr_ = ParseDprFile(bytes, dpr.string());
    // Units named without a file ("Forms") come from the library path and are
    // not part of the project.
    std::erase_if(project->dpr_.units, [](const TDprUnit& unit) { return unit.path.empty(); });
    project->source_ = std::make_shared<TSourceEditor>(dpr, std::move(bytes));
    project->AttachEditors();
    return project;
}

fs::path TProject::UnitFile(int index) const {
    if (index < 0 || index >= static_cast<int>(dpr_.units.size()))
        return {};
    std::string path = dpr_.units[static_cast<std::size_t>(index)].path;
    if (path.empty())
        return {};
    // Backslashes become slashes and relative paths resolve against the .dpr's directory:
    // "..\Common\U.pas" from /p/a.dpr gives /Common/U.pas.
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    fs::path unit(path);
    if (unit.is_relative())
        unit = file_.parent_path() / unit;
    return unit.lexically_normal();
}

Ref<IOTAModuleInfo> TProject::GetModule(int Index) {
    if (Index < 0 || Index >= GetModuleCount())
        return nullptr;
    // shared_from_this yields shared_ptr<TModule>; the object is known to be a TProject here.
    auto self = std::static_pointer_cast<TProject>(shared_from_this());
    auto info = std::make_shared<TModuleInfo>(self, Index);
    info->host_ = host_;
    return info;
}

}  // namespace host
