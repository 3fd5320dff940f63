#pragma once
// The headless IDE with the package loaded the way the IDE loads it (from the
// known-packages key of the installation's registry), optionally with one form
// open in a form editor. Shut down when the session ends.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/zorv/Commands.h"
#include "host/HeadlessIde.h"

namespace zorv_cli {

class HeadlessSession {
  public:
    // Without a form, only the package is loaded. A missing form file or one
    // that is no form is bad input (UsageError naming the file).
    explicit HeadlessSession(const Context& context, const std::filesystem::path& form = {});
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    host::THeadlessIde& Ide() { return *ide_; }
    host::TFormEditor& Editor() { return *editor_; }

    // The designer component of each name, in order; a name not on the form is bad input.
    std::vector<toolsapi::Ref<toolsapi::IOTAComponent>> Components(
        const std::vector<std::string>& names);

  private:
    void Start(const std::filesystem::path& form);

    std::shared_ptr<host::THeadlessIde> ide_;
    std::shared_ptr<host::TFormEditor> editor_;
    std::filesystem::path form_;
};

}  // namespace zorv_cli
