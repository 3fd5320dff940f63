// The text form streamed straight into the binary form, without building the
// tree: the same bytes as WriteBinaryForm(ReadTextForm(...).root), several
// times faster, since nothing is allocated per component.

#include <string>
#include <string_view>

#include "platform/vcl/FormBinaryWriter.h"
#include "platform/vcl/FormEncoding.h"
#include "platform/vcl/FormFile.h"
#include "platform/vcl/FormTextLexer.h"

namespace vcl {

namespace {

using namespace form_text;

// Parses the text form in one pass and writes each binary record as soon as its text is read, so
// no object tree is built in between; it reads through the inherited lexer state (pos_, src_) and
// writes into w_.
class TextToBinary : TextLexer {
  public:
    TextToBinary(std::string_view src, std::string_view file_name) : TextLexer(src, file_name) {}

    // The output buffer is reserved at half the source size plus 64 bytes. Empty input fails
    // before Object(1) runs, and any text left after the root's "end" also fails. When a resource
    // header is requested, it is opened inside Object(1) and closed here, after the whole tree has
    // been written.
    std::string Convert(bool with_resource_header) {
        resource_header_ = with_resource_header;
        w_.Reserve(src_.size() / 2 + 64);  // typical: half the text
        SkipBlanks();
        if (AtEnd())
            Fail(pos_, "expected \"object\", \"inherited\" or \"inline\"");
        Object(1);
        SkipBlanks();
        if (!AtEnd())
            Fail(pos_, "unexpected text after the last \"end\"");
        if (resource_header_)
            w_.EndResource();
        return w_.Take();
    }

  private:
    void Object(int depth) {
        CheckDepth(depth);
        const std::size_t at = pos_;
        DfmObjectKind kind;
        // Ident fails on its own when no word is there; the check after it rejects a word that is
        // not one of the three object keywords.
        if (!IsObjectKeyword(Ident("expected \"object\", \"inherited\" or \"inline\""), kind)) {
            Fail(at, "expected \"object\", \"inherited\" or \"inline\"");
        }
        SkipBlanks();
        std::string_view name;
        // The first word is taken as the class until a ':' shows otherwise. "object Form1: TForm1"
        // gives name "Form1" and class "TForm1", while "object TForm1" leaves the name empty.
        std::string_view class_name = Ident("expected a component name or class name");
        SkipBlanks();
        if (Peek() == ':') {
            ++pos_;
            SkipBlanks();
            name = class_name;
            class_name = Ident("expected a class name");
            SkipBlanks();
        }
        const bool has_position = Peek() == '[';
        const std::int64_t position = has_position ? Index() : 0;
        // Only the root object opens the resource and writes the "TPF0" signature, so nested
        // objects never repeat them.
        if (depth == 1) {
            if (resource_header_)
                w_.BeginResource(form_encoding::FromWin1252(class_name));
            w_.Bytes("TPF0");
        }
        // Bit 1 marks an inherited object, bit 4 an inline one and bit 2 an explicit [n] position.
        // For example, "inherited X: TX [3]" gets flags 1 | 2 = 3.
        unsigned flags = kind == DfmObjectKind::Inherited ? 1
                         : kind == DfmObjectKind::Inline  ? 4
                                                          : 0;
        if (has_position)
            flags |= 2;
        w_.ObjectPrefix(flags, position, class_name.size());
        w_.ShortBytes(class_name);
        w_.ShortBytes(name);
        // The properties must all come before the children. A single 0 byte closes the property
        // list, written either just before the first child or at "end".
        bool in_children = false;
        for (;;) {
            SkipBlanks();
            const std::size_t item_at = pos_;
            const std::string_view word = Ident("expected a property, an object or \"end\"");
            if (Equals()) {
                if (in_children)
                    Fail(item_at, "property after a child object");
                w_.ShortBytesFrom(word, Readable(word));
                Value(depth);
                continue;
            }
            DfmObjectKind child_kind;
            if (IsObjectKeyword(word, child_kind)) {
                if (!in_children)
                    w_.Byte(0);
                in_children = true;
                // Rewinds to the keyword so the recursive Object() reads it again with its own
                // depth check and flags.
                pos_ = item_at;
                Object(depth + 1);
                continue;
            }
            if (IsKeyword(word, "end")) {
                // Sets the position to just past "end", whatever Equals() looked at beyond it.
                // With no children, the 0 byte here closes the property list; the next 0 byte
                // closes the (possibly empty) child list. A leaf object therefore ends in two 0
                // bytes.
                pos_ = item_at + word.size();
                if (!in_children)
                    w_.Byte(0);
                w_.Byte(0);
                return;
            }
            // Reached for a word that is neither followed by '=' nor an object keyword nor "end".
            Fail(pos_, "expected \"=\"");
        }
    }

