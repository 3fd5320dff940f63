// zorv cds: look into and rewrite client-dataset data packets.
//   zorv cds dump FILE [--json]   fields, then the rows
//   zorv cds copy IN OUT          load and write again (a pending change log merged)

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/zorv/Commands.h"
#include "apps/zorv/Printers.h"
#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Files.h"

namespace zorv_cli {

namespace {

void Dump(const std::string& path, bool json) {
    const std::string out = CdsDumpText(path, json);
    std::fwrite(out.data(), 1, out.size(), stdout);
}

void Copy(const std::string& in, const std::string& out) {
    db::TClientDataSet cds;
    OpenDataFileReadOnly(cds, in);
    // Nothing is written unless the whole input loaded; the output replaces
    // its file atomically.
    const std::string packet = cds.SaveToString();
    cds.Close();
    rtl::WriteFileAtomic(std::filesystem::path(out), packet);
}

}  // namespace

void AddCdsCommands(CLI::App& app, Context& /*context*/) {
    CLI::App* cds = app.add_subcommand("cds", "Client-dataset XML data packets");
    cds->require_subcommand(1);

    struct DumpOptions {
        std::string file;
        bool json = false;
    };
    auto dump_options = std::make_shared<DumpOptions>();
    CLI::App* dump = cds->add_subcommand("dump", "Print a data packet's fields and rows");
    dump->footer(
        "Output: one line per field (name, type, width; type as fieldtype[:SUBTYPE]), a blank "
        "line, a header line of field names, then one tab-separated line per row. NULL is "
        "\\N; tab, line feed, carriage return and backslash in values are written as \\t "
        "\\n \\r \\\\.");
    dump->add_option("FILE", dump_options->file, "Data packet (host path)")->required();
    dump->add_flag("--json", dump_options->json,
                   "Print {\"fields\":[{\"name\",\"type\",\"width\"}],\"rows\":[[...]]} "
                   "with NULL as null");
    dump->callback([dump_options] { Dump(dump_options->file, dump_options->json); });

    struct CopyOptions {
        std::string in;
        std::string out;
    };
    auto copy_options = std::make_shared<CopyOptions>();
    CLI::App* copy = cds->add_subcommand("copy", "Load a data packet and write it again");
    copy->footer(
        "OUT gets the canonical one-line packet, with a pending change log merged. OUT is "
        "replaced atomically, and left untouched when IN does not load.");
    copy->add_option("IN", copy_options->in, "Data packet to read (host path)")->required();
    copy->add_option("OUT", copy_options->out, "File to write (host path)")->required();
    copy->callback([copy_options] { Copy(copy_options->in, copy_options->out); });
}

}  // namespace zorv_cli
