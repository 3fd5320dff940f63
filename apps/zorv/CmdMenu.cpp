// zorv menu: the IDE's main menu as the package leaves it once the start-up
// timer has built "&ZORV", as an indented tree or as JSON.

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <string>

#include "apps/zorv/Commands.h"
#include "apps/zorv/HeadlessSession.h"
#include "apps/zorv/TextOutput.h"
#include "package/U_ZORV_Reg.h"
#include "platform/vcl/Menus.h"

namespace zorv_cli {

namespace {

struct MenuOptions {
    bool json = false;
};

// An item runs something when clicked: its own handler or its action.
bool HasHandler(const vcl::TMenuItem& item) {
    return static_cast<bool>(item.OnClick) || item.Action != nullptr;
}

void TextTree(const vcl::TMenuItem& parent, int depth, std::string& out) {
    for (int i = 0; i < parent.Count(); ++i) {
        const vcl::TMenuItem& item = *parent.Items(i);
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        out += TsvText(item.Caption);
        if (!item.IsLine() || !item.Name().empty()) {
            out += fmt::format("  name={}  shortcut={}  image={}", TsvText(item.Name()),
                               vcl::ShortCutToText(item.ShortCut), item.ImageIndex);
            const int glyph = U_ZORV_Reg::FN_Indice_Glifo(item.Bitmap);
            if (glyph >= 0)
                out += fmt::format("  glyph={}", glyph);
            out += HasHandler(item) ? "  handler=yes" : "  handler=no";
        }
        out += '\n';
        TextTree(item, depth + 1, out);
    }
}

void JsonItems(const vcl::TMenuItem& parent, std::string& out) {
    out += '[';
    for (int i = 0; i < parent.Count(); ++i) {
        const vcl::TMenuItem& item = *parent.Items(i);
        if (i)
            out += ',';
        out += fmt::format(R"({{"caption":{},"name":{},"shortcut":{},"image":{},)",
                           JsonString(item.Caption), JsonString(item.Name()),
                           JsonString(vcl::ShortCutToText(item.ShortCut)), item.ImageIndex);
        const int glyph = U_ZORV_Reg::FN_Indice_Glifo(item.Bitmap);
        if (glyph >= 0)
            out += fmt::format(R"("glyph":{},)", glyph);
        out += HasHandler(item) ? R"("handler":true,"items":)" : R"("handler":false,"items":)";
        JsonItems(item, out);
        out += '}';
    }
    out += ']';
}

void RunMenu(const MenuOptions& options, Context& context) {
    HeadlessSession session(context);
    // The package builds its menu on the first tick of a one-second timer.
    session.Ide().Loop().Advance(1001);
    vcl::TMainMenu* menu = session.Ide().GetMainMenu();
    std::string out;
    if (options.json) {
        JsonItems(*menu->Items(), out);
        out += '\n';
    } else {
        TextTree(*menu->Items(), 0, out);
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
