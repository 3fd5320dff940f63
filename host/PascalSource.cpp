/*
 * Tokenizes Object Pascal, then uses the tokens to read a project file's uses clause and to rename
 * a form field in place. TokenizePascal yields identifiers, numbers, strings, symbols and
 * comments, each with its byte offset and 1-based line. ParseDprFile walks those tokens front to
 * back in a single pass. RenameFormField drops the comments, finds the class declaration and
 * splices the new name into the source at the recorded offset. Offsets always index the untouched
 * source, which is what lets a rename change one identifier and keep the rest byte for byte.
 */
#include "host/PascalSource.h"

#include <fmt/format.h>

#include <array>
#include <cctype>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"

namespace host {

namespace {

// Letters as isalpha sees them, plus underscore; digits may follow but not start.
bool IdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

}  // namespace

std::vector<TPasToken> TokenizePascal(std::string_view s) {
    std::vector<TPasToken> tokens;
    std::size_t i = 0;
    int line = 1;
    // Multi-line comments are skipped in one step, so their newlines are counted here to keep
    // later line numbers right.
    auto count_lines = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < s.size(); ++k)
            if (s[k] == '\n')
                ++line;
    };
    while (i < s.size()) {
        const char c = s[i];
        // Newlines are taken before the general whitespace case so the line counter sees each one.
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // start and start_line mark the token's first character, including an opening delimiter or
        // quote.
        const std::size_t start = i;
        const int start_line = line;
        if (c == '{') {
            // An unterminated brace comment runs to the end of the source.
            std::size_t end = s.find('}', i + 1);
            if (end == std::string_view::npos)
                end = s.size();
            tokens.push_back(
                {TPasToken::Comment, std::string(s.substr(i + 1, end - i - 1)), start, start_line});
            count_lines(i, end);
            // The closing brace is skipped only when there is one.
            i = end < s.size() ? end + 1 : end;
        } else if (c == '(' && i + 1 < s.size() && s[i + 1] == '*') {
            // The search starts after "(*", so "(*)" does not close itself; "(* a *)" gives the
            // text " a ".
            std::size_t end = s.find("*)", i + 2);
            if (end == std::string_view::npos)
                end = s.size();
            tokens.push_back(
                {TPasToken::Comment, std::string(s.substr(i + 2, end - i - 2)), start, start_line});
            count_lines(i, end);
            i = end < s.size() ? end + 2 : end;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            // The newline is left for the main loop to count.
            std::size_t end = s.find('\n', i);
            if (end == std::string_view::npos)
                end = s.size();
            tokens.push_back(
                {TPasToken::Comment, std::string(s.substr(i + 2, end - i - 2)), start, start_line});
            i = end;
        } else if (c == '\'' || c == '#') {
            // A string: quoted pieces and #nnn characters, joined.
            std::string value;
            // Adjacent pieces form one token: 'a'#13'b' gives "a?b".
            while (i < s.size() && (s[i] == '\'' || s[i] == '#')) {
                if (s[i] == '\'') {
                    ++i;
                    while (i < s.size()) {
                        if (s[i] == '\'') {
                            // A doubled quote is an escaped quote: 'it''s' gives it's.
                            if (i + 1 < s.size() && s[i + 1] == '\'') {
                                value += '\'';
                                i += 2;
                                continue;
                            }
                            ++i;
                            break;
                        }
                        // The newline stays for the main loop, and the token keeps what was read
                        // so far.
                        if (s[i] == '\n')
                            break;  // unterminated: stop at the line end
                        value += s[i++];
                    }
                } else {
                    ++i;
                    // Accepts decimal and $-prefixed hex codes, such as #13 or #$0D.
                    std::size_t digits = i;
                    while (
                        digits < s.size() &&
                        (std::isxdigit(static_cast<unsigned char>(s[digits])) || s[digits] == '$'))
                        ++digits;
                    // The code is not decoded: each #nnn adds one '?' to the value.
                    value += '?';
                    i = digits;
                }
            }
            tokens.push_back({TPasToken::String, value, start, start_line});
        } else if (IdentStart(c)) {
            while (i < s.size() && IdentChar(s[i]))
                ++i;
            tokens.push_back(
                {TPasToken::Ident, std::string(s.substr(start, i - start)), start, start_line});
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '$') {
            ++i;
            // Hex digits and '.' continue a number, so "$FF" and "3.14" are single tokens.
            while (i < s.size() && (std::isxdigit(static_cast<unsigned char>(s[i])) || s[i] == '.'))
                ++i;
            tokens.push_back(
                {TPasToken::Number, std::string(s.substr(start, i - start)), start, start_line});
        } else {
            // Two-character symbols matter only as units; ":=" must not read as ':'.
            std::size_t len = 1;
            // ":=" becomes one Symbol; any other character, such as '(' or ';', is a one-character
            // Symbol.
            if (i + 1 < s.size()) {
                const std::string_view two = s.substr(i, 2);
                if (two == ":=" || two == "<=" || two == ">=" || two == "<>" || two == "..")
                    len = 2;
            }
            tokens.push_back({TPasToken::Symbol, std::string(s.substr(i, len)), start, start_line});
            i += len;
        }
    }
    return tokens;
}

