// Reader of the text form into the tree. It parses straight from the file's
// bytes and keeps each value's type as the binary form would have it, so that
// writing the tree back reproduces the file.

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/FormEncoding.h"
#include "platform/vcl/FormFile.h"
#include "platform/vcl/FormTextLexer.h"

namespace vcl {

namespace {

using namespace form_text;

class TextFormReader : TextLexer {
  public:
    TextFormReader(std::string_view src, std::string_view file_name)
        : TextLexer(src, file_name), scratch_(kMaxFormNesting + 2) {}

    FormFile Read() {
        FormFile file;
        file.format = FormFileFormat::Text;
        file.line_ending = DetectLineEnding();
        SkipBlanks();
        if (AtEnd())
            Fail(pos_, "expected \"object\", \"inherited\" or \"inline\"");
        ParseObject(file.root, 1);
        const std::size_t end = pos_;
        SkipBlanks();
        if (!AtEnd())
            Fail(pos_, "unexpected text after the last \"end\"");
        file.final_line_ending = end < src_.size();
        return file;
    }

  private:
    void ParseObject(DfmObject& obj, int depth) {
        CheckDepth(depth);
        const std::size_t at = pos_;
        const std::string_view keyword = Ident("expected \"object\", \"inherited\" or \"inline\"");
        if (!IsObjectKeyword(keyword, obj.kind)) {
            Fail(at, "expected \"object\", \"inherited\" or \"inline\"");
        }
        SkipBlanks();
        const std::string_view first = Ident("expected a component name or class name");
        SkipBlanks();
        if (Peek() == ':') {
            ++pos_;
            SkipBlanks();
            obj.name = form_encoding::FromWin1252(first);
            obj.class_name = form_encoding::FromWin1252(Ident("expected a class name"));
            SkipBlanks();
        } else {
            obj.class_name = form_encoding::FromWin1252(first);
        }
        if (Peek() == '[')
            obj.child_pos = Index();
        // Properties gather in a buffer kept per level, then move into an
        // exactly sized vector: no regrowth for each object.
        std::vector<DfmProperty>& properties = scratch_[static_cast<std::size_t>(depth)];
        properties.clear();
        for (;;) {
            SkipBlanks();
            const std::size_t item_at = pos_;
            const std::string_view word = Ident("expected a property, an object or \"end\"");
            const std::size_t word_end = pos_;
            SkipBlanks();
            if (Peek() == '=') {
                if (!obj.children.empty())
                    Fail(item_at, "property after a child object");
                ++pos_;
                SkipBlanks();
                DfmProperty& property = properties.emplace_back();
                form_encoding::AppendWin1252(property.name, word);
                ParseValue(property.value, depth);
                continue;
            }
            DfmObjectKind kind;
            if (IsObjectKeyword(word, kind)) {
                pos_ = item_at;
                ParseObject(obj.children.emplace_back(), depth + 1);
                continue;
            }
            if (IsKeyword(word, "end")) {
                pos_ = word_end;
                obj.properties.assign(std::make_move_iterator(properties.begin()),
                                      std::make_move_iterator(properties.end()));
                return;
            }
            Fail(pos_, "expected \"=\"");
        }
    }

    void ParseValue(DfmValue& v, int depth) {
        const char c = Peek();
        if (IsDigit(c) || c == '-' || c == '+' || c == '$') {
            ParseNumber(v);
        } else if (c == '\'' || c == '#') {
            ParseString(v);
        } else if (c == '[') {
            ParseSet(v);
        } else if (c == '(') {
            ParseList(v, depth + 1);
        } else if (c == '<') {
            ParseCollection(v, depth + 1);
        } else if (c == '{') {
            ParseBinary(v);
        } else if (IsIdentStart(static_cast<unsigned char>(c))) {
            const std::string_view word = Ident("expected a value");
            if (IsKeyword(word, "false")) {
                v.type = DfmType::False;
            } else if (IsKeyword(word, "true")) {
                v.type = DfmType::True;
            } else if (IsKeyword(word, "nil")) {
                v.type = DfmType::Nil;
            } else if (IsKeyword(word, "null")) {
                v.type = DfmType::Null;
            } else {
                v.type = DfmType::Ident;
                form_encoding::AppendWin1252(v.text, word);
            }
        } else {
            Fail(pos_, "expected a value");
        }
    }

    void ParseList(DfmValue& v, int depth) {
        CheckDepth(depth);
        v.type = DfmType::List;
        ++pos_;  // '('
        SkipBlanks();
        while (Peek() != ')') {
            if (AtEnd())
                Fail(pos_, "expected \")\"");
            ParseValue(v.list.emplace_back(), depth);
            SkipBlanks();
        }
        ++pos_;
    }

    void ParseCollection(DfmValue& v, int depth) {
        CheckDepth(depth);
        v.type = DfmType::Collection;
        ++pos_;  // '<'
        SkipBlanks();
        while (Peek() != '>') {
            const std::size_t at = pos_;
            if (!IsKeyword(Ident("expected \"item\" or \">\""), "item")) {
                Fail(at, "expected \"item\" or \">\"");
            }
            DfmCollectionItem& item = v.items.emplace_back();
            SkipBlanks();
            if (Peek() == '[')
                item.order = Index();
            std::vector<DfmProperty>& properties = scratch_[static_cast<std::size_t>(depth)];
            properties.clear();
            for (;;) {
                SkipBlanks();
                const std::string_view word = Ident("expected a property or \"end\"");
                SkipBlanks();
                if (Peek() != '=' && IsKeyword(word, "end"))
                    break;
                Expect('=', "expected \"=\"");
                SkipBlanks();
                DfmProperty& property = properties.emplace_back();
                form_encoding::AppendWin1252(property.name, word);
                ParseValue(property.value, depth);
            }
            item.properties.assign(std::make_move_iterator(properties.begin()),
                                   std::make_move_iterator(properties.end()));
            SkipBlanks();
        }
        ++pos_;
    }

    std::vector<std::vector<DfmProperty>> scratch_;  // per nesting level
};

}  // namespace

FormFile ReadTextForm(std::string_view bytes, std::string_view file_name) {
    return TextFormReader(bytes, file_name).Read();
}

}  // namespace vcl
