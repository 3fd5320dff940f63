#pragma once
// Just enough Object Pascal to edit a unit the way the IDE does: tokens with
// their positions (comments and strings skipped), the uses clause of a project
// file, and renaming a component field in a form class.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct TPasToken {
    enum Kind { Ident, Number, String, Symbol, Comment } kind;
    std::string text;  // for a Comment: the text between the delimiters
    std::size_t pos;   // byte offset in the source
    int line;          // 1-based
};

// Comments are returned as tokens (the project file's "{Form1}" markers are
// comments); whitespace is not.
std::vector<TPasToken> TokenizePascal(std::string_view source);

bool IsValidIdent(std::string_view name);
bool IsReservedWord(std::string_view name);

// One entry of a project's uses clause: "Unit1 in 'Unit1.pas' {Form1}".
struct TDprUnit {
    std::string name;       // "Unit1"
    std::string path;       // "Unit1.pas" as written (backslashes kept); "" without "in"
    std::string form_name;  // "Form1"; "" without a form comment
    std::string form_type;  // "TDataModule" from "{DataModule1: TDataModule}"
};

struct TDprFile {
    std::string kind;  // "program", "library" or "package"
    std::string name;
    std::vector<TDprUnit> units;
};

// Raises rtl::EFileError naming `file_name` and the line when the file has no
// program/library header or its uses clause does not end.
TDprFile ParseDprFile(std::string_view source, std::string_view file_name);

// In the declaration of class `form_class` ("TForm1 = class(TForm) ... end"),
// renames the field `old_name` declared with type `field_class` in the
// class's first (published) section to `new_name`, touching nothing else.
// Returns the new source, or nullopt when no such field is declared.
std::optional<std::string> RenameFormField(std::string_view source, std::string_view form_class,
                                           std::string_view old_name, std::string_view new_name,
                                           std::string_view field_class);

}  // namespace host
