/*
 * Sends each log line to stderr, an optional file and the registered sinks, in that order. All the
 * other logging functions end in the two-argument write, and one shared State holds the outputs.
 * ScopedSink registers a sink for its own lifetime, and Capture builds on it to collect lines
 * while stderr is quiet.
 */
#include "engine/log/log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <utility>

#include "engine/log/assert.h"

namespace th::log {
namespace {

struct State {
    std::vector<std::pair<int, Sink>> sinks;
    int next_id = 1;
    bool stderr_enabled = true;
    std::ofstream file;
    bool file_failed = false;
};

State& state() {
    // Built on first use, so logging works even from constructors of other static objects.
    static State s;
    return s;
}

} // namespace

const char* level_name(Level level) {
    switch (level) {
    case Level::Debug: return "debug";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
    }
    return "debug";
}

void write(Level level, std::string_view text) {
    State& s = state();
    if (s.stderr_enabled) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%s: %.*s\n", level_name(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file.is_open()) {
        s.file << level_name(level) << ": " << text << '\n';
        // Flushing each line keeps it in the file even if the process aborts right after.
        s.file.flush();
        s.file_failed = s.file_failed || !s.file;
    }
    // Copy: a sink may remove itself while being called
    auto sinks = s.sinks;
    // The copy also means that a sink added during the call first hears the next line.
    for (auto& [id, sink] : sinks)
        sink(level, text);
}

void debug(std::string_view text) {
    write(Level::Debug, text);
}
void warning(std::string_view text) {
    write(Level::Warning, text);
}
void error(std::string_view text) {
    write(Level::Error, text);
}

std::string tagged(std::string_view tag, std::string_view text) {
    std::string line;
    if (tag.empty()) {
        line = text;
        return line;
    }
    line.reserve(tag.size() + 2 + text.size());
    line += tag;
    line += ": ";
    line += text;
    return line;
}

void write(Level level, std::string_view tag, std::string_view text) {
    write(level, tagged(tag, text));
}
void debug(std::string_view tag, std::string_view text) {
    write(Level::Debug, tag, text);
}
void warning(std::string_view tag, std::string_view text) {
    write(Level::Warning, tag, text);
}
void error(std::string_view tag, std::string_view text) {
    write(Level::Error, tag, text);
}

void assert_failed(const char* condition, std::string_view message, const char* file, int line) {
    std::string text = condition;
    text += " failed: ";
    text += message;
    text += " (";
    text += file;
    text += ":";
    text += std::to_string(line);
    text += ")";
    // Every sink hears it, stderr included even where a test quieted it: the process ends here
    state().stderr_enabled = true;
    write(Level::Error, "assert", text);
    std::abort();
}

bool open_file(const std::string& path) {
    State& s = state();
    s.file.close();
    // close leaves earlier error flags set, so they are cleared before the stream is used again.
    s.file.clear();
    s.file_failed = false;
    s.file.open(path, std::ios::out | std::ios::app);
    if (!s.file) {
        std::fprintf(stderr, "error: cannot open log file '%s'\n", path.c_str());
        return false;
    }
    return true;
}

// Reports whether every line since open_file was written, including what close itself flushes;
// true if no file was open.
bool close_file() {
    State& s = state();
    bool ok = !s.file_failed;
    if (s.file.is_open()) {
        s.file.close();
        ok = ok && !s.file.fail();
    }
    s.file_failed = false;
    return ok;
}

void set_stderr_enabled(bool enabled) {
    state().stderr_enabled = enabled;
}

ScopedSink::ScopedSink(Sink sink) {
    State& s = state();
    id_ = s.next_id++;
    s.sinks.emplace_back(id_, std::move(sink));
}

ScopedSink::~ScopedSink() {
    auto& sinks = state().sinks;
    // Sinks are matched by id because std::function objects can't be compared with each other.
    std::erase_if(sinks, [this](const auto& entry) { return entry.first == id_; });
}

Capture::Capture()
    : sink_([this](Level level, std::string_view text) {
          lines_.push_back({level, std::string(text)});
      }),
      was_enabled_(state().stderr_enabled) {
    state().stderr_enabled = false;
}

Capture::~Capture() {
    // Puts back the earlier setting rather than true, so nested captures stay quiet until the
    // outermost ends.
    state().stderr_enabled = was_enabled_;
}

bool Capture::contains(std::string_view text) const {
    return count(text) > 0;
}

int Capture::count(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines_) {
        // Compares the whole line, tag included: a warning "x" tagged "vehicle" matches only
        // "vehicle: x".
        if (line.text == text) ++n;
    }
    return n;
}

} // namespace th::log
