#pragma once
// The zorv command line: each group of subcommands lives in its own file and
// adds itself to the application here.

#include <CLI/CLI.hpp>

#include "host/Installation.h"

#include <stdexcept>
#include <string>

namespace zorv_cli {

// Exit codes of every command.
enum ExitCode : int { kOk = 0, kCheckFailed = 1, kBadInput = 2 };

// Raised by a command for bad usage or bad input; main prints the message to
// stderr and exits with kBadInput. The message names the file (and line).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// State shared by all commands of one run.
struct Context {
    std::string root;  // --root, else ZORV_ROOT, else the user's data home
    int exit_code = kOk;
};

// The installation of this run (--root, $ZORV_ROOT or the user's data home),
// created on the first run from the bundled data and the built package module,
// with drive C and the registry set up for it.
host::Installation UseInstallation(const Context& context);

void AddCdsCommands(CLI::App& app, Context& context);
void AddConfigCommands(CLI::App& app, Context& context);
void AddDfmCommands(CLI::App& app, Context& context);
void AddDesignerCommands(CLI::App& app, Context& context);  // align, props
void AddMenuCommands(CLI::App& app, Context& context);
void AddSessionCommands(CLI::App& app, Context& context);  // session SCRIPT|-

}  // namespace zorv_cli
