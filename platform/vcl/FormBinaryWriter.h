/*
 * Appends the binary form to an OutputBuffer. Object writes the flags prefix, class and name, then
 * the properties and a zero, then the children and a zero, recursing through the tree. Value
 * dispatches on DfmType, and String narrows text to Windows-1252 when that loses nothing.
 * BeginResource must come before the form bytes and EndResource after them, because EndResource
 * patches the size at size_at_. Names over 255 bytes and lengths beyond 32 bits throw
 * EConvertError. Room/Commit and the PutFrom-based helpers let callers write pieces directly.
 */
#pragma once
// Writer of the binary form ("TPF0"): the tree writer and the streaming text
// converter share it, so both produce the same bytes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/FormEncoding.h"
#include "platform/vcl/FormFile.h"
#include "platform/vcl/FormOutputBuffer.h"

namespace vcl::form_binary {

class BinaryWriter {
  public:
    // The bytes written so far; the writer is empty afterwards.
    std::string Take() { return out_.Take(); }
    // Room for about `bytes` bytes before the buffer has to grow.
    void Reserve(std::size_t bytes) { out_.Reserve(bytes); }

    void Object(const DfmObject& obj) {
        // These bits match the reader: 1 for inherited, 4 for inline, 2 when a child position
        // follows.
        unsigned flags = 0;
        if (obj.kind == DfmObjectKind::Inherited)
            flags |= 1;
        if (obj.kind == DfmObjectKind::Inline)
            flags |= 4;
        if (obj.child_pos)
            flags |= 2;
        // The class name is converted once so that its byte size can decide whether a prefix is
        // needed.
        const std::string class_bytes = form_encoding::ToWin1252(obj.class_name);
        ObjectPrefix(flags, obj.child_pos.value_or(0), class_bytes.size());
        ShortBytes(class_bytes);
        ShortString(obj.name);
        for (const DfmProperty& p : obj.properties)
            Property(p);
        Byte(0);
        for (const DfmObject& child : obj.children)
            Object(child);
        Byte(0);
    }

    // The flags byte (with the child position). A class name of 240 bytes or
    // more would start with a byte that reads as flags, so it gets an empty one.
    void ObjectPrefix(unsigned flags, std::int64_t child_pos, std::size_t class_name_size) {
        // For example, a plain object with a 240-byte class name still gets a 0xF0 byte, so the
        // reader cannot take the length byte for flags.
        if (flags != 0 || class_name_size >= 0xF0) {
            Byte(0xF0 | flags);
            if (flags & 2)
                Integer(child_pos, DfmType::Int8);
        }
    }

    char* Room(std::size_t count) { return out_.Room(count); }
    void Byte(unsigned value) { out_.Put(static_cast<char>(value)); }
    void Bytes(std::string_view bytes) { out_.Put(bytes); }

    template <typename T>
    void Little(T value) {
        // Room reserves the space, and Commit then counts the bytes as written.
        std::memcpy(Room(sizeof(T)), &value, sizeof(T));  // little-endian host
        out_.Commit(sizeof(T));
    }

    void Length32(std::size_t length) {
        if (length > std::numeric_limits<std::uint32_t>::max()) {
            throw rtl::EConvertError("value too long for a form file");
        }
        Little(static_cast<std::uint32_t>(length));
    }

    void ShortString(std::string_view utf8) {
        // ASCII needs no conversion and is copied as it is.
        if (form_encoding::IsAscii(utf8)) {
            ShortBytes(utf8);
        } else {
            ShortBytes(form_encoding::ToWin1252(utf8));
        }
    }

    void ShortBytes(std::string_view bytes) {
        if (bytes.size() > 255) {
            throw rtl::EConvertError("name longer than 255 bytes in a form file: " +
                                     std::string(bytes.substr(0, 40)) + "...");
        }
        // The length byte and the bytes share one reservation. memcpy is skipped for an empty
        // view, whose data pointer may be null.
        char* p = Room(bytes.size() + 1);
        *p = static_cast<char>(bytes.size());
        if (!bytes.empty())
            std::memcpy(p + 1, bytes.data(), bytes.size());
        out_.Commit(bytes.size() + 1);
    }

