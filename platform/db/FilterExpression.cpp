/*
 * Parses a filter expression into a tree of Node objects once, then evaluates that tree for each
 * record through a reader callback. The Parser keeps one token of lookahead: Advance fills tok_
 * and moves next_ to where the following scan starts. It descends by precedence through OR, AND,
 * NOT, predicate and operand, and resolves every field name at parse time, so evaluation only
 * reads values by index. Evaluation is three-valued: a Null Value means unknown, and Matches
 * accepts a record only when the root yields Boolean true. LikeMatch handles the % and _ wildcards
 * over decoded code points.
 */
#include "platform/db/FilterExpression.h"

#include <fmt/format.h>

#include <charconv>
#include <utility>

#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Text.h"

namespace db {

namespace {

// Nesting beyond this is refused, so a hostile expression cannot exhaust the stack.
constexpr int kMaxDepth = 100;

enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge };

// Kind selects which member carries the value. Bool also fills text, so UPPER or LIKE applied to a
// Boolean still sees "TRUE" or "FALSE", and numbers keep their source text beside the parsed
// double.
struct Value {
    enum class Kind { Null, Text, Number, Boolean } kind = Kind::Null;
    std::string text;
    double number = 0;
    bool boolean = false;

    static Value Bool(bool b) {
        Value v;
        v.kind = Kind::Boolean;
        v.boolean = b;
        v.text = b ? "TRUE" : "FALSE";
        return v;
    }
    static Value Text(std::string t) {
        Value v;
        v.kind = Kind::Text;
        v.text = std::move(t);
        return v;
    }
};

// Only spaces are trimmed, and one leading plus is dropped because from_chars rejects it. The
// whole rest must be consumed: " +12.5 " gives 12.5, while "12abc" and "" fail.
bool ParseNumber(std::string_view text, double& out) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Accepts only the words TRUE and FALSE as compared by rtl::SameText; any other text, "1"
// included, is not a Boolean.
bool ParseBoolean(std::string_view text, bool& out) {
    if (rtl::SameText(text, "TRUE")) {
        out = true;
        return true;
    }
    if (rtl::SameText(text, "FALSE")) {
        out = false;
        return true;
    }
    return false;
}

// All six operators are derived from == and < alone, so the type needs nothing more; for example
// Le is !(b < a).
template <typename T>
bool Ordered(const T& a, const T& b, CompareOp op) {
    switch (op) {
        case CompareOp::Eq:
            return a == b;
        case CompareOp::Ne:
            return !(a == b);
        case CompareOp::Lt:
            return a < b;
        case CompareOp::Gt:
            return b < a;
        case CompareOp::Le:
            return !(b < a);
        case CompareOp::Ge:
            return !(a < b);
    }
    return false;
}

// Three-valued result of a comparison: Null (unknown) or Boolean.
Value Compare(const Value& a, const Value& b, CompareOp op) {
    using K = Value::Kind;
    // A NULL on either side makes the result unknown, so "x = NULL" never matches; IS NULL is the
    // way to test for NULL.
    if (a.kind == K::Null || b.kind == K::Null)
        return {};
    // Boolean takes precedence over number. The other side must read as TRUE/FALSE, so 'true' =
    // TRUE is true, while 'yes' = TRUE or 1 = TRUE is unknown.
    if (a.kind == K::Boolean || b.kind == K::Boolean) {
        bool x = a.boolean;
        bool y = b.boolean;
        if (a.kind != K::Boolean && !ParseBoolean(a.text, x))
            return {};
        if (b.kind != K::Boolean && !ParseBoolean(b.text, y))
            return {};
        return Value::Bool(Ordered(x, y, op));
    }
    // A number on either side forces a numeric comparison, so '12.0' = 12 is true; text that does
    // not parse as a number gives unknown rather than a text comparison.
    if (a.kind == K::Number || b.kind == K::Number) {
        double x = a.number;
        double y = b.number;
        if (a.kind != K::Number && !ParseNumber(a.text, x))
            return {};
        if (b.kind != K::Number && !ParseNumber(b.text, y))
            return {};
        return Value::Bool(Ordered(x, y, op));
    }
    // Two texts compare as plain byte strings, case-sensitive, so 'a' > 'B'.
    return Value::Bool(Ordered(a.text, b.text, op));
}

}  // namespace

