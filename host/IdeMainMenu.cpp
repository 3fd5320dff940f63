/*
 * Builds the IDE main menu from a fixed table. Each table entry gives one top-level item, and
 * under it each row becomes either a named separator or an item backed by a TAction in the action
 * list. The item copies its caption, hint, shortcut and image index from that action and points at
 * it. Rows flagged with_image get one solid 16x16 image, so image indices follow table order. Once
 * the tree is built, four actions are looked up by name and bound to the host's commands, and no
 * other action gets a handler here.
 */
#include "host/IdeMainMenu.h"

#include <fmt/format.h>

#include <vector>

namespace host {

namespace {

using vcl::scAlt;
using vcl::scCtrl;
using vcl::scShift;

// One row of a menu. An empty name makes a separator. Otherwise the name is the stem for the
// action ("Command") and the item ("Item"), and the hint is copied unchanged to both.
struct ItemSpec {
    const char* name;  // "" for a separator
    const char* caption;
    vcl::TShortCut shortcut;
    const char* hint;
    bool with_image;
};

struct MenuSpec {
    const char* name;
    const char* caption;
    std::vector<ItemSpec> items;
};

// Counts function keys from VK_F1, so F(1) is VK_F1 and F(11) is VK_F1 + 10.
constexpr vcl::TShortCut F(int n) {
    return static_cast<vcl::TShortCut>(vcl::VK_F1 + n - 1);
}
// Uses the character code as the key code, with modifiers ORed on. For example, Key('S') | scCtrl
// is Ctrl+S.
constexpr vcl::TShortCut Key(char c) {
    return static_cast<vcl::TShortCut>(c);
}

// The table is built once, on first call. Its order fixes the menu order, the separator numbering
// and which image index each item gets.
const std::vector<MenuSpec>& Menus() {
    static const std::vector<MenuSpec> menus{
        {"FileMenu",
         "&File",
         {{"FileNew", "&New...", 0, "New|Creates a new item", true},
          {"FileOpen", "&Open...", Key('O') | scCtrl, "Open|Opens an existing file", true},
          {"FileOpenProject", "Open Pro&ject...", F(11) | scCtrl, "Open Project|Opens a project",
           true},
          {"", "-", 0, "", false},
          {"FileSave", "&Save", Key('S') | scCtrl, "Save|Saves the current file", true},
          {"FileSaveAs", "Save &As...", 0, "Save As|Saves the current file under a new name",
           false},
          {"FileSaveAll", "Sa&ve All", Key('S') | scShift | scCtrl, "Save All|Saves all files",
           true},
          {"FileClose", "&Close", 0, "Close|Closes the current file", true},
          {"FileCloseAll", "C&lose All", 0, "Close All|Closes all files", false},
          {"", "-", 0, "", false},
          {"FileExit", "E&xit", 0, "Exit|Exits the IDE", false}}},
        {"EditMenu",
         "&Edit",
         {{"EditUndo", "&Undo", Key('Z') | scCtrl, "Undo|Undoes the last action", true},
          {"EditRedo", "&Redo", Key('Z') | scShift | scCtrl, "Redo|Redoes the last undo", true},
          {"", "-", 0, "", false},
          {"EditCut", "Cu&t", Key('X') | scCtrl, "Cut|Cuts the selection", true},
          {"EditCopy", "&Copy", Key('C') | scCtrl, "Copy|Copies the selection", true},
          {"EditPaste", "&Paste", Key('V') | scCtrl, "Paste|Pastes the clipboard", true},
          {"EditDelete", "&Delete", vcl::VK_DELETE, "Delete|Deletes the selection", false},
          {"EditSelectAll", "Se&lect All", Key('A') | scCtrl, "Select All|Selects everything",
           false},
          {"", "-", 0, "", false},
          {"EditAlign", "&Align...", 0, "Align|Aligns the selected components", true},
          {"EditTabOrder", "Tab &Order...", 0, "Tab Order|Edits the tab order", false}}},
        {"SearchMenu",
         "&Search",
         {{"SearchFind", "&Find...", Key('F') | scCtrl, "Find|Finds text", true},
          {"SearchReplace", "&Replace...", Key('R') | scCtrl, "Replace|Replaces text", true},
          {"SearchAgain", "&Search Again", F(3), "Search Again|Repeats the search", true},
          {"SearchGoToLine", "&Go to Line Number...", Key('G') | scAlt,
           "Go to Line|Moves to a line", false}}},
        {"ViewMenu",
         "&View",
         {{"ViewPrjMgr", "&Project Manager", F(11) | scCtrl | scAlt,
           "Project Manager|Shows the project manager", true},
          {"ViewObjInsp", "&Object Inspector", F(11), "Object Inspector|Shows the inspector", true},
          {"", "-", 0, "", false},
          {"ViewUnits", "&Units...", F(12) | scCtrl, "Units|Lists the units", true},
          {"ViewForms", "&Forms...", F(12) | scShift, "Forms|Lists the forms", true},
          {"ViewToggleForm", "&Toggle Form/Unit", F(12), "Toggle Form/Unit", false}}},
        {"ProjectMenu",
         "&Project",
         {{"ProjectAdd", "&Add to Project...", F(11) | scShift, "Add to Project", true},
          {"ProjectRemove", "&Remove from Project...", 0, "Remove from Project", true},
          {"", "-", 0, "", false},
          {"ProjectCompile", "&Compile", F(9) | scCtrl, "Compile|Compiles the project", true},
          {"ProjectBuild", "&Build", 0, "Build|Builds the project", true},
          {"", "-", 0, "", false},
          {"ProjectOptions", "&Options...", F(11) | scShift | scCtrl, "Options", true}}},
        {"RunMenu",
         "&Run",
         {{"RunRun", "&Run", F(9), "Run|Runs the program", true},
          {"RunParameters", "&Parameters...", 0, "Parameters", false},
          {"", "-", 0, "", false},
          {"RunStepOver", "&Step Over", F(8), "Step Over", true},
          {"RunTraceInto", "&Trace Into", F(7), "Trace Into", true},
          {"RunProgramReset", "Program Rese&t", F(2) | scCtrl, "Program Reset", true}}},
        {"ComponentMenu",
         "&Component",
         {{"ComponentNew", "&New Component...", 0, "New Component", true},
          {"ComponentInstall", "&Install Component...", 0, "Install Component", false},
          {"ComponentPackages", "Install &Packages...", 0, "Install Packages", true},
          {"ComponentPalette", "Configure &Palette...", 0, "Configure Palette", false}}},
        {"DatabaseMenu",
         "&Database",
         {{"DatabaseExplore", "&Explore", 0, "Explore|Opens the database explorer", true},
          {"DatabaseSQLMonitor", "&SQL Monitor", 0, "SQL Monitor", false},
          {"DatabaseFormWizard", "&Form Wizard...", 0, "Form Wizard", true}}},
        {"ToolsMenu",
         "&Tools",
         {{"ToolsEnvironment", "&Environment Options...", 0, "Environment Options", true},
          {"ToolsEditor", "Ed&itor Options...", 0, "Editor Options", true},
          {"ToolsDebugger", "&Debugger Options...", 0, "Debugger Options", false},
          {"", "-", 0, "", false},
          {"ToolsConfigure", "&Configure Tools...", 0, "Configure Tools", false}}},
        {"WindowMenu",
         "&Window",
         {{"WindowNext", "&Next Window", F(6) | scAlt, "Next Window", false},
          {"WindowList", "&Window List...", Key('0') | scAlt, "Window List", true}}},
        {"HelpMenu",
         "&Help",
         {{"HelpContents", "&Delphi Help", 0, "Help|Shows the help", true},
          {"HelpTools", "Delphi &Tools", 0, "Tools help", false},
          {"", "-", 0, "", false},
          {"HelpAbout", "&About...", 0, "About|Shows the version", true}}},
    };
    return menus;
}

// A distinct colour per image, so a viewer tells them apart.
std::uint32_t Colour(int index) {
    // Multiplies the index by a fixed odd constant and keeps the low 24 bits, so indices below
    // 2^24 get different values. The top byte is always 0xFF, and index 0 gives 0xFF000000.
    const std::uint32_t hue = static_cast<std::uint32_t>(index) * 0x9E3779B9u;
    return 0xFF000000u | (hue & 0x00FFFFFFu);
}

}  // namespace

void BuildIdeMainMenu(vcl::TMainMenu& menu, vcl::TActionList& actions, vcl::TImageList& images,
                      const TIdeCommands& commands) {
    // The size is set before any image is added. The actions and the menu share this one list.
    images.SetSize(16, 16);
    actions.Images = &images;
    menu.Images = &images;
    // Wraps a command as an event handler that ignores the sender. The handler holds its own copy
    // of the function, and an empty one does nothing.
    auto run = [](const std::function<void()>& command) {
        return [command](rtl::TComponent*) {
            if (command)
                command();
        };
    };
    for (const MenuSpec& menu_def : Menus()) {
        // The top item is owned by the menu component and added to its root item list.
        auto* top = new vcl::TMenuItem(&menu);
        top->SetName(menu_def.name);
        top->Caption = menu_def.caption;
        menu.Items()->Add(top);
        // The counter restarts for each menu, so the Edit menu gets EditMenuSeparator1 and
        // EditMenuSeparator2.
        int separators = 0;
        for (const ItemSpec& item_spec : menu_def.items) {
            auto* item = new vcl::TMenuItem(&menu);
            // A separator gets a unique component name but no action, shortcut or image.
            if (item_spec.name[0] == '\0') {
                item->SetName(fmt::format("{}Separator{}", menu_def.name, ++separators));
                item->Caption.assign(1, '-');  // "= \"-\"" trips GCC 12's -Wrestrict at -O3
                top->Add(item);
                continue;
            }
            auto* action = new vcl::TAction(&actions);
            // For example, FileSaveAll yields the action FileSaveAllCommand and the item
            // FileSaveAllItem. The lookups below depend on this naming.
            action->SetName(std::string(item_spec.name) + "Command");
            action->SetActionList(&actions);
            action->Caption = item_spec.caption;
            action->Hint = item_spec.hint;
            action->ShortCut = item_spec.shortcut;
            // The category is the menu's name, for example "ProjectMenu".
            action->Category = menu_def.name;
            if (item_spec.with_image)
                action->ImageIndex = images.AddSolid(Colour(images.Count()));
            item->SetName(std::string(item_spec.name) + "Item");
            item->Caption = action->Caption;
            item->Hint = action->Hint;
            item->ShortCut = action->ShortCut;
            item->ImageIndex = action->ImageIndex;
            item->Action = action;
            top->Add(item);
        }
    }
    // Handlers are bound only after every action exists. A name that is not found is skipped
    // without error.
    if (auto* a = actions.FindAction("ProjectCompileCommand"))
        a->OnExecute = run(commands.Compile);
    if (auto* a = actions.FindAction("ProjectBuildCommand"))
        a->OnExecute = run(commands.Build);
    if (auto* a = actions.FindAction("FileSaveAllCommand"))
        a->OnExecute = run(commands.SaveAll);
    if (auto* a = actions.FindAction("FileCloseAllCommand"))
        a->OnExecute = run(commands.CloseAll);
}

}  // namespace host
