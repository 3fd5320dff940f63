// zorv config list|get|set and zorv info: the package's configuration store
// and the installation, through the package's own functions.

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/zorv/Commands.h"
#include "host/Installation.h"
#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Text.h"
#include "services/U_ZORV_Func.h"

namespace zorv_cli {

namespace {

namespace fs = std::filesystem;
using namespace U_ZORV_Func;

// Maps the stored ID_TIPO_DADO number to the same word that set accepts. Any other number gives
// nullptr, and List then prints the raw number, so a record of an unknown type is still listed.
const char* TypeName(std::int64_t type) {
    switch (type) {
        case tpBoolean:
            return "boolean";
        case tpInteger:
            return "integer";
        case tpString:
            return "string";
        default:
            return nullptr;
    }
}

// Opens (on the first run, creates) the installation and finds the package
// directory the way the package does at load: from the known-packages key.
host::Installation OpenInstallation(const Context& context) {
    // UseInstallation creates the installation on the first run. The directory found next goes
    // into the shared v_Diretorio_Package, which ConfigHostPath, the message hook below and Info
    // all read later. That is why every config callback calls this function before it touches the
    // store.
    host::Installation installation = UseInstallation(context);
    v_Diretorio_Package = FN_Diretorio_Package(host::kPackageFileName);
    // Everything from the last backslash on is dropped, so a value such as C:\A\B\name keeps only
    // C:\A\B. A value with no backslash is kept whole.
    if (const auto slash = v_Diretorio_Package.rfind('\\'); slash != std::string::npos)
        v_Diretorio_Package.erase(slash);
    // An empty result means the known-packages key lists no such package. No later path could be
    // built without it, so this fails early and names the registry file.
    if (v_Diretorio_Package.empty())
        throw rtl::EFileError(fmt::format(
            "{}: the package {} is not listed under HKEY_CURRENT_USER{}",
            installation.RegistryFile().string(), host::kPackageFileName, host::kKnownPackagesKey));
    // A file that cannot be loaded is an error of this run, not a message box.
    SetMensagemHook([](const std::string&, const std::string& text) {
        std::string message = text;
        // The part after the 8-character "\r\nFile: " marker is joined to the package directory
        // and mapped to a host path, so the message also shows where the file really is on the
        // host. For example, "...\r\nFile: cfg.xml" gets "Host file: " and the host path of the
        // package directory's cfg.xml added.
        if (const auto at = text.rfind("\r\nFile: "); at != std::string::npos)
            message +=
                "\r\nHost file: " +
                rtl::Paths().ToHost(v_Diretorio_Package + "\\" + text.substr(at + 8)).string();
        // Each CR LF becomes a newline and two spaces, so a multi-line message prints as one
        // indented block on stderr. The search starts again at the front each time, and it still
        // ends because every pass removes one CR LF.
        for (std::size_t at; (at = message.find("\r\n")) != std::string::npos;)
            message.replace(at, 2, "\n  ");
        // Throwing from the hook turns the package's message into an error of this run. It is an
        // EFileError, so OnStore passes it on unchanged.
        throw rtl::EFileError(message);
    });
    return installation;
}

// This path is only right after OpenInstallation has set v_Diretorio_Package.
fs::path ConfigHostPath() {
    return rtl::Paths().ToHost(v_Diretorio_Package + "\\" + kConfigFileName);
}

// Runs a store operation; its errors name the configuration file.
template <class F>
auto OnStore(F&& operation) {
    // The return type follows the operation's, which is why List and Set return a dummy 0.
    try {
        return operation();
    } catch (const rtl::EFileError&) {
        throw;
    } catch (const rtl::Exception& e) {
        throw rtl::EFileError(fmt::format("{}: {}", ConfigHostPath().string(), e.Message()));
    }
}

void List() {
    OnStore([] {
        db::TClientDataSet store;
        PR_Abre_DataSet(store, kConfigFileName);
        // PR_Abre_DataSet can leave the dataset closed. That case is reported as a missing file
        // instead of listing nothing.
        if (!store.Active())
            throw db::EDatabaseError("the configuration file is missing");
        for (store.First(); !store.Eof(); store.Next()) {
            const std::int64_t type = store.FieldByName("ID_TIPO_DADO").AsInteger();
            const char* name = TypeName(type);
            // Key and value are printed exactly as stored, with no conversion by type.
            fmt::print("{}\t{}\t{}\n", store.FieldByName("TX_CONFIG").AsString(),
                       name != nullptr ? std::string(name) : rtl::IntToStr(type),
                       store.FieldByName("VL_CONFIG").AsString());
        }
        store.Close();
        return 0;
    });
}

void Get(const std::string& key) {
    const rtl::Variant value = OnStore([&] { return FN_Valor_Config(key); });
    // The kind of the Variant that FN_Valor_Config returns decides the output. Any other kind, as
    // for an absent key, prints nothing and still exits with kOk.
    switch (value.kind()) {
        case rtl::Variant::Kind::Boolean:
            fmt::print("{}\n", value.AsBoolean() ? "true" : "false");
            break;
        case rtl::Variant::Kind::Integer:
            fmt::print("{}\n", value.AsInteger());
            break;
        case rtl::Variant::Kind::String:
            fmt::print("{}\n", value.AsString());
            break;
        default:
            break;  // an absent key prints nothing
    }
}

void Set(const std::string& key, const std::string& value, const std::string& type_name) {
    // Any other name stays a string, but the CLI check already limits TYPE to the three words.
    tTipo_DadoConfig type = tpString;
    if (type_name == "boolean")
        type = tpBoolean;
    else if (type_name == "integer")
        type = tpInteger;
    std::int64_t number = 0;
    // A boolean is only checked to be an integer text, so "0", "1" or even "7" pass, while "true"
    // is refused before the store is opened.
    if (type == tpBoolean && !rtl::TryStrToInt(value, number))
        throw UsageError(
            fmt::format("'{}' is not a boolean value: booleans are stored as 0 (true) "
                        "or 1 (false)",
                        value));
    if (type == tpInteger && !rtl::TryStrToInt(value, number))
        throw UsageError(fmt::format("'{}' is not an integer value", value));
    OnStore([&] {
        // The store cuts texts to its field widths; refuse rather than store a cut value.
        FN_Existe_Valor_Config(key);
        // The width comes from the store's field definition, and a width of 0 or less means no
        // limit. Length is counted in UTF-8 characters, not bytes. UsageError is not an
        // rtl::Exception, so OnStore lets it reach main as it is.
        const auto check = [&](const char* field, const std::string& text) {
            const int width = vg_cds_config->FieldByName(field).Def().width;
            if (width > 0 && rtl::Utf8Length(text) > static_cast<std::size_t>(width))
                throw UsageError(fmt::format("{}: '{}' is longer than the {} characters of {}",
                                             ConfigHostPath().string(), text, width, field));
        };
        check("TX_CONFIG", key);
        check("VL_CONFIG", value);
        // This runs only when both the key and the value fit their fields.
        FN_Seta_Valor_Config(key, value, type);
        return 0;
    });
}

// Unlike the config subcommands, info opens the installation itself, and on the first run that
// creates the default data.
void Info(const Context& context, bool package_dir_only) {
    const host::Installation installation = OpenInstallation(context);
    const fs::path package_dir = rtl::Paths().ToHost(v_Diretorio_Package);
    if (package_dir_only) {
        fmt::print("{}\n", package_dir.string());
        return;
    }
    // Absolute paths keep the output the same whatever the working directory is.
    fmt::print("root\t{}\n", fs::absolute(installation.Root()).string());
    fmt::print("registry\t{}\n", fs::absolute(installation.RegistryFile()).string());
    fmt::print("package directory\t{}\n", v_Diretorio_Package);
    fmt::print("package directory (host)\t{}\n", package_dir.string());
}

}  // namespace

// Options live in shared_ptrs so the callbacks can still reach them after this function returns.
// The context is captured by reference, so it must outlive the parse.
void AddConfigCommands(CLI::App& app, Context& context) {
    CLI::App* config = app.add_subcommand(
        "config", "Read and change the package's settings (VURIDAZa_Config_New.xml)");
    config->require_subcommand(1);

    CLI::App* list = config->add_subcommand(
        "list", "One line per record: key as stored, type, value as stored (tab-separated)");
    list->callback([&context] {
        // This must come first: List, Get and Set depend on the package directory and the message
        // hook that OpenInstallation sets up.
        OpenInstallation(context);
        List();
    });

    auto key = std::make_shared<std::string>();
    CLI::App* get = config->add_subcommand(
        "get",
        "Print a key's value as the package reads it: true/false, a number or the text; "
        "nothing for an absent key (letter case ignored)");
    get->add_option("KEY", *key, "Configuration key")->required();
    get->callback([&context, key] {
        OpenInstallation(context);
        Get(*key);
    });

    auto set_key = std::make_shared<std::string>();
    auto set_value = std::make_shared<std::string>();
    auto set_type = std::make_shared<std::string>();
    CLI::App* set = config->add_subcommand(
        "set",
        "Create or replace a key's record. Booleans are stored as 0 (true) or 1 (false), "
        "shortcuts as the 16-bit shortcut code (32833 is Alt+A)");
    set->add_option("KEY", *set_key, "Configuration key")->required();
    set->add_option("VALUE", *set_value, "Value as stored")->required();
    set->add_option("TYPE", *set_type, "boolean, integer or string")
        ->required()
        ->check(CLI::IsMember({"boolean", "integer", "string"}));
    set->callback([&context, set_key, set_value, set_type] {
        OpenInstallation(context);
        Set(*set_key, *set_value, *set_type);
    });

    auto package_dir_only = std::make_shared<bool>(false);
    CLI::App* info = app.add_subcommand(
        "info",
        "Print the installation root, its registry file and the package directory "
        "(created with the default data on the first run)");
    info->add_flag("--package-dir", *package_dir_only,
                   "Print only the host path of the package directory");
    info->callback([&context, package_dir_only] { Info(context, *package_dir_only); });
}

}  // namespace zorv_cli
