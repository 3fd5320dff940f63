// Reader of the binary form ("TPF0"), with or without the 16-bit resource
// header that a binary .dfm carries.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Text.h"
#include "platform/vcl/FormEncoding.h"
#include "platform/vcl/FormFile.h"

namespace vcl {

namespace {

static_assert(sizeof(long double) >= 10 && std::numeric_limits<long double>::digits == 64,
              "extended floats need the 80-bit x87 long double");

// Single-pass parser: pos_ only moves forward, and every read is bounded by limit_ through Need.
// Each error throws EFormFileError with the byte offset where the problem starts. Names and text
// come out as UTF-8.
class BinaryFormReader {
  public:
    // A scratch buffer is indexed by depth, and CheckDepth runs before each level uses its buffer,
    // so the index never exceeds kMaxFormNesting.
    BinaryFormReader(std::string_view src, std::string_view file_name)
        : src_(src), file_(file_name), scratch_(kMaxFormNesting + 3) {}

    FormFile Read() {
        FormFile file;
        file.format = FormFileFormat::Binary;
        file.source_size = src_.size();
        std::size_t end = src_.size();
        // A leading 0xFF byte marks the resource header. ResourceHeader leaves pos_ on the first
        // byte of the form.
        if (!src_.empty() && Byte(0) == 0xFF) {
            file.resource_header = true;
            end = ResourceHeader();
        }
        // From here on, reads stop at the end of the resource data, not at the end of the file.
        limit_ = end;
        // The min keeps substr in range when fewer than 4 bytes remain. A 2-byte input therefore
        // fails here instead of reading past the end.
        if (src_.substr(pos_, std::min<std::size_t>(4, end - pos_)) != "TPF0") {
            Fail(pos_, "missing the signature \"TPF0\"");
        }
        pos_ += 4;
        ParseObject(file.root, 1);
        // The first check catches leftover bytes inside the resource. The second catches bytes
        // after the resource's declared size.
        if (pos_ != end)
            Fail(pos_, "unexpected data after the form");
        if (end != src_.size())
            Fail(end, "unexpected data after the form");
        return file;
    }

  private:
    [[noreturn]] void Fail(std::size_t at, std::string what) const {
        throw EFormFileError(std::string(file_), static_cast<std::int64_t>(at), std::move(what));
    }

    unsigned char Byte(std::size_t at) const { return static_cast<unsigned char>(src_[at]); }

    void Need(std::size_t count) const {
        // The check is written as count > limit_ - pos_ so that pos_ + count can never overflow.
        // pos_ never passes limit_.
        if (count > limit_ - pos_)
            Fail(pos_, "unexpected end of data");
    }

    unsigned char ReadByte() {
        Need(1);
        return Byte(pos_++);
    }

    template <typename T>
    T ReadLittle() {
        Need(sizeof(T));
        T value;
        // memcpy avoids unaligned reads from the buffer.
        std::memcpy(&value, src_.data() + pos_, sizeof(T));  // little-endian host
        pos_ += sizeof(T);
        return value;
    }

    std::string_view ReadBytes(std::size_t count) {
        Need(count);
        const std::string_view bytes = src_.substr(pos_, count);
        pos_ += count;
        return bytes;
    }

    // The length is one byte, so short strings hold 0 to 255 bytes.
    std::string_view ShortString() { return ReadBytes(ReadByte()); }

    std::size_t Length32() {
        const std::size_t at = pos_;
        const auto length = ReadLittle<std::uint32_t>();
        // The error points at the length field rather than at the data that follows it.
        if (length > limit_ - pos_)
            Fail(at, "length beyond the end of the data");
        return length;
    }

    // FF, resource type, name (zero-terminated or FF + ordinal), flags, size.
    // Returns where the form inside ends.
    std::size_t ResourceHeader() {
        // The form's end is not known yet, so the header is bounded by the whole file.
        limit_ = src_.size();
        pos_ = 1;
        const auto type = ReadLittle<std::uint16_t>();
        if (type != 10)
            Fail(1, "resource header of a type other than RCDATA");
        const std::uint8_t first = ReadByte();
        // A 0xFF byte means a 16-bit ordinal follows instead of a name.
        if (first == 0xFF) {
            ReadLittle<std::uint16_t>();
        } else {
            // The first byte read may already be the terminator (an empty name).
            for (std::uint8_t c = first; c != 0; c = ReadByte()) {
            }
        }
        ReadLittle<std::uint16_t>();  // memory flags
        const std::size_t size_at = pos_;
        const auto size = ReadLittle<std::uint32_t>();
        // The size is compared with the remaining byte count, so pos_ + size cannot overflow.
        if (size > src_.size() - pos_)
            Fail(size_at, "resource size beyond the end of the file");
        return pos_ + size;
    }

