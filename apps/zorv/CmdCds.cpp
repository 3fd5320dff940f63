// zorv cds: look into and rewrite client-dataset data packets.
//   zorv cds dump FILE [--json]   fields, then the rows
//   zorv cds copy IN OUT          load and write again (a pending change log merged)

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/zorv/Commands.h"
#include "apps/zorv/TextOutput.h"
#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Files.h"

namespace zorv_cli {

namespace {

// The dataset takes a path beginning with '/' as a host path.
std::string HostFileName(const std::string& path) {
    return std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
}

void OpenReadOnly(db::TClientDataSet& cds, const std::string& path) {
    if (!std::filesystem::is_regular_file(path))
        throw UsageError(path + ": no such file");
    cds.ReadOnly = true;
    cds.FileName = HostFileName(path);
    cds.Open();
}

std::string TypeName(const db::FieldDef& def) {
    return def.subtype.empty() ? def.xml_type : def.xml_type + ":" + def.subtype;
}

// Tab-separated text: \N is NULL.
std::string TsvValue(const db::TField& field) {
    return field.IsNull() ? "\\N" : TsvText(field.AsString());
}

void Dump(const std::string& path, bool json) {
    db::TClientDataSet cds;
    OpenReadOnly(cds, path);
    std::string out;
    const int count = cds.FieldCount();
    if (json) {
        out += "{\"fields\":[";
        for (int i = 0; i < count; ++i) {
            const db::FieldDef& def = cds.Fields(i).Def();
            out += fmt::format("{}{{\"name\":{},\"type\":{},\"width\":{}}}", i ? "," : "",
                               JsonString(def.name), JsonString(TypeName(def)), def.width);
        }
        out += "],\"rows\":[";
        bool first_row = true;
        for (cds.First(); !cds.Eof(); cds.Next()) {
            out += first_row ? "[" : ",[";
            first_row = false;
            for (int i = 0; i < count; ++i) {
                const db::TField& field = cds.Fields(i);
                if (i)
                    out += ',';
                out += field.IsNull() ? "null" : JsonString(field.AsString());
            }
            out += ']';
        }
        out += "]}\n";
    } else {
        for (int i = 0; i < count; ++i) {
            const db::FieldDef& def = cds.Fields(i).Def();
            out += fmt::format("{}\t{}\t{}\n", def.name, TypeName(def), def.width);
        }
        out += '\n';
        for (int i = 0; i < count; ++i) {
            if (i)
                out += '\t';
            out += cds.Fields(i).FieldName();
        }
        out += '\n';
        for (cds.First(); !cds.Eof(); cds.Next()) {
            for (int i = 0; i < count; ++i) {
                if (i)
                    out += '\t';
                out += TsvValue(cds.Fields(i));
            }
            out += '\n';
        }
    }
    cds.Close();
    std::fwrite(out.data(), 1, out.size(), stdout);
}

void Copy(const std::string& in, const std::string& out) {
    db::TClientDataSet cds;
    OpenReadOnly(cds, in);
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
