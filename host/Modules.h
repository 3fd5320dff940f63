#pragma once
// Modules of the headless IDE: a unit (.pas, with its form file .dfm when it
// has one) or a project (.dpr with its units), each with its editors.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/FormEditor.h"
#include "host/PascalSource.h"
#include "platform/toolsapi/ToolsAPI.h"

namespace host {

class TModule;

// What a module asks of the IDE that holds it.
class TModuleHost {
  public:
    virtual ~TModuleHost() = default;
    virtual void ModuleShown(TModule& module) = 0;
    virtual void ModuleClosing(TModule& module) = 0;
    virtual toolsapi::Ref<toolsapi::IOTAModule> OpenUnit(const std::filesystem::path& file) = 0;
};

// The source of a unit or a project file.
class TSourceEditor final : public toolsapi::IOTASourceEditor {
  public:
    TSourceEditor(std::filesystem::path file, std::string bytes);

    const std::filesystem::path& File() const { return file_; }
    const std::string& Bytes() const { return bytes_; }  // as on disk (code page kept)
    void SetBytes(std::string bytes);
    void Save();  // atomically; clears Modified

    std::function<toolsapi::Ref<toolsapi::IOTAModule>()> ModuleGetter;
    std::function<void()> OnShow;

    // IOTAEditor
    std::string GetFileName() override { return file_.string(); }
    bool GetModified() override { return modified_; }
    void MarkModified() override { modified_ = true; }
    toolsapi::Ref<toolsapi::IOTAModule> GetModule() override;
    void Show() override;
    // IOTASourceEditor
    std::string GetText() override;
    void SetText(const std::string& Text) override;

  private:
    std::filesystem::path file_;
    std::string bytes_;
    bool ansi_ = false;  // the file is in the Windows code page, not UTF-8
    bool modified_ = false;
};

class TModule : public virtual toolsapi::IOTAModule, public std::enable_shared_from_this<TModule> {
  public:
    // A unit from its .pas or its .dfm: the other file of the pair is opened
    // when it exists beside it. Raises rtl::EFileError (or the form reader's
    // error) naming the file.
    static std::shared_ptr<TModule> OpenUnit(TModuleHost& host, const std::filesystem::path& file);

    const std::filesystem::path& File() const { return file_; }
    std::shared_ptr<TSourceEditor> Source() const { return source_; }
    std::shared_ptr<TFormEditor> Form() const { return form_; }
    std::vector<std::weak_ptr<toolsapi::IOTAProject>>& Owners() { return owners_; }

    // IOTAModule
    std::string GetFileName() override { return file_.string(); }
    int GetModuleFileCount() override;
    toolsapi::Ref<toolsapi::IOTAEditor> GetModuleFileEditor(int Index) override;
    toolsapi::Ref<toolsapi::IOTAEditor> GetCurrentEditor() override;
    bool Save(bool ChangeName, bool ForceSave) override;
    bool Close() override;
    int GetOwnerCount() override;
    toolsapi::Ref<toolsapi::IOTAProject> GetOwner(int Index) override;

    bool Modified() const;

  protected:
    explicit TModule(TModuleHost& host) : host_(&host) {}
    void AttachEditors();

    TModuleHost* host_;
    std::filesystem::path file_;
    std::shared_ptr<TSourceEditor> source_;
    std::shared_ptr<TFormEditor> form_;
    std::shared_ptr<toolsapi::IOTAEditor> current_;
    std::vector<std::weak_ptr<toolsapi::IOTAProject>> owners_;
    bool closed_ = false;
};

class TProject final : public TModule, public toolsapi::IOTAProject {
  public:
    // Reads the .dpr; its units are listed, not opened (OpenModule opens one).
    static std::shared_ptr<TProject> Open(TModuleHost& host, const std::filesystem::path& dpr);

    const TDprFile& Dpr() const { return dpr_; }
    // The unit file of entry `index`, resolved against the project's directory.
    std::filesystem::path UnitFile(int index) const;

    // IOTAProject
    int GetModuleCount() override { return static_cast<int>(dpr_.units.size()); }
    toolsapi::Ref<toolsapi::IOTAModuleInfo> GetModule(int Index) override;

  private:
    explicit TProject(TModuleHost& host) : TModule(host) {}
    TDprFile dpr_;
};

}  // namespace host
