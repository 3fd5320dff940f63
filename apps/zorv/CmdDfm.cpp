// zorv dfm convert / check: form files between the text and the binary form.

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/zorv/Commands.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/FormFile.h"

namespace zorv_cli {

namespace {

struct ConvertOptions {
    std::string in;
    std::string out;
    std::string to;
};

// The comparison ignores letter case, so "FORM.DFM" also counts.
bool HasDfmExtension(const std::string& path) {
    return rtl::SameText(std::filesystem::path(path).extension().string(), ".dfm");
}

void Convert(const ConvertOptions& options) {
    const vcl::MappedFormFile input(options.in);
    const std::string_view bytes = input.Bytes();
    // The format is detected from the bytes, not from the extension. The default target is the
    // other form; --to overrides it, even to the same form, which then just rewrites the file.
    const vcl::FormFileFormat format = vcl::DetectFormFileFormat(bytes);
    vcl::FormFileFormat target = format == vcl::FormFileFormat::Text ? vcl::FormFileFormat::Binary
                                                                     : vcl::FormFileFormat::Text;
    if (options.to == "text")
        target = vcl::FormFileFormat::Text;
    if (options.to == "binary")
        target = vcl::FormFileFormat::Binary;

    std::string output;
    try {
        // Three paths: text to binary is streamed; any input to text goes through the parsed
        // FormFile; the rest is binary to binary.
        if (format == vcl::FormFileFormat::Text && target == vcl::FormFileFormat::Binary) {
            // Streamed without the tree; a binary .dfm is stored behind the
            // resource header.
            output = vcl::ConvertTextToBinary(bytes, options.in, HasDfmExtension(options.out));
        } else if (target == vcl::FormFileFormat::Text) {
            // A text source keeps its line ends; from binary, the IDE's CR LF.
            vcl::FormFile text = vcl::ReadFormFile(bytes, options.in);
            // A binary source gets text settings here. A text source keeps what ReadFormFile
            // found.
            if (text.format != vcl::FormFileFormat::Text) {
                text.format = vcl::FormFileFormat::Text;
                text.line_ending = "\r\n";
                text.final_line_ending = true;
                text.source_size = bytes.size() * 2;  // the text form takes about twice the room
            }
            output = vcl::WriteFormFile(text);
        } else {
            const vcl::FormFile source = vcl::ReadBinaryForm(bytes, options.in);
            // The resource header is written when the input had one or OUT ends in .dfm. For
            // example, binary to out.res without a header stays without one.
            const bool header = HasDfmExtension(options.out) || source.resource_header;
            output = vcl::WriteBinaryForm(source.root, header);
        }
    } catch (const vcl::EFormFileError&) {
        // EFormFileError passes through unchanged. Other rtl errors become a UsageError prefixed
        // with the input path, so they exit with kBadInput.
        throw;
    } catch (const rtl::Exception& e) {
        throw UsageError(fmt::format("{}: {}", options.in, e.Message()));
    }
    // OUT is written only after the whole conversion has succeeded.
    rtl::WriteFileAtomic(options.out, output);
}

// Reads every file; reports each bad one as "file:line:column: message".
int Check(const std::vector<std::string>& files) {
    // Checking goes on after a bad file, so one run reports every error. The result is kBadInput
    // when any file failed and kOk otherwise.
    int bad = 0;
    for (const std::string& file : files) {
        try {
            vcl::ReadFormFileFromDisk(file);
        } catch (const rtl::Exception& e) {
            fmt::print(stderr, "{}\n", e.Message());
            ++bad;
        }
    }
    return bad == 0 ? kOk : kBadInput;
}

}  // namespace

void AddDfmCommands(CLI::App& app, Context& context) {
    CLI::App* dfm = app.add_subcommand("dfm", "Form files (.dfm): convert and check");
    dfm->require_subcommand(1);

    auto convert_options = std::make_shared<ConvertOptions>();
    CLI::App* convert =
        dfm->add_subcommand("convert", "Convert a form file between the text and the binary form");
    convert->add_option("IN", convert_options->in, "Form file to read (text or binary)")
        ->required();
    convert->add_option("OUT", convert_options->out, "File to write (replaced atomically)")
        ->required();
    convert
        ->add_option("--to", convert_options->to, "Target form (default: the other form than IN's)")
        ->check(CLI::IsMember({"text", "binary"}));
    convert->callback([convert_options] { Convert(*convert_options); });

    auto check_files = std::make_shared<std::vector<std::string>>();
    CLI::App* check = dfm->add_subcommand(
        "check", "Read form files and report each error as file:line:column: message");
    check->add_option("FILE", *check_files, "Form files to check")->required();
    // Check's result becomes the process exit code through the shared context.
    check->callback([check_files, &context] { context.exit_code = Check(*check_files); });
}

}  // namespace zorv_cli
