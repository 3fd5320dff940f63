/*
 * Implements the form-file value model and file access. The value constructors pick the binary
 * type a value is stored as. ReadFormFile sends the bytes to the text or binary reader according
 * to their first bytes, and WriteFormFile sends a FormFile back to the writer of its own format.
 * File bytes come from one buffered read (ReadFormFileBytes) or from a read-only mapping
 * (MappedFormFile) that falls back to that read. The FormFile fields a reader fills in (format,
 * resource header, line ending, final line ending, source size) are what WriteFormFile uses to
 * give back the same layout.
 */
#include "platform/vcl/FormFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/rtl/Text.h"
#include "platform/vcl/FormEncoding.h"
#include "platform/vcl/FormTextWriter.h"

namespace vcl {

// The message puts the location before the reason, as "a.dfm:12:5: reason". Line and column stay
// as given, and Offset() keeps its default of -1.
EFormFileError::EFormFileError(std::string file, int line, int column, std::string what)
    : rtl::Exception(fmt::format("{}:{}:{}: {}", file, line, column, what)),
      file_(std::move(file)),
      line_(line),
      column_(column),
      reason_(std::move(what)) {}

// Binary errors carry a byte offset instead, so Line() and Column() stay 0.
EFormFileError::EFormFileError(std::string file, std::int64_t offset, std::string what)
    : rtl::Exception(fmt::format("{}: offset {}: {}", file, offset, what)),
      file_(std::move(file)),
      offset_(offset),
      reason_(std::move(what)) {}

bool DfmValue::IsInteger() const {
    return type == DfmType::Int8 || type == DfmType::Int16 || type == DfmType::Int32 ||
           type == DfmType::Int64;
}

bool DfmValue::IsString() const {
    return type == DfmType::String || type == DfmType::LString || type == DfmType::WString ||
           type == DfmType::Utf8String;
}

bool DfmValue::IsBoolean() const {
    return type == DfmType::False || type == DfmType::True;
}

bool DfmValue::IsFloat() const {
    return type == DfmType::Extended || type == DfmType::Single || type == DfmType::Currency ||
           type == DfmType::Date || type == DfmType::Double;
}

// Picks the narrowest integer type: 100 is Int8, 200 needs Int16 and 40000 needs Int32.
DfmValue DfmValue::Integer(std::int64_t value) {
    DfmValue v;
    v.type = form_encoding::SmallestIntegerType(value);
    v.integer = value;
    return v;
}

DfmType StringTypeFor(std::string_view utf8) {
    if (form_encoding::IsAscii(utf8)) {
        // ASCII fits the byte-string types: a String up to 255 bytes, an LString when longer.
        return utf8.size() <= 255 ? DfmType::String : DfmType::LString;
    }
    std::size_t utf16_units = 0;
    std::size_t utf8_bytes = 0;
    // Counts what each encoding takes per code point: 1 UTF-16 unit below 0x10000 and 2 (a
    // surrogate pair) above, and 1 to 4 UTF-8 bytes by range.
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = rtl::NextCodePoint(utf8, i);
        utf16_units += cp >= 0x10000 ? 2 : 1;
        utf8_bytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    }
    // UTF-8 is chosen only when it is strictly shorter than UTF-16 at 2 bytes per unit. "aé" is 3
    // bytes against 4, so Utf8String; "é" alone is 2 against 2, a tie, so WString.
    return utf8_bytes < 2 * utf16_units ? DfmType::Utf8String : DfmType::WString;
}

DfmValue DfmValue::Str(std::string utf8) {
    DfmValue v;
    v.type = StringTypeFor(utf8);
    v.text = std::move(utf8);
    return v;
}

DfmValue DfmValue::Identifier(std::string name) {
    DfmValue v;
    // Matched ignoring case, so "TRUE" becomes True; only an Ident keeps its text.
    if (rtl::SameText(name, "False")) {
        v.type = DfmType::False;
    } else if (rtl::SameText(name, "True")) {
        v.type = DfmType::True;
    } else if (rtl::SameText(name, "nil")) {
        v.type = DfmType::Nil;
    } else if (rtl::SameText(name, "Null")) {
        v.type = DfmType::Null;
    } else {
        v.type = DfmType::Ident;
        v.text = std::move(name);
    }
    return v;
}

DfmValue DfmValue::Boolean(bool value) {
    DfmValue v;
    v.type = value ? DfmType::True : DfmType::False;
    return v;
}

DfmValue DfmValue::Float(long double value, DfmType type) {
    DfmValue v;
    v.type = type;
    // Each type stores the value at the precision the binary form keeps. Currency goes into
    // integer, rounded to nearest: 1.5 becomes 15000 and real stays 0. Any type not listed, even
    // an integer type, gives Extended.
    switch (type) {
        case DfmType::Single:
            v.real = static_cast<float>(value);
            break;
        case DfmType::Date:
        case DfmType::Double:
            v.real = static_cast<double>(value);
            break;
        case DfmType::Currency:
            v.integer = std::llround(value * 10000.0L);
            break;
        default:
            v.type = DfmType::Extended;
            v.real = value;
            break;
    }
    return v;
}