    // In the declared size, or a larger one when the value needs it.
    void Integer(std::int64_t value, DfmType declared) {
        const DfmType needed = form_encoding::SmallestIntegerType(value);
        // Of the declared and needed types, the one with the larger enum value is used, so a
        // declared size is never shrunk and a value that needs more is never truncated.
        const DfmType type =
            static_cast<int>(declared) > static_cast<int>(needed) ? declared : needed;
        Byte(static_cast<unsigned>(type));
        switch (type) {
            case DfmType::Int8:
                // Casting to a narrower type keeps only the low bytes. The chosen type guarantees
                // these bytes hold the whole value.
                Byte(static_cast<unsigned>(value) & 0xFF);
                break;
            case DfmType::Int16:
                Little(static_cast<std::int16_t>(value));
                break;
            case DfmType::Int32:
                Little(static_cast<std::int32_t>(value));
                break;
            // Reached for Int64.
            default:
                Little(value);
                break;
        }
    }

    // The resource header of a binary .dfm, its size filled in by EndResource.
    void BeginResource(std::string_view class_name) {
        Byte(0xFF);
        Bytes(std::string_view("\x0A\x00", 2));  // RT_RCDATA
        // Zero-terminated, and a leading FF would announce a numbered resource:
        // such bytes of odd class names are left out of the resource name.
        std::string name = rtl::UpperCase(form_encoding::ToWin1252(class_name));
        std::erase(name, '\0');
        while (!name.empty() && static_cast<unsigned char>(name[0]) == 0xFF)
            name.erase(0, 1);
        Bytes(name);
        Byte(0);
        Bytes(std::string_view("\x30\x10", 2));  // moveable, pure, discardable
        // This records where the 4-byte size placeholder sits. A second BeginResource would
        // overwrite it.
        size_at_ = out_.Size();
        Little(std::uint32_t{0});
    }
    void EndResource() {
        // The size counts only the bytes after the size field. With the field at offset 20 and 120
        // bytes written, the size is 96.
        const auto size = static_cast<std::uint32_t>(out_.Size() - size_at_ - 4);
        std::memcpy(out_.At(size_at_), &size, 4);
    }

    void Property(const DfmProperty& p) {
        ShortString(p.name);
        Value(p.value);
    }

    // An ASCII string as String, or LString when longer than 255 bytes;
    // `readable` bytes can be read from text.data() on (see PutFrom).
    void AsciiString(std::string_view text, std::size_t readable) {
        if (text.size() > 255) {
            Byte(static_cast<unsigned>(DfmType::LString));
            Length32(text.size());
        } else {
            char* p = Room(2);
            p[0] = static_cast<char>(DfmType::String);
            p[1] = static_cast<char>(text.size());
            out_.Commit(2);
        }
        // No encoding conversion happens here: callers pass only ASCII text.
        out_.PutFrom(text.data(), text.size(), readable);
    }

    // ShortBytes of bytes inside a larger buffer (see PutFrom).
    void ShortBytesFrom(std::string_view bytes, std::size_t readable) {
        // ShortBytes is called only to raise its usual error.
        if (bytes.size() > 255)
            ShortBytes(bytes);  // raises
        Byte(static_cast<unsigned>(bytes.size()));
        out_.PutFrom(bytes.data(), bytes.size(), readable);
    }

