#include "apps/zorv/Commands.h"

namespace zorv_cli {

void AddConfigCommands(CLI::App& /*app*/, Context& /*context*/) {}

}  // namespace zorv_cli
