#include "apps/zorv/Commands.h"

namespace zorv_cli {

void AddDesignerCommands(CLI::App& /*app*/, Context& /*context*/) {}

}  // namespace zorv_cli