    // How many bytes of the text can be read from where `part` starts.
    std::size_t Readable(std::string_view part) const {
        // `part` must be a view into src_. The count runs from its first byte to the end of the
        // source and is passed as the bound for ShortBytesFrom.
        return static_cast<std::size_t>(src_.data() + src_.size() - part.data());
    }

    // Returns the shared scratch value reset to Null with empty text, bytes and set, so nothing
    // from the previous slow-path value leaks into the next one.
    DfmValue& Scalar() {
        scalar_.type = DfmType::Null;
        scalar_.integer = 0;
        scalar_.real = 0;
        scalar_.text.clear();
        scalar_.bytes.clear();
        scalar_.set.clear();
        return scalar_;
    }

    void Set() {
        w_.Byte(static_cast<unsigned>(DfmType::Set));
        ++pos_;  // '['
        // The members' bytes as they stand: the binary form keeps them so.
        SetMembers([&](std::string_view member) { w_.ShortBytesFrom(member, Readable(member)); });
        w_.Byte(0);
    }

    void Value(int depth) {
        const char c = Peek();
        if (IsDigit(c) || c == '-' || c == '+' || c == '$') {
            std::int64_t value;
            // Fast path: a number that ShortInteger reads completely is written directly. Anything
            // else, such as a float or a suffixed value, goes through the full ParseNumber into
            // the scratch value.
            if (ShortInteger(value)) {
                w_.Integer(value, DfmType::Int8);
            } else {
                ParseNumber(Scalar());
                w_.Value(scalar_);
            }
        } else if (c == '\'' || c == '#') {
            std::string_view text;
            // Only a '-quoted string that PlainString accepts takes the direct path. A string
            // starting with '#', or one PlainString turns down, is decoded fully by ParseString.
            if (c == '\'' && PlainString(text)) {
                w_.AsciiString(text, Readable(text));
            } else {
                ParseString(Scalar());
                w_.Value(scalar_);
            }
        } else if (c == '[') {
            Set();
        } else if (c == '(') {
            List(depth + 1);
        } else if (c == '<') {
            Collection(depth + 1);
        } else if (c == '{') {
            ParseBinary(Scalar());
            w_.Value(scalar_);
        } else if (IsIdentStart(static_cast<unsigned char>(c))) {
            const std::string_view word = Ident("expected a value");
            // The four keywords become single type bytes with no payload; any other word is
            // written as an Ident followed by its bytes.
            if (IsKeyword(word, "false")) {
                w_.Byte(static_cast<unsigned>(DfmType::False));
            } else if (IsKeyword(word, "true")) {
                w_.Byte(static_cast<unsigned>(DfmType::True));
            } else if (IsKeyword(word, "nil")) {
                w_.Byte(static_cast<unsigned>(DfmType::Nil));
            } else if (IsKeyword(word, "null")) {
                w_.Byte(static_cast<unsigned>(DfmType::Null));
            } else {
                w_.Byte(static_cast<unsigned>(DfmType::Ident));
                w_.ShortBytesFrom(word, Readable(word));
            }
        } else {
            Fail(pos_, "expected a value");
        }
    }

    void List(int depth) {
        CheckDepth(depth);
        w_.Byte(static_cast<unsigned>(DfmType::List));
        ++pos_;  // '('
        SkipBlanks();
        // The end-of-text check comes before Value, so an unclosed '(' fails with "expected \")\""
        // instead of Value reading past the source.
        while (Peek() != ')') {
            if (AtEnd())
                Fail(pos_, "expected \")\"");
            Value(depth);
            SkipBlanks();
        }
        ++pos_;
        w_.Byte(0);
    }

    void Collection(int depth) {
        CheckDepth(depth);
        w_.Byte(static_cast<unsigned>(DfmType::Collection));
        ++pos_;  // '<'
        // For each item, the optional order is written as an integer and then a List type byte
        // opens its properties. Each name is followed by its value, and a 0 byte closes the item.
        // The 0 byte after CollectionItems closes the whole collection.
        CollectionItems(
            [&](std::optional<std::int64_t> order) {
                if (order)
                    w_.Integer(*order, DfmType::Int8);
                w_.Byte(static_cast<unsigned>(DfmType::List));
            },
            [&](std::string_view name) {
                w_.ShortBytesFrom(name, Readable(name));
                Value(depth);
            },
            [&] { w_.Byte(0); });
        w_.Byte(0);
    }

    form_binary::BinaryWriter w_;
    // Used only by the slow paths (ParseNumber, ParseString, ParseBinary), each of which resets it
    // through Scalar() first.
    DfmValue scalar_;  // reused, so its buffers are allocated once
    bool resource_header_ = false;
};

}  // namespace

std::string ConvertTextToBinary(std::string_view text, std::string_view file_name,
                                bool with_resource_header) {
    return TextToBinary(text, file_name).Convert(with_resource_header);
}

}  // namespace vcl
