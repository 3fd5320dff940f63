/*
 * Holds IDE notifiers under integer indexes and broadcasts events to them. next_index_ only grows,
 * so an index is never handed out twice. Each broadcast walks a Snapshot and skips entries no
 * longer Contained, so a notifier may remove itself or others during a callback. Cancel flags are
 * OR-ed across all notifiers.
 */
#include "host/NotifierRegistry.h"

namespace host {

using namespace toolsapi;

int TNotifierRegistry::Add(const Ref<IOTAIDENotifier>& notifier) {
    // A null notifier is refused with -1 and consumes no index.
    if (!notifier)
        return -1;
    const int index = next_index_++;
    notifiers_.emplace(index, notifier);
    return index;
}

bool TNotifierRegistry::Remove(int index) {
    auto it = notifiers_.find(index);
    if (it == notifiers_.end())
        return false;
    // Released outside the map, so a notifier's destructor may call back in.
    Ref<IOTAIDENotifier> released = std::move(it->second);
    notifiers_.erase(it);
    return true;
}

void TNotifierRegistry::Clear() {
    // The IDE is going away: each notifier still registered hears it, then is released.
    while (!notifiers_.empty()) {
        auto it = notifiers_.begin();
        Ref<IOTAIDENotifier> notifier = std::move(it->second);
        notifiers_.erase(it);
        // Called after erasure, so a Remove from inside Destroyed finds nothing and returns false.
        notifier->Destroyed();
    }
}

bool TNotifierRegistry::FileNotification(TOTAFileNotification code, const std::string& file_name) {
    bool cancel_any = false;
    for (auto& [index, notifier] : Snapshot()) {
        if (!Contains(index))
            continue;
        bool cancel = false;
        notifier->FileNotification(code, file_name, cancel);
        // One cancel does not stop the loop; every remaining notifier is still notified.
        cancel_any = cancel_any || cancel;
    }
    return cancel_any;
}

bool TNotifierRegistry::BeforeCompile(const Ref<IOTAProject>& project, bool code_insight) {
    bool cancel_any = false;
    for (auto& [index, notifier] : Snapshot()) {
        if (!Contains(index))
            continue;
        bool cancel = false;
        // Notifiers that support IOTAIDENotifier50 get the code-insight flag and hear every
        // compile.
        if (auto n50 = Supports<IOTAIDENotifier50>(notifier)) {
            n50->BeforeCompile(project, code_insight, cancel);
        } else if (!code_insight) {
            // Older notifiers know nothing of background compiles.
            notifier->BeforeCompile(project, cancel);
        }
        cancel_any = cancel_any || cancel;
    }
    return cancel_any;
}

void TNotifierRegistry::AfterCompile(bool succeeded, bool code_insight) {
    for (auto& [index, notifier] : Snapshot()) {
        if (!Contains(index))
            continue;
        if (auto n50 = Supports<IOTAIDENotifier50>(notifier)) {
            n50->AfterCompile(succeeded, code_insight);
        } else if (!code_insight) {
            notifier->AfterCompile(succeeded);
        }
    }
}

}  // namespace host