DfmValue DfmValue::SetOf(std::vector<std::string> members) {
    DfmValue v;
    v.type = DfmType::Set;
    v.set = std::move(members);
    return v;
}

DfmValue DfmValue::BinaryData(std::string data) {
    DfmValue v;
    v.type = DfmType::Binary;
    v.bytes = std::move(data);
    return v;
}

const DfmProperty* DfmObject::FindProperty(std::string_view property_name) const {
    // Returns the first match in file order, compared ignoring case.
    for (const DfmProperty& p : properties) {
        if (rtl::AnsiSameText(p.name, property_name))
            return &p;
    }
    return nullptr;
}

DfmProperty* DfmObject::FindProperty(std::string_view property_name) {
    // Shares the const search; the cast only gives back the constness this object already has.
    return const_cast<DfmProperty*>(std::as_const(*this).FindProperty(property_name));
}

FormFileFormat DetectFormFileFormat(std::string_view bytes) {
    // A leading 0xFF is the start of the resource header, and "TPF0" is the bare binary form.
    if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == 0xFF) {
        return FormFileFormat::Binary;
    }
    if (bytes.substr(0, 4) == "TPF0")
        return FormFileFormat::Binary;
    // Anything else, empty input included, goes to the text reader.
    return FormFileFormat::Text;
}

FormFile ReadFormFile(std::string_view bytes, std::string_view file_name) {
    return DetectFormFileFormat(bytes) == FormFileFormat::Binary ? ReadBinaryForm(bytes, file_name)
                                                                 : ReadTextForm(bytes, file_name);
}

std::string ReadFormFileBytes(const std::string& host_path) {
    // One read of the whole file: form files reach tens of megabytes.
    std::FILE* file = std::fopen(host_path.c_str(), "rb");
    if (file == nullptr) {
        throw rtl::EFileError(
            fmt::format("{}: cannot open file: {}", host_path, std::strerror(errno)));
    }
    std::string bytes;
    char buffer[1 << 16];
    struct stat info {};
    // The size from fstat lets one fread fill the string; the resize after it keeps only what was
    // actually read.
    if (::fstat(::fileno(file), &info) == 0 && info.st_size > 0) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    // Picks up whatever the first read did not cover, such as a file that reports size 0 or grew
    // after fstat.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    // errno is saved before fclose, which may change it.
    const int error = errno;
    std::fclose(file);
    if (failed) {
        throw rtl::EFileError(
            fmt::format("{}: cannot read file: {}", host_path, std::strerror(error)));
    }
    return bytes;
}

MappedFormFile::MappedFormFile(const std::string& host_path) {
    const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // Only non-empty regular files are mapped. Anything else, a failed open included, goes to the
    // read below, which raises the error naming the file.
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        // Populated at once: a conversion reads every page, and one call
        // costs less than a fault per page.
#ifdef MAP_POPULATE
        constexpr int kFlags = MAP_PRIVATE | MAP_POPULATE;
#else
        constexpr int kFlags = MAP_PRIVATE;
#endif
        void* map =
            ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, kFlags, fd, 0);
        if (map != MAP_FAILED) {
            ::close(fd);
            data_ = static_cast<const char*>(map);
            size_ = static_cast<std::size_t>(info.st_size);
            return;
        }
    }
    if (fd >= 0)
        ::close(fd);
    // The fallback string owns the bytes and data_ points into it, so Bytes() works the same
    // either way.
    fallback_ = ReadFormFileBytes(host_path);
    data_ = fallback_.data();
    size_ = fallback_.size();
}

MappedFormFile::~MappedFormFile() {
    if (fallback_.empty() && data_ != nullptr)
        ::munmap(const_cast<char*>(data_), size_);
}

FormFile ReadFormFileFromDisk(const std::string& host_path) {
    // The whole file is read before parsing, and its path labels any parse error.
    const std::string bytes = ReadFormFileBytes(host_path);
    return ReadFormFile(bytes, host_path);
}

std::string WriteFormFile(const FormFile& file) {
    if (file.format == FormFileFormat::Binary) {
        // A binary file is written back with or without the resource header it was read with.
        return WriteBinaryForm(file.root, file.resource_header);
    }
    // source_size lets the writer reserve the old file's size up front.
    std::string text = form_text::WriteTextForm(file.root, file.line_ending, file.source_size);
    // For a file read without a line ending after its last end, this removes the one the writer
    // adds. The size check keeps the resize from underflowing.
    if (!file.final_line_ending && text.size() >= file.line_ending.size()) {
        text.resize(text.size() - file.line_ending.size());
    }
    return text;
}

}  // namespace vcl
