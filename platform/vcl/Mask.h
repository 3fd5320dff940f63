#pragma once
// Edit masks and the masked edit. A mask is "pattern;save;blank": the pattern
// of input and literal characters, whether Text keeps the literals ("0" does
// not; the default does) and the character shown for an empty position ("_").
//
// Pattern characters: L letter, l optional letter, A letter or digit, a
// optional one, C any character, c optional one, 0 digit, 9 optional digit,
// # optional digit or sign; > upper-cases what follows, < lower-cases it, <>
// stops either; \ makes the next character a literal; _ stands for a blank
// literal; ! (optional positions shown as leading blanks) is accepted and
// changes nothing here. Every other character (/, :, -, ...) is a literal.

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Errors.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

struct TEditMask {
    struct Position {
        bool input = false;  // an input position, else a literal
        char literal = 0;    // the literal's character
        char kind = 0;       // L l A a C c 0 9 #
        int char_case = 0;   // +1 upper, -1 lower, 0 as typed
        bool Required() const { return kind == 'L' || kind == 'A' || kind == 'C' || kind == '0'; }
        bool Accepts(char c) const;
    };
    std::vector<Position> positions;
    bool save_literals = true;
    char blank = '_';

    static TEditMask Parse(std::string_view mask);
    bool Empty() const { return positions.empty(); }
    int InputCount() const;
    // The characters of the input positions (' ' where empty) taken from a
    // text: one of the template's length is read position by position
    // (literals skipped), any other text fills the input positions in order.
    std::string InputFrom(std::string_view text) const;
    // The text as Text reads it: blanks as spaces, literals when saved.
    std::string TextOf(std::string_view input) const;
    // The text as shown while editing: the blank character where empty.
    std::string EditTextOf(std::string_view input) const;
};

// The text an edit with this mask holds for value (input characters without
// literals): FormatMaskText(mask, "") is what an empty edit shows.
std::string FormatMaskText(std::string_view mask, std::string_view value);

// A masked edit whose input lacks a required character ("Invalid input value").
class EEditMaskError : public rtl::Exception {
  public:
    using rtl::Exception::Exception;
};

class TCustomMaskEdit : public TCustomEdit {
  public:
    explicit TCustomMaskEdit(rtl::TComponent* owner, std::string class_name = "TMaskEdit")
        : TCustomEdit(owner, std::move(class_name)) {}
    std::string EditMask() const { return StrProp("EditMask"); }
    void SetEditMask(const std::string& mask);
    bool IsMasked() const { return !EditMask().empty(); }
    // Without a mask, as an edit. With one, the text as the mask formats it:
    // an empty edit with "!99/99/0000;1;_" reads "  /  /    ".
    std::string Text() const override;
    void SetText(const std::string& text) override;
    // What the user sees: "__/__/____" for that empty edit.
    std::string EditText() const;
    // Raises EEditMaskError when a required position is empty (the edit is
    // left with an empty text only when the mask has no required position).
    void ValidateEdit() const;
};

class TMaskEdit : public TCustomMaskEdit {
  public:
    explicit TMaskEdit(rtl::TComponent* owner, std::string class_name = "TMaskEdit")
        : TCustomMaskEdit(owner, std::move(class_name)) {}
};

}  // namespace vcl