    void CheckDepth(std::size_t at, int depth) const {
        if (depth > kMaxFormNesting)
            Fail(at, "objects, lists or collections nested too deeply");
    }

    // Any integer value type is accepted. The depth starts at 1 because the value is parsed on its
    // own, outside any list.
    std::int64_t ReadIntegerValue(const char* what) {
        const std::size_t at = pos_;
        DfmValue v;
        ParseValue(v, 1);
        if (!v.IsInteger())
            Fail(at, what);
        return v.integer;
    }

    void ParseObject(DfmObject& obj, int depth) {
        CheckDepth(pos_, depth);
        Need(1);
        // A high nibble of 0xF marks a flags byte; otherwise the byte is the class name's length.
        // Inline (4) wins over inherited (1), and 2 means a child position follows. For example,
        // 0xF3 gives an inherited object with a child position.
        if ((Byte(pos_) & 0xF0) == 0xF0) {
            const unsigned flags = ReadByte() & 0x0F;
            obj.kind = (flags & 4)   ? DfmObjectKind::Inline
                       : (flags & 1) ? DfmObjectKind::Inherited
                                     : DfmObjectKind::Object;
            if (flags & 2)
                obj.child_pos = ReadIntegerValue("child position is not an integer");
        }
        const std::size_t class_at = pos_;
        form_encoding::AppendWin1252(obj.class_name, ShortString());
        if (obj.class_name.empty())
            Fail(class_at, "component without a class name");
        form_encoding::AppendWin1252(obj.name, ShortString());
        // Properties gather in a buffer kept per level, then move into an
        // exactly sized vector: no regrowth for each object.
        std::vector<DfmProperty>& properties = scratch_[static_cast<std::size_t>(depth)];
        properties.clear();
        // The comma operator checks that a byte exists before peeking at it. A zero byte ends the
        // property list.
        while (Need(1), Byte(pos_) != 0) {
            DfmProperty& property = properties.emplace_back();
            form_encoding::AppendWin1252(property.name, ShortString());
            ParseValue(property.value, depth);
        }
        // Skips the property list's terminating zero.
        ++pos_;
        obj.properties.assign(std::make_move_iterator(properties.begin()),
                              std::make_move_iterator(properties.end()));
        // Children are parsed only after this level's buffer has been moved out, so a child at
        // depth + 1 reuses a different buffer.
        while (Need(1), Byte(pos_) != 0)
            ParseObject(obj.children.emplace_back(), depth + 1);
        ++pos_;
    }