// Uses the tokenizer's character rules: "_x1" passes, while "1x" and "" fail.
bool IsValidIdent(std::string_view name) {
    if (name.empty() || !IdentStart(name[0]))
        return false;
    for (char c : name) {
        if (!IdentChar(c))
            return false;
    }
    return true;
}

bool IsReservedWord(std::string_view name) {
    // Each entry is compared ignoring case, so "Begin" counts as reserved.
    static constexpr std::array<const char*, 65> kWords{"and",
                                                        "array",
                                                        "as",
                                                        "asm",
                                                        "begin",
                                                        "case",
                                                        "class",
                                                        "const",
                                                        "constructor",
                                                        "destructor",
                                                        "dispinterface",
                                                        "div",
                                                        "do",
                                                        "downto",
                                                        "else",
                                                        "end",
                                                        "except",
                                                        "exports",
                                                        "file",
                                                        "finalization",
                                                        "finally",
                                                        "for",
                                                        "function",
                                                        "goto",
                                                        "if",
                                                        "implementation",
                                                        "in",
                                                        "inherited",
                                                        "initialization",
                                                        "inline",
                                                        "interface",
                                                        "is",
                                                        "label",
                                                        "library",
                                                        "mod",
                                                        "nil",
                                                        "not",
                                                        "object",
                                                        "of",
                                                        "or",
                                                        "out",
                                                        "packed",
                                                        "procedure",
                                                        "program",
                                                        "property",
                                                        "raise",
                                                        "record",
                                                        "repeat",
                                                        "resourcestring",
                                                        "set",
                                                        "shl",
                                                        "shr",
                                                        "string",
                                                        "then",
                                                        "threadvar",
                                                        "to",
                                                        "try",
                                                        "type",
                                                        "unit",
                                                        "until",
                                                        "uses",
                                                        "var",
                                                        "while",
                                                        "with",
                                                        "xor"};
    for (const char* word : kWords) {
        if (rtl::SameText(word, name))
            return true;
    }
    return false;
}

TDprFile ParseDprFile(std::string_view source, std::string_view file_name) {
    TDprFile dpr;
    const auto tokens = TokenizePascal(source);
    std::size_t i = 0;
    auto skip_comments = [&] {
        while (i < tokens.size() && tokens[i].kind == TPasToken::Comment)
            ++i;
    };
    // Declared to return TDprFile only so each call can be written as "return fail(...)"; it
    // always throws. The line is the current token's, the last token's when past the end, or 1 for
    // an empty source.
    auto fail = [&](const std::string& what) -> TDprFile {
        const int line =
            i < tokens.size() ? tokens[i].line : (tokens.empty() ? 1 : tokens.back().line);
        throw rtl::EFileError(fmt::format("{}({}): {}", file_name, line, what));
    };
    skip_comments();
    // "package" is accepted too, though the message names only the other two.
    if (i >= tokens.size() || tokens[i].kind != TPasToken::Ident ||
        !(rtl::SameText(tokens[i].text, "program") || rtl::SameText(tokens[i].text, "library") ||
          rtl::SameText(tokens[i].text, "package")))
        return fail("'program' or 'library' expected");
    // Stored lower-cased, so "Program" gives "program".
    dpr.kind = rtl::LowerCase(tokens[i].text);
    ++i;
    skip_comments();
    if (i >= tokens.size() || tokens[i].kind != TPasToken::Ident)
        return fail("project name expected");
    // i stays on the name, and the search below passes any tokens from there up to "uses" or
    // "begin".
    dpr.name = tokens[i].text;
    // The uses clause, if any, follows the header.
    while (i < tokens.size() &&
           !(tokens[i].kind == TPasToken::Ident &&
             (rtl::SameText(tokens[i].text, "uses") || rtl::SameText(tokens[i].text, "begin"))))
        ++i;
    // When "begin" or the end comes first, the result has no units.
    if (i >= tokens.size() || !rtl::SameText(tokens[i].text, "uses"))
        return dpr;
    ++i;
    for (;;) {
        skip_comments();
        if (i >= tokens.size())
            return fail("';' expected at the end of the uses clause");
        if (tokens[i].kind != TPasToken::Ident)
            return fail("unit name expected");
        TDprUnit unit;
        unit.name = tokens[i++].text;
        // Dotted unit names are joined from their pieces: System . SysUtils gives
        // "System.SysUtils".
        while (i + 1 < tokens.size() && tokens[i].text == "." &&
               tokens[i + 1].kind == TPasToken::Ident) {
            unit.name += "." + tokens[i + 1].text;
            i += 2;
        }
        if (i < tokens.size() && tokens[i].kind == TPasToken::Ident &&
            rtl::SameText(tokens[i].text, "in")) {
            ++i;
            // The path is the string token's value, so doubled quotes are already undone.
            if (i >= tokens.size() || tokens[i].kind != TPasToken::String)
                return fail("file name expected after 'in'");
            unit.path = tokens[i++].text;
        }
        // The form rides in a brace comment right after the entry.
        if (i < tokens.size() && tokens[i].kind == TPasToken::Comment &&
            source[tokens[i].pos] == '{') {
            std::string form = rtl::Trim(tokens[i].text);
            // A comment starting with '$' is a compiler directive, not a form, but it is still
            // consumed. "{DataModule1: TDataModule}" splits at the colon, and "{Form1}" sets only
            // form_name.
            if (!form.empty() && form[0] != '$') {
                const auto colon = form.find(':');
                unit.form_name = rtl::Trim(form.substr(0, colon));
                if (colon != std::string::npos)
                    unit.form_type = rtl::Trim(form.substr(colon + 1));
            }
            ++i;
        }
        skip_comments();
        dpr.units.push_back(std::move(unit));
        if (i >= tokens.size())
            return fail("';' expected at the end of the uses clause");
        // ',' moves to the next entry and ';' ends the clause; anything else raises, naming the
        // token found.
        if (tokens[i].text == ",") {
            ++i;
            continue;
        }
        if (tokens[i].text == ";")
            break;
        return fail(fmt::format("',' or ';' expected but '{}' found", tokens[i].text));
    }
    return dpr;
}

