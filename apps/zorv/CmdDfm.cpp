#include "apps/zorv/Commands.h"

namespace zorv_cli {

void AddDfmCommands(CLI::App& /*app*/, Context& /*context*/) {}

}  // namespace zorv_cli
