#include <filesystem>
#include <system_error>

#include "apps/zorv/Commands.h"

namespace zorv_cli {

host::Installation UseInstallation(const Context& context) {
    host::Installation installation(host::Installation::ResolveRoot(context.root));
    // The module built beside this binary is installed with the data files, as
    // an installed package lies beside its data; a copy of zorv without it
    // still works, since it carries the package linked in.
    std::filesystem::path module = ZORV_PACKAGE_MODULE;
    std::error_code error;
    if (!std::filesystem::is_regular_file(module, error)) module.clear();
    installation.OpenOrCreate(ZORV_DATA_DIR, module);
    return installation;
}

}  // namespace zorv_cli
