#pragma once
// The IDE notifiers registered by packages: held (one reference each) from
// AddNotifier until RemoveNotifier, and called for file and compile events.

#include <map>
#include <string>

#include "platform/toolsapi/ToolsAPI.h"

namespace host {

class TNotifierRegistry {
  public:
    int Add(const toolsapi::Ref<toolsapi::IOTAIDENotifier>& notifier);  // -1 for null
    // Releases the notifier of that index; false when there is none.
    bool Remove(int index);
    int Count() const { return static_cast<int>(notifiers_.size()); }
    bool Contains(int index) const { return notifiers_.count(index) != 0; }
    void Clear();  // at shutdown: Destroyed to each, then released

    // Each registered notifier in registration order; Cancel is true when any
    // of them set it (every notifier is still called).
    bool FileNotification(toolsapi::TOTAFileNotification code, const std::string& file_name);
    bool BeforeCompile(const toolsapi::Ref<toolsapi::IOTAProject>& project, bool code_insight);
    void AfterCompile(bool succeeded, bool code_insight);

  private:
    // A snapshot, so a notifier may add or remove notifiers while called.
    std::map<int, toolsapi::Ref<toolsapi::IOTAIDENotifier>> Snapshot() const { return notifiers_; }

    int next_index_ = 0;
    std::map<int, toolsapi::Ref<toolsapi::IOTAIDENotifier>> notifiers_;
};

}  // namespace host
