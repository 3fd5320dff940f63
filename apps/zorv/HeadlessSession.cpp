/*
 * Builds the headless IDE for one command. The constructor sets up the installation, registers the
 * package entry as a static package, creates the IDE and then calls Start. Start loads the known
 * packages, loads the package by path when it is not among them, and opens an optional form in a
 * form editor. Components looks names up through that editor, and the destructor drops the editor
 * before it shuts the IDE down.
 */
#include "apps/zorv/HeadlessSession.h"

#include <fmt/format.h>

#include <cstdio>

#include "host/Installation.h"
#include "package/VURIDAZa_1.h"

namespace zorv_cli {

namespace fs = std::filesystem;

HeadlessSession::HeadlessSession(const Context& context, const fs::path& form) {
    UseInstallation(context);
    host::TPackageLoader::RegisterStaticPackage(VURIDAZa_1::kPackageFileName, &ZorvPackageEntry);
    ide_ = host::THeadlessIde::Create();
    try {
        Start(form);
    } catch (...) {
        ide_->Shutdown();
        throw;
    }
}

HeadlessSession::~HeadlessSession() {
    // The editor is released before Shutdown, while the IDE behind it still exists.
    editor_.reset();
    if (ide_)
        ide_->Shutdown();
}

std::vector<toolsapi::Ref<toolsapi::IOTAComponent>> HeadlessSession::Components(
    const std::vector<std::string>& names) {
    std::vector<toolsapi::Ref<toolsapi::IOTAComponent>> found;
    for (const std::string& name : names) {
        // Without an open form every name fails, because editor_ is null.
        auto comp = editor_ ? editor_->FindComponent(name) : nullptr;
        if (!comp)
            throw UsageError(fmt::format("{}: no component named {}", form_.string(), name));
        found.push_back(comp);
    }
    return found;
}

void HeadlessSession::Start(const fs::path& form) {
    // What the IDE would show in its error report goes to stderr.
    ide_->OnError = [](const std::string& message) { fmt::print(stderr, "zorv: {}\n", message); };
    ide_->Packages().LoadKnownPackages();
    if (!ide_->Packages().Find(VURIDAZa_1::kPackageFileName))
        ide_->Packages().Load(std::string(host::kPackageDirectory) + "\\" +
                              VURIDAZa_1::kPackageFileName);
    if (form.empty())
        return;
    if (!fs::exists(form))
        throw UsageError(fmt::format("{}: file not found", form.string()));
    auto module = ide_->OpenUnitModule(form);
    editor_ = module ? module->Form() : nullptr;
    if (!editor_)
        throw UsageError(fmt::format("{}: not a form file", form.string()));
    form_ = form;
}

}  // namespace zorv_cli
