/*
 * Parses strict JSON text into one flat node array and reads values back out of it. JsonDoc::parse
 * takes over the text and runs a recursive-descent Parser, which appends nodes in document order:
 * a container first, then its contents, with an object's key as a string node just before its
 * value. String nodes point into the text, or into decoded_ when they hold escapes, so refs and
 * views are good only while the document lives and is not parsed again. The first failure unwinds
 * the recursion through false returns and becomes the message handed to the caller.
 */
#include "engine/core/json_reader.h"

#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace th {

// -- Values -------------------------------------------------------------------------------------------------

bool JsonRef::as_bool() const {
    // There is no conversion: an absent value, a null or the number 1 all read as false.
    return doc_ && doc_->nodes_[index_].kind == Kind::Bool && doc_->nodes_[index_].flag;
}

JsonRef JsonRef::find(std::string_view key) const {
    JsonRef found;
    // The walk goes on after a match so that the last of several equal keys wins. On an absent ref
    // or a non-object, members() is an empty range and the result stays empty.
    for (auto it = members().begin(); it != members().end(); ++it) {
        if (it.key() == key) found = it.value();
    }
    return found;
}

nlohmann::json JsonRef::to_json() const {
    // An absent value turns into JSON null, so the caller can no longer tell it from a null
    // written in the text.
    if (!doc_) return nullptr;
    const auto& n = doc_->nodes_[index_];
    switch (n.kind) {
    case Kind::Null: return nullptr;
    case Kind::Bool: return n.flag;
    case Kind::Int: return n.i;
    case Kind::Uint: return n.u;
    case Kind::Float: return n.d;
    case Kind::String: return std::string(n.s, n.extent);
    case Kind::Array: {
        nlohmann::json a = nlohmann::json::array();
        a.get_ref<nlohmann::json::array_t&>().reserve(size());
        for (JsonRef e : elements())
            a.push_back(e.to_json());
        return a;
    }
    case Kind::Object: {
        nlohmann::json o = nlohmann::json::object();
        // Assigning through operator[] lets a repeated key overwrite the earlier one, which agrees
        // with find(). The recursion here is bounded by the depth limit the parser enforced.
        for (auto it = members().begin(); it != members().end(); ++it)
            o[std::string(it.key())] = it.value().to_json();
        return o;
    }
    }
    return nullptr;
}

// -- Parser -------------------------------------------------------------------------------------------------

namespace {

// Character classes for the parser's inner loops
constexpr uint8_t kSpace = 1; // whitespace between tokens
constexpr uint8_t kPlain = 2; // a string byte that needs no attention (not '"', '\\', a control or non-ASCII)

// Built at compile time. Bytes left at 0, among them '\0' and everything from 0x80 up, belong to
// no class and so stop both scanning loops.
constexpr std::array<uint8_t, 256> make_classes() {
    std::array<uint8_t, 256> t{};
    for (int c = 0x20; c < 0x80; ++c)
        t[static_cast<size_t>(c)] = kPlain;
    t['"'] = 0;
    t['\\'] = 0;
    // A space is in both classes, hence the |=; the other three are control characters, which may
    // separate tokens but not stand raw in a string.
    t[' '] |= kSpace;
    t['\n'] = kSpace;
    t['\r'] = kSpace;
    t['\t'] = kSpace;
    return t;
}
constexpr std::array<uint8_t, 256> kClasses = make_classes();

inline uint8_t char_class(char c) {
    // Plain char may be signed; without the cast a byte such as 0xC3 would become a negative
    // index.
    return kClasses[static_cast<unsigned char>(c)];
}

// Powers of ten a double holds exactly
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

// A single-use cursor over the document's text. Methods that parse something start with p_ on its
// first character and leave it just past the last one on success.
class JsonDoc::Parser {
public:
    explicit Parser(JsonDoc& doc) : doc_(doc), begin_(doc.text_.data()), p_(begin_), end_(begin_ + doc.text_.size()) {}