// One node shape serves every type. Binary types use a and b; Not, IsNull, Upper, Lower and Trim
// use only a; constant and field are read only by Constant and Field nodes.
struct FilterExpression::Node {
    enum class Type { Or, And, Not, Compare, Like, IsNull, Field, Constant, Upper, Lower, Trim };
    Type type = Type::Constant;
    CompareOp op = CompareOp::Eq;
    bool negate = false;  // NOT LIKE, IS NOT NULL
    std::unique_ptr<Node> a;
    std::unique_ptr<Node> b;
    Value constant;
    FilterField field;

    // Works recursively from the root. read returns no value for a NULL field, which becomes a
    // Null Value.
    Value Evaluate(const FilterFieldReader& read) const {
        switch (type) {
            case Type::Constant:
                return constant;
            case Type::Field: {
                const std::optional<std::string_view> text = read(field.index);
                if (!text)
                    return {};
                Value v = Value::Text(std::string(*text));
                // A field becomes Number or Boolean only when its declared kind says so and its
                // text parses. Otherwise it stays Text, and a numeric comparison against it then
                // yields unknown.
                if (field.kind == FilterValueKind::Number && ParseNumber(v.text, v.number)) {
                    v.kind = Value::Kind::Number;
                } else if (field.kind == FilterValueKind::Boolean &&
                           ParseBoolean(v.text, v.boolean)) {
                    v.kind = Value::Kind::Boolean;
                }
                return v;
            }
            // The functions pass NULL through unchanged and always return Text, so UPPER of a
            // numeric field compares as text unless the other side is a number.
            case Type::Upper:
            case Type::Lower:
            case Type::Trim: {
                Value v = a->Evaluate(read);
                if (v.kind == Value::Kind::Null)
                    return v;
                if (type == Type::Upper)
                    return Value::Text(rtl::AnsiUpperCase(v.text));
                if (type == Type::Lower)
                    return Value::Text(rtl::AnsiLowerCase(v.text));
                return Value::Text(rtl::Trim(v.text));
            }
            // NOT of an unknown value, or of any non-Boolean such as a bare text field, stays
            // unknown.
            case Type::Not: {
                const Value v = a->Evaluate(read);
                if (v.kind != Value::Kind::Boolean)
                    return {};
                return Value::Bool(!v.boolean);
            }
            // Short-circuits on the deciding value and otherwise follows three-valued logic. For
            // OR, unknown with true gives true, false with unknown gives unknown, and false with
            // false gives false; a Text operand counts as unknown.
            case Type::And:
            case Type::Or: {
                const Value x = a->Evaluate(read);
                const bool decisive = type == Type::Or;  // true decides OR, false decides AND
                if (x.kind == Value::Kind::Boolean && x.boolean == decisive)
                    return x;
                const Value y = b->Evaluate(read);
                if (y.kind == Value::Kind::Boolean && y.boolean == decisive)
                    return y;
                if (x.kind != Value::Kind::Boolean || y.kind != Value::Kind::Boolean)
                    return {};
                return Value::Bool(!decisive);
            }
            // Both sides are evaluated before the comparison.
            case Type::Compare:
                return Compare(a->Evaluate(read), b->Evaluate(read), op);
            // Matches on the text of any kind, so a numeric field is tested against its stored
            // text such as "12". A NULL side gives unknown even for NOT LIKE.
            case Type::Like: {
                const Value x = a->Evaluate(read);
                const Value y = b->Evaluate(read);
                if (x.kind == Value::Kind::Null || y.kind == Value::Kind::Null)
                    return {};
                return Value::Bool(LikeMatch(x.text, y.text) != negate);
            }
            // The only predicate that never yields unknown.
            case Type::IsNull: {
                const Value x = a->Evaluate(read);
                return Value::Bool((x.kind == Value::Kind::Null) != negate);
            }
        }
        return {};
    }
};

