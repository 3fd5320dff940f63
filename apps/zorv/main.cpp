// zorv: the package's tools on real form and data files, from a terminal or CI.

#include <fmt/format.h>

#include <cstdio>
#include <exception>

#include "apps/zorv/Commands.h"
#include "platform/rtl/Errors.h"

int main(int argc, char** argv) {
    using namespace zorv_cli;
    CLI::App app{"zorv - form design tools of the VURIDAZa_1 package, outside the IDE"};
    // Exactly one subcommand must be named, and parse raises a ParseError if there is none or more
    // than one.
    app.require_subcommand(1);
    Context context;
    app.add_option("--root", context.root,
                   "Installation root (default: $ZORV_ROOT, else the user's data home)");
    // Each registrar adds its subcommands, which share one Context. After a successful parse, main
    // returns context.exit_code.
    AddCdsCommands(app, context);
    AddConfigCommands(app, context);
    AddDfmCommands(app, context);
    AddDesignerCommands(app, context);
    AddMenuCommands(app, context);
    AddSessionCommands(app, context);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // A help request returns app.exit's own code for help, not kBadInput.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the parse error, and its code is discarded so that every bad command
        // line ends with kBadInput.
        app.exit(e);
        return kBadInput;
    } catch (const UsageError& e) {
        fmt::print(stderr, "zorv: {}\n", e.what());
        return kBadInput;
    } catch (const rtl::Exception& e) {
        fmt::print(stderr, "zorv: {}\n", e.Message());
        return kBadInput;
    } catch (const std::exception& e) {
        fmt::print(stderr, "zorv: {}\n", e.what());
        return kBadInput;
    }
    return context.exit_code;
}
