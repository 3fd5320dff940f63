#include "apps/zorv/Commands.h"

namespace zorv_cli {

void AddCdsCommands(CLI::App& /*app*/, Context& /*context*/) {}

}  // namespace zorv_cli
