// zorv menu: the IDE's main menu as the package leaves it once the start-up
// timer has built "&ZORV", as an indented tree or as JSON.

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <string>

#include "apps/zorv/Commands.h"
#include "apps/zorv/HeadlessSession.h"
#include "apps/zorv/Printers.h"
#include "platform/vcl/Menus.h"

namespace zorv_cli {

namespace {

struct MenuOptions {
    bool json = false;
};

void RunMenu(const MenuOptions& options, Context& context) {
    HeadlessSession session(context);
    // The package builds its menu on the first tick of a one-second timer.
    session.Ide().Loop().Advance(1001);
    vcl::TMainMenu* menu = session.Ide().GetMainMenu();
    std::string out;
    if (options.json) {
        out = MenuJson(*menu->Items()) + '\n';
    } else {
        out = MenuTreeText(*menu->Items());
    }
    std::fputs(out.c_str(), stdout);
    if (!menu->Items()->Find("FMenuZORV")) {
        fmt::print(stderr, "zorv: the package did not insert its \"&ZORV\" menu\n");
        context.exit_code = kCheckFailed;
    }
}

}  // namespace

void AddMenuCommands(CLI::App& app, Context& context) {
    auto options = std::make_shared<MenuOptions>();
    CLI::App* menu = app.add_subcommand(
        "menu", "Print the IDE main menu with the package's \"&ZORV\" menu, as an indented tree");
    menu->add_flag("--json", options->json,
                   "One JSON array of the top-level menus: caption, name, shortcut, image, "
                   "handler, items");
    menu->callback([options, &context] { RunMenu(*options, context); });
}

}  // namespace zorv_cli
