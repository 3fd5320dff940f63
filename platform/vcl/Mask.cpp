/*
 * Parses an edit mask into one position per pattern character, then converts between three forms
 * of a value. The raw input has one character per input position, with a space where empty. The
 * Text form adds literals only when they are saved, and the edit form shows the blank character.
 * The masked edit stores its string through TCustomEdit. Each accessor re-parses the EditMask
 * property and normalises the stored string through InputFrom before formatting it.
 */
#include "platform/vcl/Mask.h"

#include <cctype>

#include "platform/rtl/Text.h"

namespace vcl {

namespace {

// The fields of "pattern;save;blank"; a "\;" in the pattern is no separator.
std::vector<std::string> SplitFields(std::string_view mask) {
    // Starting with one empty field makes a mask without ';' a single pattern field. An escaped
    // character keeps its backslash, so "a\;b;0" splits into "a\;b" and "0", and Parse still sees
    // the escape.
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == '\\' && i + 1 < mask.size()) {
            fields.back() += mask[i];
            fields.back() += mask[++i];
        } else if (mask[i] == ';') {
            fields.emplace_back();
        } else {
            fields.back() += mask[i];
        }
    }
    return fields;
}

char ApplyCase(char c, int char_case) {
    const auto u = static_cast<unsigned char>(c);
    if (char_case > 0)
        return static_cast<char>(std::toupper(u));
    if (char_case < 0)
        return static_cast<char>(std::tolower(u));
    return c;
}

}  // namespace

bool TEditMask::Position::Accepts(char c) const {
    const auto u = static_cast<unsigned char>(c);
    // Characters beyond ASCII are letters of the code page (accented letters).
    const bool letter = std::isalpha(u) || u >= 0x80;
    switch (kind) {
        case 'L':
        case 'l':
            return letter;
        case 'A':
        case 'a':
            return letter || std::isdigit(u);
        case '0':
        case '9':
            return std::isdigit(u) != 0;
        case '#':
            return std::isdigit(u) || c == '+' || c == '-';
        default:
            // C and c accept any character.
            return true;
    }
}

TEditMask TEditMask::Parse(std::string_view mask) {
    TEditMask result;
    const std::vector<std::string> fields = SplitFields(mask);
    // Only a pattern followed by its fields counts them; "99;0" has no blank field.
    if (fields.size() >= 2 && !fields[1].empty())
        result.save_literals = fields[1][0] != '0';
    if (fields.size() >= 3 && !fields[2].empty())
        result.blank = fields[2][0];
    const std::string& pattern = fields[0];
    int char_case = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        Position p;
        switch (c) {
            // '!' adds no position, so it does not change the template length.
            case '!':
                continue;
            case '>':
                // ">" followed by "<" resets to as typed, just as "<>" does. ">L<>L" upper-cases
                // only the first letter.
                if (i + 1 < pattern.size() && pattern[i + 1] == '<') {
                    ++i;
                    char_case = 0;
                } else {
                    char_case = 1;
                }
                continue;
            case '<':
                if (i + 1 < pattern.size() && pattern[i + 1] == '>') {
                    ++i;
                    char_case = 0;
                } else {
                    char_case = -1;
                }
                continue;
            case '\\':
                // A backslash at the very end of the pattern is dropped.
                if (i + 1 < pattern.size())
                    p.literal = pattern[++i];
                else
                    continue;
                break;
            case 'L':
            case 'l':
            case 'A':
            case 'a':
            case 'C':
            case 'c':
            case '0':
            case '9':
            case '#':
                p.input = true;
                p.kind = c;
                p.char_case = char_case;
                break;
            case '_':
                // '_' becomes a space literal.
                p.literal = ' ';
                break;
            default:
                p.literal = c;
                break;
        }
        result.positions.push_back(p);
    }
    return result;
}

int TEditMask::InputCount() const {
    int count = 0;
    for (const Position& p : positions)
        count += p.input ? 1 : 0;
    return count;
}