    bool run(std::string& why) {
        // A UTF-8 byte order mark carries no meaning
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        skip_ws();
        bool ok = value(0);
        if (ok) {
            skip_ws();
            // Exactly one value is allowed, so `{} {}` fails at the second brace.
            if (p_ != end_) ok = fail("expected end of input");
        }
        if (!ok) why = message();
        return ok;
    }

private:
    using Kind = JsonRef::Kind;

    bool fail(const char* what) {
        // Only the first failure is kept, with the place where it happened.
        if (!error_) {
            error_ = what;
            error_at_ = p_;
        }
        return false;
    }

    // Line and column are counted from the start only once parsing has failed, which spares the
    // inner loops that work. Both begin at 1, and a column is one byte, so a two-byte character
    // moves it by two.
    std::string message() const {
        int line = 1;
        int column = 1;
        for (const char* c = begin_; c < error_at_ && c < end_; ++c) {
            if (*c == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + error_;
    }

    // The text is a std::string, so *end_ is a readable '\0' whose class is empty: the inner loops stop there
    // without a separate end test
    void skip_ws() {
        while (char_class(*p_) & kSpace)
            ++p_;
    }

    // Returns an index and not a reference, because a later push may reallocate nodes_ and leave
    // references dangling.
    uint32_t push(Kind kind) {
        Node& n = doc_.nodes_.emplace_back();
        n.kind = kind;
        n.u = 0;
        return static_cast<uint32_t>(doc_.nodes_.size() - 1);
    }

    bool value(int depth) {
        // Tested apart from the switch so that running out of text gets its own message instead of
        // being taken for a wrong character.
        if (p_ == end_) return fail("unexpected end of input; expected a value");
        switch (*p_) {
        case '{': return object(depth);
        case '[': return array(depth);
        case '"': return string_value();
        case 't': return literal("true", Kind::Bool, true);
        case 'f': return literal("false", Kind::Bool, false);
        case 'n': return literal("null", Kind::Null, false);
        default:
            if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return number();
            return fail("expected a value");
        }
    }

    bool literal(const char* word, Kind kind, bool flag) {
        size_t n = std::strlen(word);
        // The length test comes first so that memcmp stays inside the text. Characters after the
        // word are left to the caller: in `truex` the x fails there as a missing separator or end
        // of input.
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return fail("invalid literal");
        p_ += n;
        uint32_t i = push(kind);
        doc_.nodes_[i].flag = flag;
        return !error_;
    }

    bool object(int depth) {
        // The root is at depth 0, so 512 nested containers pass and the 513th is refused before it
        // recurses.
        if (depth >= kMaxDepth) return fail("nesting deeper than 512");
        ++p_;
        // The container's node goes in ahead of its contents, which makes its first child self +
        // 1; extent and count are filled in once the contents are known.
        uint32_t self = push(Kind::Object);
        uint64_t count = 0;
        skip_ws();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
        } else {
            for (;;) {
                skip_ws();
                // After a comma the loop comes back here, so a trailing comma as in `{"a":1,}`
                // fails on the brace.
                if (p_ == end_ || *p_ != '"') return fail("expected a string key");
                // Pushes the key as a string node directly before the value's node; the member
                // iterator relies on that pairing.
                if (!string_value()) return false;
                skip_ws();
                if (p_ == end_ || *p_ != ':') return fail("expected ':' after a key");
                ++p_;
                skip_ws();
                if (!value(depth + 1)) return false;
                ++count;
                skip_ws();
                if (p_ < end_ && *p_ == ',') {
                    ++p_;
                    continue;
                }
                if (p_ < end_ && *p_ == '}') {
                    ++p_;
                    break;
                }
                return fail("expected ',' or '}'");
            }
        }
        // All descendants are now in the array, so its size is the index just past them. For
        // `{"a":[1,2]}` the nodes are object 0, key 1, array 2 and numbers 3 and 4: both
        // containers get extent 5, with counts 1 and 2. An iterator uses extent to step over a
        // nested container in one move.
        doc_.nodes_[self].extent = static_cast<uint32_t>(doc_.nodes_.size());
        doc_.nodes_[self].u = count;
        return true;
    }

    // Same layout as object() but without key nodes, so the elements' nodes follow each other
    // directly.
    bool array(int depth) {
        if (depth >= kMaxDepth) return fail("nesting deeper than 512");
        ++p_;
        uint32_t self = push(Kind::Array);
        uint64_t count = 0;
        skip_ws();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
        } else {
            for (;;) {
                skip_ws();
                // For `[1,]` this call meets the bracket and fails, which is how trailing commas
                // are refused.
                if (!value(depth + 1)) return false;
                ++count;
                skip_ws();
                if (p_ < end_ && *p_ == ',') {
                    ++p_;
                    continue;
                }
                if (p_ < end_ && *p_ == ']') {
                    ++p_;
                    break;
                }
                return fail("expected ',' or ']'");
            }
        }
        doc_.nodes_[self].extent = static_cast<uint32_t>(doc_.nodes_.size());
        doc_.nodes_[self].u = count;
        return true;
    }