namespace {

using Node = FilterExpression::Node;

// Word covers keywords, function names and bare field names. Name is a bracketed or double-quoted
// field name. Minus stays separate so that ParseOperand forms negative literals.
enum class Tok { End, LParen, RParen, Comma, Op, String, Number, Word, Name, Minus };

// pos is the byte offset of the token's start; Fail reports it 1-based.
struct Token {
    Tok kind = Tok::End;
    std::string text;  // operator, string value, number text, word or field name
    std::size_t pos = 0;
};

// Holds views of the expression text and of the resolver, so both must outlive the parser. The
// constructor lexes the first token at once, so a bad first character throws from construction.
class Parser {
public:
    Parser(std::string_view text, const FilterFieldResolver& resolve)
        : text_(text), resolve_(resolve) {
        Advance();
    }

    // The whole text must be consumed: in "a = 1 b", parsing stops after 1 and fails at 'b'.
    std::unique_ptr<Node> ParseAll() {
        if (tok_.kind == Tok::End)
            Fail("empty expression", 0);
        auto node = ParseOr(0);
        if (tok_.kind != Tok::End)
            Fail(fmt::format("unexpected '{}'", tok_.text), tok_.pos);
        return node;
    }

private:
    [[noreturn]] void Fail(std::string_view what, std::size_t pos) const {
        throw EDatabaseError(fmt::format("Invalid filter expression \"{}\": {} at position {}",
                                         text_, what, pos + 1));
    }

    // Keywords are recognised only as Word tokens, so [OR] or "AND" in quotes stays a field name.
    bool IsWord(std::string_view word) const {
        return tok_.kind == Tok::Word && rtl::SameText(tok_.text, word);
    }

