// Reader of the text form into the tree. It parses straight from the file's
// bytes and keeps each value's type as the binary form would have it, so that
// writing the tree back reproduces the file.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/vcl/FormEncoding.h"
#include "platform/vcl/FormFile.h"
#include "platform/vcl/FormTextLexer.h"

namespace vcl {

namespace {

using namespace form_text;

// Reads one file into one FormFile; the base class is private, so only Read is offered. Besides
// the cursor it keeps sizes from earlier values, per class and per nesting level, used only to
// reserve room.
class TextFormReader : TextLexer {
  public:
    // The per-level vectors are indexed by depth, which CheckDepth bounds by kMaxFormNesting
    // before any use, so kMaxFormNesting + 2 entries are enough.
    TextFormReader(std::string_view src, std::string_view file_name)
        : TextLexer(src, file_name),
          item_counts_(kMaxFormNesting + 2),
          list_sizes_(kMaxFormNesting + 2),
          collection_sizes_(kMaxFormNesting + 2) {}

    // The root object starts at depth 1, and only blanks may follow its "end"; input that is empty
    // or all blanks fails. final_line_ending records whether anything follows the final "end",
    // measured before those blanks are skipped.
    FormFile Read() {
        FormFile file;
        file.format = FormFileFormat::Text;
        file.line_ending = DetectLineEnding();
        file.source_size = src_.size();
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
    // Reads a header of keyword, an optional "name :", the class and an optional "[n]", then
    // properties, then child objects, up to "end". Without ':', the single name read is the class.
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
        // Objects of a class tend to have as many properties and children as
        // the last one: room for that many saves moving the large values.
        Counts& counts = counts_by_class_[obj.class_name];
        std::vector<DfmProperty>& properties = obj.properties;
        properties.reserve(counts.properties);
        obj.children.reserve(counts.children);
        for (;;) {
            SkipBlanks();
            const std::size_t item_at = pos_;
            const std::string_view word = Ident("expected a property, an object or \"end\"");
            const std::size_t word_end = pos_;
            // "=" is tried first, so a property named object, inherited, inline or end is still
            // read as a property.
            if (Equals()) {
                // Every property must come before the first child object.
                if (!obj.children.empty())
                    Fail(item_at, "property after a child object");
                DfmProperty& property = properties.emplace_back();
                form_encoding::AssignWin1252(property.name, word);
                ParseValue(property.value, depth);
                continue;
            }
            DfmObjectKind kind;
            if (IsObjectKeyword(word, kind)) {
                // Goes back to the keyword so the child reads its own header.
                pos_ = item_at;
                ParseObject(obj.children.emplace_back(), depth + 1);
                continue;
            }
            if (IsKeyword(word, "end")) {
                // The cursor stops right after "end" and leaves the blanks after it, which Read
                // needs in order to see a final line ending.
                pos_ = word_end;
                counts.properties = properties.size();
                counts.children = obj.children.size();
                return;
            }
            // Reached for any other name not followed by "="; the error is reported after its
            // blanks.
            Fail(pos_, "expected \"=\"");
        }
    }

    // Picks the value kind from its first byte. Integers try the short form first. Quoted strings
    // without '', # or '+' are typed by their byte length. Other names are false, true, nil or
    // null in any case, or else an identifier value. Lists and collections count one level deeper
    // than their property.
    void ParseValue(DfmValue& v, int depth) {
        const char c = Peek();
        if (IsDigit(c) || c == '-' || c == '+' || c == '$') {
            std::int64_t value;
            if (ShortInteger(value)) {
                SetInteger(v, value);
            } else {
                ParseNumber(v);
            }
        } else if (c == '\'' || c == '#') {
            std::string_view text;
            if (c == '\'' && PlainString(text)) {
                v.type = text.size() <= 255 ? DfmType::String : DfmType::LString;
                v.text.assign(text.data(), text.size());
            } else {
                ParseString(v);
            }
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
                form_encoding::AssignWin1252(v.text, word);
            }
        } else {
            Fail(pos_, "expected a value");
        }
    }

    // Values are separated only by blanks, with no commas; the end of input before ')' fails.
    void ParseList(DfmValue& v, int depth) {
        CheckDepth(depth);
        v.type = DfmType::List;
        ++pos_;  // '('
        SkipBlanks();
        while (Peek() != ')') {
            if (AtEnd())
                Fail(pos_, "expected \")\"");
            if (v.list.empty())
                v.list.reserve(list_sizes_[static_cast<std::size_t>(depth)]);  // as the last one
            ParseValue(v.list.emplace_back(), depth);
            SkipBlanks();
        }
        ++pos_;
        // Kept as the reservation hint for the next list at this depth.
        list_sizes_[static_cast<std::size_t>(depth)] = v.list.size();
    }

    // properties points at the current item's list: on_item sets it before any on_property and
    // each item resets it, so growth of v.items cannot leave it stale. count carries the last
    // item's property count at this depth as the next item's reservation.
    void ParseCollection(DfmValue& v, int depth) {
        CheckDepth(depth);
        v.type = DfmType::Collection;
        ++pos_;  // '<'
        std::size_t& count = item_counts_[static_cast<std::size_t>(depth)];
        std::vector<DfmProperty>* properties = nullptr;
        CollectionItems(
            [&](std::optional<std::int64_t> order) {
                if (v.items.empty())
                    v.items.reserve(collection_sizes_[static_cast<std::size_t>(depth)]);
                DfmCollectionItem& item = v.items.emplace_back();
                item.order = order;
                properties = &item.properties;
                properties->reserve(count);
            },
            [&](std::string_view name) {
                DfmProperty& property = properties->emplace_back();
                form_encoding::AssignWin1252(property.name, name);
                ParseValue(property.value, depth);
            },
            [&] { count = properties->size(); });
        collection_sizes_[static_cast<std::size_t>(depth)] = v.items.size();
    }

    struct Counts {
        std::size_t properties = 0;
        std::size_t children = 0;
    };
    std::unordered_map<std::string, Counts> counts_by_class_;  // of the last object
    // Per level: the properties of the last collection item, the values of
    // the last list and the items of the last collection.
    std::vector<std::size_t> item_counts_;
    std::vector<std::size_t> list_sizes_;
    std::vector<std::size_t> collection_sizes_;
};

}  // namespace

// Parses the given bytes as the text form in one pass; errors throw EFormFileError with file_name,
// line and column.
FormFile ReadTextForm(std::string_view bytes, std::string_view file_name) {
    return TextFormReader(bytes, file_name).Read();
}

}  // namespace vcl
