#pragma once
// The IDE's own main menu: the eleven top-level menus (File ... Help), each
// with real items linked to actions, with shortcuts and images.

#include <functional>
#include <string>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

namespace host {

// What the host does when some of its own commands run.
struct TIdeCommands {
    std::function<void()> Compile;   // Project | Compile
    std::function<void()> Build;     // Project | Build
    std::function<void()> SaveAll;   // File | Save All
    std::function<void()> CloseAll;  // File | Close All
};

// Fills `menu` (empty) with the IDE's menus; actions go into `actions`, images
// into `images` (16 x 16). Items are named like "FileMenu" / "FileSaveItem",
// actions like "FileSaveCommand".
void BuildIdeMainMenu(vcl::TMainMenu& menu, vcl::TActionList& actions, vcl::TImageList& images,
                      const TIdeCommands& commands);

}  // namespace host