    void ParseValue(DfmValue& v, int depth) {
        const std::size_t at = pos_;
        const unsigned char type = ReadByte();
        // Any type byte above the value of DfmType::Double is rejected before the cast.
        if (type > static_cast<unsigned char>(DfmType::Double)) {
            Fail(at, "unknown value type " + std::to_string(type));
        }
        v.type = static_cast<DfmType>(type);
        switch (v.type) {
            case DfmType::Null:
            case DfmType::False:
            case DfmType::True:
            case DfmType::Nil:
                break;
            case DfmType::List:
                CheckDepth(at, depth + 1);
                while (Need(1), Byte(pos_) != 0)
                    ParseValue(v.list.emplace_back(), depth + 1);
                ++pos_;
                break;
            case DfmType::Int8:
                // Int8 is sign-extended, so 0xFF becomes -1.
                v.integer = static_cast<std::int8_t>(ReadByte());
                break;
            case DfmType::Int16:
                v.integer = ReadLittle<std::int16_t>();
                break;
            case DfmType::Int32:
                v.integer = ReadLittle<std::int32_t>();
                break;
            case DfmType::Int64:
                v.integer = ReadLittle<std::int64_t>();
                break;
            case DfmType::Extended: {
                Need(10);
                long double x = 0;
                // Exactly 10 bytes are copied into the zero-initialised long double.
                std::memcpy(&x, src_.data() + pos_, 10);
                pos_ += 10;
                v.real = x;
                break;
            }
            case DfmType::Single:
                v.real = ReadLittle<float>();
                break;
            case DfmType::Date:
            case DfmType::Double:
                v.real = ReadLittle<double>();
                break;
            // Currency is kept as its raw 64-bit integer in v.integer and is not converted to a
            // real.
            case DfmType::Currency:
                v.integer = ReadLittle<std::int64_t>();
                break;
            case DfmType::String:
                form_encoding::AppendWin1252(v.text, ShortString());
                break;
            case DfmType::LString:
                form_encoding::AppendWin1252(v.text, ReadBytes(Length32()));
                break;
            case DfmType::Ident:
                form_encoding::AppendWin1252(v.text, ShortString());
                break;
            case DfmType::Utf8String: {
                const std::string_view bytes = ReadBytes(Length32());
                // ASCII or valid UTF-8 is stored unchanged. Any other bytes go through DecodeUtf8
                // and then EncodeUtf8.
                if (form_encoding::IsAscii(bytes) || rtl::IsValidUtf8(bytes)) {
                    v.text.assign(bytes);
                } else {
                    v.text = rtl::EncodeUtf8(rtl::DecodeUtf8(bytes));
                }
                break;
            }
            case DfmType::WString: {
                const std::size_t count_at = pos_;
                const auto count = ReadLittle<std::uint32_t>();
                // The count is in 16-bit units and is compared with half the remaining bytes, so
                // count * 2 cannot overflow. With 5 bytes left, at most 2 units fit.
                if (count > (limit_ - pos_) / 2)
                    Fail(count_at, "length beyond the end of the data");
                std::u16string units(count, u'\0');
                std::memcpy(units.data(), src_.data() + pos_, std::size_t{count} * 2);
                pos_ += std::size_t{count} * 2;
                v.text = rtl::Utf16ToUtf8(units);
                break;
            }
            case DfmType::Binary:
                v.bytes.assign(ReadBytes(Length32()));
                break;
            case DfmType::Set:
                // Set members are read until an empty short string ends the set.
                for (;;) {
                    const std::string_view member = ShortString();
                    if (member.empty())
                        break;
                    form_encoding::AppendWin1252(v.set.emplace_back(), member);
                }
                break;
            case DfmType::Collection:
                CheckDepth(at, depth + 1);
                while (Need(1), Byte(pos_) != 0) {
                    DfmCollectionItem& item = v.items.emplace_back();
                    const unsigned char next = Byte(pos_);
                    // A leading byte of 2, 3 or 4 is read as the item's order value, which comes
                    // before its list.
                    if (next == 2 || next == 3 || next == 4) {
                        item.order = ReadIntegerValue("collection item order is not an integer");
                    }
                    // Every item must then start with the List type byte.
                    if (ReadByte() != static_cast<unsigned char>(DfmType::List)) {
                        Fail(pos_ - 1, "collection item does not start with a list");
                    }
                    // The depth + 1 buffer is used because the enclosing object's buffer at depth
                    // is still being filled while this value is parsed.
                    std::vector<DfmProperty>& properties =
                        scratch_[static_cast<std::size_t>(depth + 1)];
                    properties.clear();
                    while (Need(1), Byte(pos_) != 0) {
                        DfmProperty& property = properties.emplace_back();
                        form_encoding::AppendWin1252(property.name, ShortString());
                        ParseValue(property.value, depth + 1);
                    }
                    ++pos_;
                    item.properties.assign(std::make_move_iterator(properties.begin()),
                                           std::make_move_iterator(properties.end()));
                }
                // Skips the collection's terminating zero.
                ++pos_;
                break;
        }
    }

    std::string_view src_;
    std::string_view file_;
    std::size_t pos_ = 0;
    std::size_t limit_ = 0;
    std::vector<std::vector<DfmProperty>> scratch_;  // per nesting level
};

}  // namespace

FormFile ReadBinaryForm(std::string_view bytes, std::string_view file_name) {
    return BinaryFormReader(bytes, file_name).Read();
}

}  // namespace vcl