    // Length of a valid UTF-8 sequence starting at p (a byte >= 0x80), or 0
    size_t utf8_length(const char* p) const {
        auto b = [&](ptrdiff_t k) { return static_cast<unsigned char>(p[k]); };
        ptrdiff_t left = end_ - p;
        unsigned char c = b(0);
        // The bound k < left makes a sequence cut off by the end of the text invalid.
        auto cont = [&](ptrdiff_t k) { return k < left && (b(k) & 0xC0) == 0x80; };
        // Lead bytes 0xC0 and 0xC1 could only start overlong forms; they, stray continuation bytes
        // and anything above 0xF4 match no range and reach the final return 0.
        if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            if (!cont(1) || !cont(2)) return 0;
            // No overlong forms, no surrogates
            if (c == 0xE0 && b(1) < 0xA0) return 0;
            // 0xED followed by 0xA0 or more would encode U+D800 to U+DFFF, the surrogates.
            if (c == 0xED && b(1) > 0x9F) return 0;
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (!cont(1) || !cont(2) || !cont(3)) return 0;
            // The second byte rules out overlong forms after 0xF0 and, after 0xF4, code points
            // above U+10FFFF.
            if (c == 0xF0 && b(1) < 0x90) return 0;
            if (c == 0xF4 && b(1) > 0x8F) return 0;
            return 4;
        }
        return 0;
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Moves p_ only when all four digits are good. Each digit shifts the earlier ones up by four
    // bits: 00e9 gives 0, 0, 14, then 14 * 16 + 9 = 233.
    bool hex4(unsigned& out) {
        if (end_ - p_ < 4) return fail("\\u needs four hex digits");
        out = 0;
        for (int k = 0; k < 4; ++k) {
            int h = hex(p_[k]);
            if (h < 0) return fail("\\u needs four hex digits");
            out = out * 16 + static_cast<unsigned>(h);
        }
        p_ += 4;
        return true;
    }

