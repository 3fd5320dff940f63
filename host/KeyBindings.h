#pragma once
// Key bindings: a shortcut bound to a key procedure or to a main-menu item by
// name. Pressing the shortcut runs the latest binding for it.

#include <string>
#include <vector>

#include "platform/toolsapi/ToolsAPI.h"

namespace host {

class TKeyBindings {
  public:
    struct Binding {
        std::vector<vcl::TShortCut> keys;
        toolsapi::TKeyBindingProc proc;
        int flags = 0;
        std::string keyboard;
        std::string menu_item_name;
    };

    // False for an empty key list, or for neither a procedure nor a menu item.
    bool Add(Binding binding);
    const std::vector<Binding>& Bindings() const { return bindings_; }
    // The latest binding of a single-key sequence, or nullptr.
    const Binding* Find(vcl::TShortCut key) const;
    void Clear() { bindings_.clear(); }

    // Runs the binding of `key` (its procedure, or the click of the named item
    // of `menu`); without a binding, the main-menu item carrying the shortcut.
    // Returns whether something ran.
    bool Press(vcl::TShortCut key, vcl::TMainMenu* menu) const;

  private:
    std::vector<Binding> bindings_;
};

}  // namespace host