    // Bytes of 0x80 and above count as name characters, so UTF-8 field names lex as words without
    // decoding.
    static bool IsNameStart(unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
    }
    static bool IsNameChar(unsigned char c) {
        return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '$';
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // Skips every byte up to and including space, control characters too. At the end it leaves an
    // End token whose pos equals the text size.
    void Advance() {
        std::size_t i = next_;
        while (i < text_.size() && static_cast<unsigned char>(text_[i]) <= ' ')
            ++i;
        tok_ = Token{};
        tok_.pos = i;
        if (i >= text_.size()) {
            next_ = i;
            return;
        }
        const char c = text_[i];
        auto single = [&](Tok kind) {
            tok_.kind = kind;
            tok_.text = std::string(1, c);
            next_ = i + 1;
        };
        switch (c) {
            case '(':
                return single(Tok::LParen);
            case ')':
                return single(Tok::RParen);
            case ',':
                return single(Tok::Comma);
            case '-':
                return single(Tok::Minus);
            case '=':
                return single(Tok::Op);
            case '<':
            case '>':
            // A bare '!' is rejected; "!=", "<=", ">=" and "<>" take two bytes, so next_ moves by
            // the operator's length, while "><" stays two separate tokens.
            case '!': {
                tok_.kind = Tok::Op;
                tok_.text = std::string(1, c);
                if (i + 1 < text_.size() &&
                    (text_[i + 1] == '=' || (c == '<' && text_[i + 1] == '>')))
                    tok_.text += text_[i + 1];
                if (tok_.text == "!")
                    Fail("unexpected '!'", i);
                next_ = i + tok_.text.size();
                return;
            }
            // A doubled quote inside a string is an escaped quote, so 'it''s' gives it's; there
            // are no other escapes.
            case '\'': {
                std::size_t k = i + 1;
                for (;;) {
                    if (k >= text_.size())
                        Fail("unterminated string", i);
                    if (text_[k] == '\'') {
                        if (k + 1 < text_.size() && text_[k + 1] == '\'') {
                            tok_.text += '\'';
                            k += 2;
                            continue;
                        }
                        break;
                    }
                    tok_.text += text_[k++];
                }
                tok_.kind = Tok::String;
                next_ = k + 1;
                return;
            }
            // The closing bracket or quote cannot be escaped, but spaces inside are kept, as in
            // [Order Date].
            case '[':
            case '"': {
                const char close = c == '[' ? ']' : '"';
                const auto end = text_.find(close, i + 1);
                if (end == std::string_view::npos)
                    Fail("unterminated field name", i);
                tok_.kind = Tok::Name;
                tok_.text = std::string(text_.substr(i + 1, end - i - 1));
                if (tok_.text.empty())
                    Fail("empty field name", i);
                next_ = end + 1;
                return;
            }
            default:
                break;
        }
        // Reads digits, an optional fraction and an exponent only when digits follow it. ".5" is
        // one number, while "1e" lexes as the number 1 followed by the word e.
        if (IsDigit(c) || (c == '.' && i + 1 < text_.size() && IsDigit(text_[i + 1]))) {
            std::size_t k = i;
            while (k < text_.size() && IsDigit(text_[k]))
                ++k;
            if (k < text_.size() && text_[k] == '.') {
                ++k;
                while (k < text_.size() && IsDigit(text_[k]))
                    ++k;
            }
            if (k < text_.size() && (text_[k] == 'e' || text_[k] == 'E')) {
                std::size_t e = k + 1;
                if (e < text_.size() && (text_[e] == '+' || text_[e] == '-'))
                    ++e;
                if (e < text_.size() && IsDigit(text_[e])) {
                    k = e;
                    while (k < text_.size() && IsDigit(text_[k]))
                        ++k;
                }
            }
            tok_.kind = Tok::Number;
            tok_.text = std::string(text_.substr(i, k - i));
            next_ = k;
            return;
        }
        if (IsNameStart(static_cast<unsigned char>(c))) {
            std::size_t k = i;
            while (k < text_.size() && IsNameChar(static_cast<unsigned char>(text_[k])))
                ++k;
            tok_.kind = Tok::Word;
            tok_.text = std::string(text_.substr(i, k - i));
            next_ = k;
            return;
        }
        // Any other character, such as '#' or ';', is a syntax error.
        Fail(fmt::format("unexpected character '{}'", c), i);
    }

    // Every grammar level adds one to depth, so each parenthesis pair costs five levels, from
    // ParseOr through ParseOperand back to ParseOr; about twenty nested pairs fit.
    void Enter(int depth) const {
        if (depth > kMaxDepth)
            Fail("expression nested too deeply", tok_.pos);
    }

    static std::unique_ptr<Node> Binary(Node::Type type, std::unique_ptr<Node> a,
                                        std::unique_ptr<Node> b) {
        auto node = std::make_unique<Node>();
        node->type = type;
        node->a = std::move(a);
        node->b = std::move(b);
        return node;
    }

    // Left-associative, with AND binding tighter: a OR b AND c parses as a OR (b AND c).
    std::unique_ptr<Node> ParseOr(int depth) {
        Enter(depth);
        auto left = ParseAnd(depth + 1);
        while (IsWord("OR")) {
            Advance();
            left = Binary(Node::Type::Or, std::move(left), ParseAnd(depth + 1));
        }
        return left;
    }

    std::unique_ptr<Node> ParseAnd(int depth) {
        Enter(depth);
        auto left = ParseNot(depth + 1);
        while (IsWord("AND")) {
            Advance();
            left = Binary(Node::Type::And, std::move(left), ParseNot(depth + 1));
        }
        return left;
    }

    // A prefix NOT covers one predicate and binds tighter than AND, so NOT a = 1 AND b gives (NOT
    // a = 1) AND b; NOT NOT chains recurse here.
    std::unique_ptr<Node> ParseNot(int depth) {
        Enter(depth);
        if (IsWord("NOT")) {
            Advance();
            return Binary(Node::Type::Not, ParseNot(depth + 1), nullptr);
        }
        return ParsePredicate(depth + 1);
    }

    // At most one comparison is allowed per predicate, so "a = b = c" fails at the second '='.
    // Without an operator, the operand itself is returned, which lets a bare Boolean field or TRUE
    // act as a condition.
    std::unique_ptr<Node> ParsePredicate(int depth) {
        Enter(depth);
        auto left = ParseOperand(depth + 1);
        if (tok_.kind == Tok::Op) {
            // The lexer only produces these operator texts, so the loop always finds a match.
            static const std::pair<std::string_view, CompareOp> kOps[] = {
                {"=", CompareOp::Eq}, {"<>", CompareOp::Ne}, {"!=", CompareOp::Ne},
                {"<", CompareOp::Lt}, {">", CompareOp::Gt},  {"<=", CompareOp::Le},
                {">=", CompareOp::Ge}};
            CompareOp op = CompareOp::Eq;
            for (const auto& [text, value] : kOps) {
                if (tok_.text == text)
                    op = value;
            }
            Advance();
            auto node = Binary(Node::Type::Compare, std::move(left), ParseOperand(depth + 1));
            node->op = op;
            return node;
        }
        // This is the infix "x NOT LIKE y" form; a NOT before the operand was already taken by
        // ParseNot.
        bool negate = false;
        if (IsWord("NOT")) {
            Advance();
            if (!IsWord("LIKE"))
                Fail("LIKE expected after NOT", tok_.pos);
            negate = true;
        }
        if (IsWord("LIKE")) {
            Advance();
            auto node = Binary(Node::Type::Like, std::move(left), ParseOperand(depth + 1));
            node->negate = negate;
            return node;
        }
        if (IsWord("IS")) {
            Advance();
            if (IsWord("NOT")) {
                negate = true;
                Advance();
            }
            if (!IsWord("NULL"))
                Fail("NULL expected after IS", tok_.pos);
            Advance();
            auto node = Binary(Node::Type::IsNull, std::move(left), nullptr);
            node->negate = negate;
            return node;
        }
        return left;
    }

    // The caller builds the value from tok_ before this call, and the token is consumed only
    // afterwards.
    std::unique_ptr<Node> Constant(Value value) {
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Constant;
        node->constant = std::move(value);
        Advance();
        return node;
    }

    std::unique_ptr<Node> ParseOperand(int depth) {
        Enter(depth);
        switch (tok_.kind) {
            case Tok::LParen: {
                Advance();
                auto inner = ParseOr(depth + 1);
                if (tok_.kind != Tok::RParen)
                    Fail("')' expected", tok_.pos);
                Advance();
                return inner;
            }
            // A string literal stays Text even when it looks numeric; it is compared as a number
            // only against a Number side.
            case Tok::String:
                return Constant(Value::Text(tok_.text));
            // A minus sign is allowed only right before a numeric literal, with optional space
            // between, so "-(1)" and "-field" fail.
            case Tok::Minus:
            case Tok::Number: {
                bool negative = false;
                if (tok_.kind == Tok::Minus) {
                    Advance();
                    if (tok_.kind != Tok::Number)
                        Fail("number expected after '-'", tok_.pos);
                    negative = true;
                }
                std::string number;
                number.reserve(tok_.text.size() + 1);
                if (negative)
                    number.push_back('-');
                number.append(tok_.text);
                // Keeps the source text, such as "-1.50", beside the parsed value so that
                // text-based operations see it.
                Value v = Value::Text(number);
                v.kind = Value::Kind::Number;
                if (!ParseNumber(number, v.number))
                    Fail("invalid number", tok_.pos);
                return Constant(std::move(v));
            }
            case Tok::Name:
                return Field(tok_.text);
            case Tok::Word: {
                if (IsWord("NULL"))
                    return Constant(Value{});
                if (IsWord("TRUE"))
                    return Constant(Value::Bool(true));
                if (IsWord("FALSE"))
                    return Constant(Value::Bool(false));
                // A keyword where a value belongs is an error, so "a = AND" fails instead of
                // naming a field AND.
                for (const char* word : {"AND", "OR", "NOT", "LIKE", "IS"}) {
                    if (IsWord(word))
                        Fail(fmt::format("unexpected '{}'", tok_.text), tok_.pos);
                }
                // Peeks past the word without consuming it: if a '(' follows, the word is a
                // function call, otherwise a field name.
                const std::size_t after = next_;
                std::size_t k = after;
                while (k < text_.size() && static_cast<unsigned char>(text_[k]) <= ' ')
                    ++k;
                if (k < text_.size() && text_[k] == '(')
                    return Function(depth);
                return Field(tok_.text);
            }
            // Both remaining cases throw; Fail never returns, so nothing falls through.
            case Tok::End:
                Fail("value expected", tok_.pos);
            default:
                Fail(fmt::format("unexpected '{}'", tok_.text), tok_.pos);
        }
    }

    // Only UPPER, LOWER and TRIM exist, each taking one argument that may be a full expression.
    // The two Advance calls consume the name and the '(' that ParseOperand's peek already
    // confirmed.
    std::unique_ptr<Node> Function(int depth) {
        Node::Type type;
        if (IsWord("UPPER")) {
            type = Node::Type::Upper;
        } else if (IsWord("LOWER")) {
            type = Node::Type::Lower;
        } else if (IsWord("TRIM")) {
            type = Node::Type::Trim;
        } else {
            Fail(fmt::format("unknown function '{}'", tok_.text), tok_.pos);
        }
        Advance();  // the name
        Advance();  // (
        auto node = Binary(type, ParseOr(depth + 1), nullptr);
        if (tok_.kind != Tok::RParen)
            Fail("')' expected", tok_.pos);
        Advance();
        return node;
    }

    // The name is resolved now, so an unknown field fails at construction with its own message,
    // which carries no position.
    std::unique_ptr<Node> Field(const std::string& name) {
        const std::optional<FilterField> field = resolve_(name);
        if (!field)
            throw EDatabaseError(
                fmt::format("Field '{}' not found in filter expression \"{}\"", name, text_));
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Field;
        node->field = *field;
        Advance();
        return node;
    }

    std::string_view text_;
    const FilterFieldResolver& resolve_;
    Token tok_;
    std::size_t next_ = 0;
};

}  // namespace

// All parsing happens here. A syntax error or unknown field throws EDatabaseError, so no
// half-built expression exists.
FilterExpression::FilterExpression(std::string_view text, const FilterFieldResolver& resolve)
    : text_(text) {
    Parser parser(text_, resolve);
    root_ = parser.ParseAll();
}

FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

// Unknown counts as no match, so a record whose compared field is NULL is filtered out, as is any
// root that is not Boolean.
bool FilterExpression::Matches(const FilterFieldReader& read) const {
    const Value v = root_->Evaluate(read);
    return v.kind == Value::Kind::Boolean && v.boolean;
}

// Matches wildcards with backtracking to the last % seen, over code points, so _ stands for one
// character and not one byte. Other characters must match exactly, case included, and there is no
// escape for % or _. Trace for "abc" LIKE "a%c": a matches; % records star=1 and resume=1; 'c'
// fails against 'b', so resume moves to 2; 'c' then matches and the pattern ends.
bool LikeMatch(std::string_view text, std::string_view pattern) {
    const std::u32string t = rtl::DecodeUtf8(text);
    const std::u32string p = rtl::DecodeUtf8(pattern);
    std::size_t ti = 0;
    std::size_t pi = 0;
    std::size_t star = std::u32string::npos;
    std::size_t resume = 0;
    while (ti < t.size()) {
        if (pi < p.size() && (p[pi] == U'_' || (p[pi] != U'%' && p[pi] == t[ti]))) {
            ++ti;
            ++pi;
        } else if (pi < p.size() && p[pi] == U'%') {
            star = pi++;
            resume = ti;
        } else if (star != std::u32string::npos) {
            pi = star + 1;
            ti = ++resume;
        } else {
            return false;
        }
    }
    // Trailing % signs match nothing, so "abc" LIKE "abc%" is true; an empty pattern matches only
    // empty text.
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

}  // namespace db