std::string TEditMask::InputFrom(std::string_view text) const {
    const auto count = static_cast<std::size_t>(InputCount());
    std::string input;
    // A text exactly as long as the template is read by position. For "!99/99/0000" (10
    // positions), "12/05/2020" gives the input "12052020". Any other length, such as "12052020"
    // itself, fills the input positions in order.
    if (text.size() == positions.size()) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            if (positions[i].input)
                input += text[i];
        }
    } else {
        input = std::string(text.substr(0, count));
    }
    // Pads with spaces or truncates, so input always has exactly one character per input position.
    input.resize(count, ' ');
    std::size_t k = 0;
    for (const Position& p : positions) {
        if (!p.input)
            continue;
        char& c = input[k++];
        // The blank character, and any character the position rejects, become spaces. A digit at
        // an L position gives ' '. Accepted characters take the position's case.
        if (c == blank || (c != ' ' && !p.Accepts(c)))
            c = ' ';
        else
            c = ApplyCase(c, p.char_case);
    }
    return input;
}

std::string TEditMask::TextOf(std::string_view input) const {
    std::string text;
    std::size_t k = 0;
    for (const Position& p : positions) {
        if (p.input)
            text += k < input.size() ? input[k++] : ' ';
        else if (save_literals)
            text += p.literal;
    }
    return text;
}

std::string TEditMask::EditTextOf(std::string_view input) const {
    std::string text;
    std::size_t k = 0;
    for (const Position& p : positions) {
        if (p.input) {
            const char c = k < input.size() ? input[k++] : ' ';
            // Empty positions (spaces) are shown as the blank character.
            text += c == ' ' ? blank : c;
        } else {
            text += p.literal;
        }
    }
    return text;
}

std::string FormatMaskText(std::string_view mask, std::string_view value) {
    const TEditMask parsed = TEditMask::Parse(mask);
    if (parsed.Empty())
        return std::string(value);
    // Truncating to InputCount makes value read as raw input characters rather than as a
    // template-length text. FormatMaskText("!99/99/0000;1;_", "") gives "  /  /    ".
    std::string input(value.substr(0, static_cast<std::size_t>(parsed.InputCount())));
    return parsed.TextOf(parsed.InputFrom(input));
}

// --- TCustomMaskEdit -----------------------------------------------------------------

void TCustomMaskEdit::SetEditMask(const std::string& mask) {
    // The text is read under the old mask before the mask changes.
    const std::string text = Text();
    SetStrProp("EditMask", mask);
    // Clearing the mask stores the text as the old mask formatted it. Setting one re-normalises
    // the stored string under the new mask, because Text() now parses the new mask.
    TCustomEdit::SetText(mask.empty() ? text : Text());
}

std::string TCustomMaskEdit::Text() const {
    const std::string stored = TCustomEdit::Text();
    const TEditMask mask = TEditMask::Parse(EditMask());
    if (mask.Empty())
        return stored;
    return mask.TextOf(mask.InputFrom(stored));
}

void TCustomMaskEdit::SetText(const std::string& text) {
    const TEditMask mask = TEditMask::Parse(EditMask());
    if (mask.Empty()) {
        TCustomEdit::SetText(text);
        return;
    }
    // The stored string is the Text form, so reading it back through InputFrom gives the same
    // input characters.
    TCustomEdit::SetText(mask.TextOf(mask.InputFrom(text)));
}

std::string TCustomMaskEdit::EditText() const {
    const TEditMask mask = TEditMask::Parse(EditMask());
    if (mask.Empty())
        return TCustomEdit::Text();
    return mask.EditTextOf(mask.InputFrom(TCustomEdit::Text()));
}

void TCustomMaskEdit::ValidateEdit() const {
    const TEditMask mask = TEditMask::Parse(EditMask());
    const std::string input = mask.InputFrom(TCustomEdit::Text());
    std::size_t k = 0;
    for (const TEditMask::Position& p : mask.positions) {
        if (!p.input)
            continue;
        // input has InputCount characters, so k stays in range. An empty mask has no positions and
        // never raises.
        if (p.Required() && input[k] == ' ')
            throw EEditMaskError("Invalid input value.  Use escape key to abandon changes (" +
                                 Name() + ")");
        ++k;
    }
}

}  // namespace vcl