std::optional<std::string> RenameFormField(std::string_view source, std::string_view form_class,
                                           std::string_view old_name, std::string_view new_name,
                                           std::string_view field_class) {
    // Comments are dropped, but each kept token's pos still indexes the original source.
    std::vector<TPasToken> tokens;
    for (auto& t : TokenizePascal(source)) {
        if (t.kind != TPasToken::Comment)
            tokens.push_back(std::move(t));
    }
    auto is = [&](std::size_t k, std::string_view text) {
        return k < tokens.size() && rtl::SameText(tokens[k].text, text);
    };
    // i + 3 < size leaves room for the name, "=", "class" and one token after it.
    for (std::size_t i = 0; i + 3 < tokens.size(); ++i) {
        // "TForm1 = class" (followed by "(" or a field, not "class of" / "class;").
        if (!(tokens[i].kind == TPasToken::Ident && rtl::SameText(tokens[i].text, form_class) &&
              is(i + 1, "=") && is(i + 2, "class")))
            continue;
        // Skips a forward declaration "TForm1 = class;" and a class-reference type "= class of".
        if (is(i + 3, "of") || is(i + 3, ";"))
            continue;
        std::size_t k = i + 3;
        // The ancestor list is passed over up to and past ")".
        if (is(k, "(")) {
            while (k < tokens.size() && !is(k, ")"))
                ++k;
            ++k;
        }
        // The first section: field declarations "A, B: TClass;" until a
        // method, a property, a visibility word or the end.
        while (k < tokens.size()) {
            // A non-identifier at the start of a declaration ends the search with nullopt.
            if (tokens[k].kind != TPasToken::Ident)
                return std::nullopt;
            static constexpr std::array<const char*, 12> kStops{
                "end",      "private",  "protected",   "public",     "published", "procedure",
                "function", "property", "constructor", "destructor", "class",     "strict"};
            // Any of these words ends the first section, and "end" covers a class with no matching
            // field.
            for (const char* stop : kStops) {
                if (rtl::SameText(tokens[k].text, stop))
                    return std::nullopt;
            }
            std::vector<std::size_t> names{k};
            std::size_t m = k + 1;
            // Collects each name of a list such as "Button1, Button2: TButton".
            while (is(m, ",") && m + 1 < tokens.size() && tokens[m + 1].kind == TPasToken::Ident) {
                names.push_back(m + 1);
                m += 2;
            }
            if (!is(m, ":"))
                return std::nullopt;
            std::size_t type = m + 1;
            std::size_t end = type;
            while (end < tokens.size() && !is(end, ";"))
                ++end;
            // The type must be the single token field_class: "Button1: TButton;" matches, but
            // "Button1: StdCtrls.TButton;" (three tokens) does not.
            const bool type_matches =
                end == type + 1 && rtl::SameText(tokens[type].text, field_class);
            if (type_matches) {
                for (std::size_t n : names) {
                    if (rtl::SameText(tokens[n].text, old_name)) {
                        // An identifier token's text is exactly its source bytes, so the splice
                        // replaces just that name.
                        std::string out(source.substr(0, tokens[n].pos));
                        out += new_name;
                        out += source.substr(tokens[n].pos + tokens[n].text.size());
                        return out;
                    }
                }
            }
            // Moves past the ';' to the next declaration.
            k = end + 1;
        }
        // Only the first matching class declaration is searched; a later one for the same class is
        // never examined.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace host
