#pragma once
// Form files (.dfm): the object tree of a form in the text form or the binary
// form ("TPF0", optionally behind a 16-bit resource header). Every value keeps
// the type it was read with, so an unmodified text file writes back byte for
// byte and binary -> text -> binary gives the same bytes.
//
// This header is the contract the component model and the host code against;
// the implementation may add members but keeps these.
//
// Conventions of the value model:
// - All text (names, identifiers, strings) is UTF-8.
// - String and LString values are the byte strings of the binary form. When
//   their text has characters above 127 they come from an old file that stored
//   Windows-1252 bytes; the text writer then writes those characters as raw
//   Windows-1252 bytes inside the quotes, as such files do, so they survive both
//   round trips. New text gets WString or Utf8String (see DfmValue::Str).
// - Currency keeps the binary form's integer (value x 10000); the text form
//   writes that integer with the suffix "c" ("15000c" is 1.5).
// - Double (binary type 21) has no text form of its own: it is written like an
//   extended float and reads back as Extended.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Errors.h"

namespace vcl {

// A form file that cannot be read: the message names the file and the line and
// column (text) or the byte offset (binary).
class EFormFileError : public rtl::Exception {
  public:
    EFormFileError(std::string file, int line, int column, std::string what);  // text form
    EFormFileError(std::string file, std::int64_t offset, std::string what);   // binary form
    const std::string& File() const { return file_; }
    int Line() const { return line_; }                     // 1-based; 0 for binary
    int Column() const { return column_; }                 // 1-based; 0 for binary
    std::int64_t Offset() const { return offset_; }        // -1 for text
    const std::string& Reason() const { return reason_; }  // the message without the location

  private:
    std::string file_;
    int line_ = 0;
    int column_ = 0;
    std::int64_t offset_ = -1;
    std::string reason_;
};

// Value types, numbered as the binary form numbers them.
enum class DfmType : std::uint8_t {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
    Utf8String = 20,
    Double = 21,
};

struct DfmProperty;

struct DfmCollectionItem {
    std::optional<std::int64_t> order;  // "item [n]"
    std::vector<DfmProperty> properties;
};

struct DfmValue {
    DfmType type = DfmType::Null;
    std::int64_t integer = 0;              // Int8/16/32/64; Currency as value x 10000
    long double real = 0;                  // Extended (80-bit), Single, Date, Double
    std::string text;                      // strings (UTF-8) and identifiers
    std::string bytes;                     // Binary
    std::vector<std::string> set;          // Set members
    std::vector<DfmValue> list;            // List
    std::vector<DfmCollectionItem> items;  // Collection

    bool IsInteger() const;
    bool IsString() const;   // String, LString, WString, Utf8String
    bool IsBoolean() const;  // False, True
    bool IsFloat() const;    // Extended, Single, Currency, Date, Double

    static DfmValue Integer(std::int64_t value);   // smallest of Int8/16/32/64
    static DfmValue Str(std::string utf8);         // type chosen as the binary writer would
    static DfmValue Identifier(std::string name);  // False/True/nil/Null become their own types
    static DfmValue Boolean(bool value);
    static DfmValue Float(long double value, DfmType type = DfmType::Extended);
    static DfmValue SetOf(std::vector<std::string> members);
    static DfmValue BinaryData(std::string data);
};

// The string type the binary writer gives new text: String (up to 255 bytes)
// or LString when it is ASCII, else Utf8String when its UTF-8 form is shorter
// than its UTF-16 form, else WString.
DfmType StringTypeFor(std::string_view utf8);

struct DfmProperty {
    std::string name;  // may be a path such as "Font.Style"
    DfmValue value;
};

enum class DfmObjectKind { Object, Inherited, Inline };

struct DfmObject {
    DfmObjectKind kind = DfmObjectKind::Object;
    std::string name;  // may be empty
    std::string class_name;
    std::optional<std::int64_t> child_pos;  // " [n]"
    std::vector<DfmProperty> properties;
    std::vector<DfmObject> children;

    const DfmProperty* FindProperty(std::string_view name) const;  // ignoring case
    DfmProperty* FindProperty(std::string_view name);
};

enum class FormFileFormat { Text, Binary };

struct FormFile {
    FormFileFormat format = FormFileFormat::Text;
    bool resource_header = false;      // binary: wrapped in the 16-bit resource header
    std::string line_ending = "\r\n";  // text: as the file has it
    bool final_line_ending = true;     // text: the last "end" is followed by a line ending
    DfmObject root;
    // The size of the file it was read from (0 when built in memory): what
    // WriteFormFile first makes room for, as an unchanged form writes back as large.
    std::size_t source_size = 0;
};

// Objects, lists and collections nest at most this deep in a file; deeper
// input is reported as an error instead of exhausting the stack.
inline constexpr int kMaxFormNesting = 200;

// Text when the bytes start (after blanks) with object/inherited/inline,
// binary for "TPF0" or a resource header.
FormFileFormat DetectFormFileFormat(std::string_view bytes);

// Detects the form (text, "TPF0", or resource header + "TPF0") and reads it.
// file_name only labels errors.
FormFile ReadFormFile(std::string_view bytes, std::string_view file_name);
FormFile ReadFormFileFromDisk(const std::string& host_path);
// The bytes of a file in one read; raises rtl::EFileError naming the file.
std::string ReadFormFileBytes(const std::string& host_path);

// A file mapped read-only into memory, for converting large forms without
// copying them; raises rtl::EFileError naming the file.
class MappedFormFile {
  public:
    explicit MappedFormFile(const std::string& host_path);
    ~MappedFormFile();
    MappedFormFile(const MappedFormFile&) = delete;
    MappedFormFile& operator=(const MappedFormFile&) = delete;
    std::string_view Bytes() const { return {data_, size_}; }

  private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::string fallback_;  // files that cannot be mapped are read instead
};
FormFile ReadTextForm(std::string_view bytes, std::string_view file_name);
FormFile ReadBinaryForm(std::string_view bytes, std::string_view file_name);

// The text form as the IDE writes it, with the given line ending.
std::string WriteTextForm(const DfmObject& root, std::string_view line_ending = "\r\n");
// The binary form; with_resource_header wraps it as a binary .dfm is stored.
// Raises rtl::EConvertError for what the binary form cannot hold (a name longer
// than 255 bytes).
std::string WriteBinaryForm(const DfmObject& root, bool with_resource_header);
// As the file's own format and line ending.
std::string WriteFormFile(const FormFile& file);

// The text form straight into the binary form, in one pass without the tree:
// the same bytes (and errors) as WriteBinaryForm(ReadTextForm(text).root, ...),
// several times faster.
std::string ConvertTextToBinary(std::string_view text, std::string_view file_name,
                                bool with_resource_header);

}  // namespace vcl
