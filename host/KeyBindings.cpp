/*
 * Keeps key bindings in insertion order and resolves key presses against them. The search runs
 * newest first, so a later binding for the same key shadows earlier ones. When no binding matches,
 * Press falls back to the main menu's own shortcuts.
 */
#include "host/KeyBindings.h"

namespace host {

bool TKeyBindings::Add(Binding binding) {
    if (binding.keys.empty())
        return false;
    if (!binding.proc && binding.menu_item_name.empty())
        return false;
    bindings_.push_back(std::move(binding));
    return true;
}

const TKeyBindings::Binding* TKeyBindings::Find(vcl::TShortCut key) const {
    // Only one-key sequences can match; longer sequences are stored but never found here.
    for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
        if (it->keys.size() == 1 && it->keys[0] == key)
            return &*it;
    }
    return nullptr;
}

bool TKeyBindings::Press(vcl::TShortCut key, vcl::TMainMenu* menu) const {
    if (const Binding* binding = Find(key)) {
        if (binding->proc) {
            toolsapi::TKeyBindingResult result = toolsapi::krUnhandled;
            toolsapi::TKeyBindingProc proc = binding->proc;
            proc(key, result);
            // The procedure counts as having run only if it changed result away from krUnhandled.
            return result != toolsapi::krUnhandled;
        }
        if (menu) {
            if (vcl::TMenuItem* item = menu->Items()->Find(binding->menu_item_name)) {
                item->Click();
                return true;
            }
        }
        // A binding whose named item is missing stops here; the shortcut search below is not
        // tried.
        return false;
    }
    if (menu) {
        if (vcl::TMenuItem* item = menu->FindItemByShortCut(key)) {
            item->Click();
            return true;
        }
    }
    return false;
}

}  // namespace host