    void String(const DfmValue& v) {
        DfmType type = v.type;
        std::string_view ansi;
        // Only String and LString are narrowed; WString and Utf8String keep their own type.
        if (type == DfmType::String || type == DfmType::LString) {
            bool lossless = true;
            if (form_encoding::IsAscii(v.text)) {
                ansi = v.text;
            } else {
                // ansi then points into ansi_, which stays valid only until the next conversion.
                ansi_ = rtl::Utf8ToWin1252(v.text, &lossless);
                ansi = ansi_;
            }
            // If Windows-1252 would lose characters, StringTypeFor picks the type. Otherwise a
            // 300-byte string becomes LString.
            if (!lossless)
                type = StringTypeFor(v.text);
            else if (ansi.size() > 255)
                type = DfmType::LString;
        }
        switch (type) {
            case DfmType::String: {
                char* p = Room(ansi.size() + 2);
                p[0] = static_cast<char>(DfmType::String);
                p[1] = static_cast<char>(ansi.size());
                if (!ansi.empty())
                    std::memcpy(p + 2, ansi.data(), ansi.size());
                out_.Commit(ansi.size() + 2);
                break;
            }
            case DfmType::LString:
                Byte(static_cast<unsigned>(type));
                Length32(ansi.size());
                Bytes(ansi);
                break;
            case DfmType::Utf8String:
                Byte(static_cast<unsigned>(type));
                // UTF-8 text is written unchanged.
                Length32(v.text.size());
                Bytes(v.text);
                break;
            // Covers WString: the length counts UTF-16 units, and the units follow as raw bytes.
            default: {
                Byte(static_cast<unsigned>(type));
                const std::u16string units = rtl::Utf8ToUtf16(v.text);
                Length32(units.size());
                Bytes(std::string_view(reinterpret_cast<const char*>(units.data()),
                                       units.size() * 2));  // little-endian host
                break;
            }
        }
    }

    void Value(const DfmValue& v) {
        switch (v.type) {
            case DfmType::Null:
            case DfmType::False:
            case DfmType::True:
            case DfmType::Nil:
                Byte(static_cast<unsigned>(v.type));
                break;
            case DfmType::List:
                Byte(static_cast<unsigned>(DfmType::List));
                for (const DfmValue& item : v.list)
                    Value(item);
                Byte(0);
                break;
            case DfmType::Int8:
            case DfmType::Int16:
            case DfmType::Int32:
            case DfmType::Int64:
                Integer(v.integer, v.type);
                break;
            case DfmType::Extended: {
                Byte(static_cast<unsigned>(DfmType::Extended));
                const long double x = v.real;
                // The long double's first 10 bytes are written, matching what the reader copies
                // back.
                std::memcpy(Room(10), &x, 10);
                out_.Commit(10);
                break;
            }
            case DfmType::Single:
                Byte(static_cast<unsigned>(v.type));
                Little(static_cast<float>(v.real));
                break;
            case DfmType::Date:
            case DfmType::Double:
                Byte(static_cast<unsigned>(v.type));
                Little(static_cast<double>(v.real));
                break;
            case DfmType::Currency:
                Byte(static_cast<unsigned>(v.type));
                // Currency writes v.integer as raw bytes, without any conversion.
                Little(v.integer);
                break;
            case DfmType::String:
            case DfmType::LString:
            case DfmType::WString:
            case DfmType::Utf8String:
                String(v);
                break;
            case DfmType::Ident:
                Byte(static_cast<unsigned>(DfmType::Ident));
                ShortString(v.text);
                break;
            case DfmType::Binary:
                Byte(static_cast<unsigned>(DfmType::Binary));
                Length32(v.bytes.size());
                Bytes(v.bytes);
                break;
            case DfmType::Set:
                Byte(static_cast<unsigned>(DfmType::Set));
                for (const std::string& member : v.set)
                    ShortString(member);
                Byte(0);
                break;
            case DfmType::Collection:
                Byte(static_cast<unsigned>(DfmType::Collection));
                for (const DfmCollectionItem& item : v.items) {
                    // The order value comes before the item's List byte, as the reader expects.
                    // Int8 is only its minimum size.
                    if (item.order)
                        Integer(*item.order, DfmType::Int8);
                    Byte(static_cast<unsigned>(DfmType::List));
                    for (const DfmProperty& p : item.properties)
                        Property(p);
                    Byte(0);
                }
                Byte(0);
                break;
        }
    }

  private:
    form_output::OutputBuffer out_;
    // Offset of the resource size placeholder, set by BeginResource and read by EndResource.
    std::size_t size_at_ = 0;
    std::string ansi_;  // reused for Windows-1252 conversions
};

}  // namespace vcl::form_binary
