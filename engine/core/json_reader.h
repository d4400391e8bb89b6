#pragma once
// A fast, read-only JSON document for scene files. Scene loading is dominated by parsing, and a general
// JSON library spends most of that time allocating its tree; this one keeps every value in one flat array
// (containers know where their last descendant ends) and strings as views into the text.
//
//   JsonDoc doc;
//   std::string why;
//   if (!doc.parse(std::move(text), why)) { ... }   // why: "parse error at line 2, column 12: ..."
//   for (auto [key, value] : doc.root().members()) { ... }
//   Json j = value.to_json();                       // for the field codecs of the registry
//
// Strict JSON: no comments, no trailing commas; UTF-8 is checked; a leading byte order mark is skipped.
// Nesting deeper than kMaxDepth is refused, so no walk over a document can exhaust the stack.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace th {

class JsonDoc;

class JsonRef {
public:
    enum class Kind : uint8_t { Null, Bool, Int, Uint, Float, String, Array, Object };

    JsonRef() = default;
    JsonRef(const JsonDoc* doc, uint32_t index) : doc_(doc), index_(index) {}

    // False for the result of a failed find
    explicit operator bool() const { return doc_ != nullptr; }
    Kind kind() const;
    bool is_null() const { return kind() == Kind::Null; }
    bool is_bool() const { return kind() == Kind::Bool; }
    bool is_number() const { return kind() == Kind::Int || kind() == Kind::Uint || kind() == Kind::Float; }
    bool is_string() const { return kind() == Kind::String; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_object() const { return kind() == Kind::Object; }

    bool as_bool() const;
    double as_double() const; // any number
    std::string_view as_string() const;
    // Elements of an array, members of an object
    uint32_t size() const;

    // The member named `key` (the last one when a key repeats, as other readers do); empty when absent
    JsonRef find(std::string_view key) const;

    class Iterator {
    public:
        Iterator(const JsonDoc* doc, uint32_t index) : doc_(doc), index_(index) {}
        bool operator!=(const Iterator& o) const { return index_ != o.index_; }
        Iterator& operator++();
        JsonRef value() const;
        std::string_view key() const;
        JsonRef operator*() const { return value(); }

    private:
        friend class JsonRef;
        const JsonDoc* doc_;
        uint32_t index_;
        bool member_ = false;
    };
    struct Range {
        Iterator b, e;
        Iterator begin() const { return b; }
        Iterator end() const { return e; }
    };
    // Array elements, in order
    Range elements() const;
    // Object members in file order; the iterator gives key() and value()
    Range members() const;

    // The same value as a general JSON tree (what the registry's field codecs read)
    nlohmann::json to_json() const;

private:
    friend class JsonDoc;
    const JsonDoc* doc_ = nullptr;
    uint32_t index_ = 0;
};

class JsonDoc {
public:
    static constexpr int kMaxDepth = 512;

    // Parses `text` (kept inside the document); false with a reason naming line and column
    bool parse(std::string text, std::string& why);
    JsonRef root() const { return nodes_.empty() ? JsonRef() : JsonRef(this, 0); }

private:
    friend class JsonRef;
    struct Node {
        JsonRef::Kind kind;
        bool flag = false; // a bool's value
        // Containers: index one past the last descendant. Strings: length
        uint32_t extent = 0;
        union {
            int64_t i;
            uint64_t u;
            double d;
            const char* s;
        };
    };
    class Parser;

    std::string text_;
    std::string decoded_; // strings with escapes, written once; never reallocated after parsing starts
    std::vector<Node> nodes_;
};

// -- Inline accessors (the loader calls these for every value) ---------------------------------------------

inline JsonRef::Kind JsonRef::kind() const {
    return doc_ ? doc_->nodes_[index_].kind : Kind::Null;
}

inline double JsonRef::as_double() const {
    if (!doc_) return 0.0;
    const auto& n = doc_->nodes_[index_];
    switch (n.kind) {
    case Kind::Int: return static_cast<double>(n.i);
    case Kind::Uint: return static_cast<double>(n.u);
    case Kind::Float: return n.d;
    default: return 0.0;
    }
}

inline std::string_view JsonRef::as_string() const {
    if (!doc_ || doc_->nodes_[index_].kind != Kind::String) return {};
    const auto& n = doc_->nodes_[index_];
    return {n.s, n.extent};
}

inline uint32_t JsonRef::size() const {
    if (!doc_) return 0;
    const auto& n = doc_->nodes_[index_];
    return n.kind == Kind::Array || n.kind == Kind::Object ? static_cast<uint32_t>(n.u) : 0;
}

inline JsonRef::Iterator& JsonRef::Iterator::operator++() {
    // Members are a key node then the value: step over both
    uint32_t value = member_ ? index_ + 1 : index_;
    const auto& n = doc_->nodes_[value];
    index_ = n.kind == Kind::Array || n.kind == Kind::Object ? n.extent : value + 1;
    return *this;
}

inline JsonRef JsonRef::Iterator::value() const {
    return JsonRef(doc_, member_ ? index_ + 1 : index_);
}

inline std::string_view JsonRef::Iterator::key() const {
    if (!member_) return {};
    const auto& n = doc_->nodes_[index_];
    return {n.s, n.extent};
}

inline JsonRef::Range JsonRef::elements() const {
    if (!is_array()) return {Iterator(doc_, 0), Iterator(doc_, 0)};
    return {Iterator(doc_, index_ + 1), Iterator(doc_, doc_->nodes_[index_].extent)};
}

inline JsonRef::Range JsonRef::members() const {
    if (!is_object()) return {Iterator(doc_, 0), Iterator(doc_, 0)};
    Range r{Iterator(doc_, index_ + 1), Iterator(doc_, doc_->nodes_[index_].extent)};
    r.b.member_ = true;
    r.e.member_ = true;
    return r;
}

} // namespace th