    // Splits the code point into groups of six bits, lowest group last, with the lead byte telling
    // the length. U+00E9 becomes 0xC3 0xA9: 0xE9 >> 6 is 3 and the low six bits are 0x29.
    void append_utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool string_value() {
        ++p_; // the opening quote
        const char* start = p_;
        // Fast path: no escapes, the string is a view into the text
        while (p_ < end_) {
            while (char_class(*p_) & kPlain)
                ++p_;
            // The scan stops at the terminator as well as at a '\0' inside the text; only the
            // position tells them apart, and the one inside fails below as a control character.
            if (p_ == end_) break;
            unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                // The length is taken from p_ before the increment, so the closing quote is left
                // out of the view yet consumed.
                return push_string(start, static_cast<size_t>(p_++ - start));
            }
            if (c == '\\') break;
            if (c < 0x20) return fail("control character in a string (write it escaped)");
            if (c < 0x80) {
                ++p_;
                continue;
            }
            size_t n = utf8_length(p_);
            if (n == 0) return fail("invalid UTF-8 in a string");
            p_ += n;
        }
        if (p_ == end_) return fail("unterminated string");
        // Slow path: decode escapes into the document's own buffer. Decoded strings are never longer than
        // their escaped form, so one reservation for the whole text keeps earlier views valid
        std::string& out = doc_.decoded_;
        if (out.capacity() < doc_.text_.size()) out.reserve(doc_.text_.size());
        // All decoded strings share this buffer one after another, so this one is marked by the
        // offset where it begins.
        size_t out_start = out.size();
        // The part before the first backslash was already checked by the fast path and is copied
        // in one go.
        out.append(start, static_cast<size_t>(p_ - start));
        while (p_ < end_) {
            unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return push_string(out.data() + out_start, out.size() - out_start);
            }
            if (c < 0x20) return fail("control character in a string (write it escaped)");
            if (c >= 0x80) {
                size_t n = utf8_length(p_);
                if (n == 0) return fail("invalid UTF-8 in a string");
                out.append(p_, n);
                p_ += n;
                continue;
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                ++p_;
                continue;
            }
            ++p_;
            if (p_ == end_) return fail("unterminated string");
            char e = *p_++;
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = 0;
                if (!hex4(cp)) return false;
                // A low half is valid only straight after a high one, and that case is consumed
                // together with the high half below.
                if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone low surrogate in \\u escape");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned low = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("high surrogate without its pair");
                    p_ += 2;
                    if (!hex4(low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return fail("high surrogate without its pair");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(out, cp);
                break;
            }
            default: return fail("invalid escape");
            }
        }
        return fail("unterminated string");
    }

    bool push_string(const char* s, size_t len) {
        // extent has 32 bits; a longer length would be cut off silently.
        if (len > std::numeric_limits<uint32_t>::max()) return fail("string too long");
        uint32_t i = push(Kind::String);
        if (error_) return false;
        doc_.nodes_[i].s = s;
        doc_.nodes_[i].extent = static_cast<uint32_t>(len);
        return true;
    }

    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    // Reads *p_ without end tests: the terminating '\0' is no digit, sign, dot or exponent letter,
    // so every step stops at it.
    bool number() {
        const char* start = p_;
        bool negative = *p_ == '-';
        if (negative) ++p_;
        // The value is gathered while the grammar is checked; it is used when it is exact
        uint64_t mantissa = 0;
        // Counts the digits gathered into mantissa; a lone 0 before the dot is not counted, but
        // zeros after it are. With very many digits mantissa wraps around, which does no harm
        // because it is used only for small counts.
        int digits = 0;
        // The power of ten that mantissa must be multiplied by. 12.5e3 gives mantissa 125 and
        // scale -1 + 3 = 2, so 12500.
        int scale = 0;
        if (*p_ == '0') {
            ++p_;
            if (is_digit(*p_)) return fail("invalid number: leading zero");
        } else if (is_digit(*p_)) {
            for (; is_digit(*p_); ++p_, ++digits)
                mantissa = mantissa * 10 + static_cast<uint64_t>(*p_ - '0');
        } else {
            return fail("invalid number");
        }
        bool integer = true;
        if (*p_ == '.') {
            // A dot or an exponent makes the value a Float even when it is whole, as in 1.0 or
            // 1e2.
            integer = false;
            ++p_;
            if (!is_digit(*p_)) return fail("invalid number: digits expected after '.'");
            for (; is_digit(*p_); ++p_, ++digits, --scale)
                mantissa = mantissa * 10 + static_cast<uint64_t>(*p_ - '0');
        }
        bool negative_exponent = false;
        if (*p_ == 'e' || *p_ == 'E') {
            integer = false;
            ++p_;
            if (*p_ == '+' || *p_ == '-') negative_exponent = *p_++ == '-';
            if (!is_digit(*p_)) return fail("invalid number: digits expected in the exponent");
            int e = 0;
            for (; is_digit(*p_); ++p_) {
                // Stops growing once e reaches 100000, so a long exponent cannot overflow the int;
                // the remaining digits are still consumed.
                if (e < 100000) e = e * 10 + (*p_ - '0');
            }
            scale += negative_exponent ? -e : e;
        }
        // Up to 18 digits always fits in 64 bits
        if (integer && digits <= 18) {
            // The sign picks the kind: 5 is stored as Uint and -5 as Int.
            uint32_t i = push(negative ? Kind::Int : Kind::Uint);
            if (negative) {
                doc_.nodes_[i].i = -static_cast<int64_t>(mantissa);
            } else {
                doc_.nodes_[i].u = mantissa;
            }
            return true;
        }
        // With 19 or more digits the value may or may not fit, so from_chars reads the text again
        // and checks the range. 18446744073709551615 still becomes a Uint; one more falls through
        // to the double below.
        if (integer) {
            if (negative) {
                int64_t v = 0;
                auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    uint32_t i = push(Kind::Int);
                    doc_.nodes_[i].i = v;
                    return true;
                }
            } else {
                uint64_t v = 0;
                auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    uint32_t i = push(Kind::Uint);
                    doc_.nodes_[i].u = v;
                    return true;
                }
            }
            // Too long for 64 bits: kept as a floating-point number
        }
        double d = 0.0;
        // At most 15 significant digits and a small power of ten convert exactly with one multiplication or
        // division: the same result a full conversion gives
        if (digits <= 15 && scale >= -22 && scale <= 22) {
            double m = static_cast<double>(mantissa);
            // Divides for a negative scale because 10^-2 has no exact double while 10^2 has: 0.25
            // is 25 / 100. The scale test above keeps the index within the table.
            d = scale < 0 ? m / kExactPow10[-scale] : m * kExactPow10[scale];
            if (negative) d = -d;
        } else {
            auto r = std::from_chars(start, p_, d);
            if (r.ec == std::errc::result_out_of_range) {
                // Too small to represent is zero; too large is an error
                if (!negative_exponent) {
                    // Goes back so that the message points at the number's first character and not
                    // past its last.
                    p_ = start;
                    return fail("number out of range");
                }
                d = negative ? -0.0 : 0.0;
            } else if (r.ec != std::errc() || r.ptr != p_) {
                p_ = start;
                return fail("invalid number");
            }
        }
        uint32_t i = push(Kind::Float);
        doc_.nodes_[i].d = d;
        return true;
    }

    // begin_, p_ and end_ point into doc_.text_, which must therefore stay unchanged during the
    // run. They are declared in the order the constructor needs, since end_ is computed from
    // begin_.
    JsonDoc& doc_;
    const char* begin_;
    const char* p_;
    const char* end_;
    // Null until something fails; then a string literal, so nobody has to free it.
    const char* error_ = nullptr;
    const char* error_at_ = nullptr;
};

bool JsonDoc::parse(std::string text, std::string& why) {
    // The text must be in its final place before the Parser is built, since the parser and the
    // string nodes keep pointers into it. Any refs from an earlier parse stop being valid here.
    text_ = std::move(text);
    nodes_.clear();
    decoded_.clear();
    // Node indices are 32 bits, and every value takes at least two bytes of text
    if (text_.size() / 2 >= std::numeric_limits<uint32_t>::max()) {
        why = "parse error at line 1, column 1: document too large";
        return false;
    }
    // Scene files spend five or more bytes a value; the array still grows for denser text
    nodes_.reserve(text_.size() / 4 + 4);
    Parser parser(*this);
    if (!parser.run(why)) {
        // Drops the half-built nodes, whose open containers have no extent yet, so that root() is
        // empty after a failure.
        nodes_.clear();
        return false;
    }
    return true;
}

} // namespace th
