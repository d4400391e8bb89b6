#pragma once
// The debug console: three levels, written to stderr and optionally to a file,
// plus a capture sink that tests install to check the exact lines.
//
// Engine lines carry a module tag: `log::warning("tween", "no tween service installed")` is the line
// "tween: no tween service installed", so stderr and the --log file show "warning: tween: no tween service
// installed". The tag is one lower-case word, without the colon, naming the engine module or the part of it the
// line comes from: "clock", "scheduler", "tween", "prefs", "input", "device", "audio", "ui", "ads", "physics",
// "scene" (loading, scene changes), "world" (objects), "registry" (types and methods by name), "settings",
// "animation", "damage", "nav", "path", "vehicle", "render", "platform", "assert". What follows names the
// object, file or field the line is about. Untagged lines are written exactly as given: the game's own debug
// lines use them, so their texts stay as the game wrote them. Sinks and captures receive the whole line.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace th::log {

enum class Level { Debug, Warning, Error };

const char* level_name(Level level); // "debug", "warning", "error"

struct Line {
    Level level;
    std::string text;
};

// A sink receives every line. Sinks are called in order of installation.
using Sink = std::function<void(Level, std::string_view)>;

void debug(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(Level level, std::string_view text);

// Tagged lines: "TAG: TEXT" (an empty tag writes TEXT alone)
void debug(std::string_view tag, std::string_view text);
void warning(std::string_view tag, std::string_view text);
void error(std::string_view tag, std::string_view text);
void write(Level level, std::string_view tag, std::string_view text);
// The text a tagged line carries: "TAG: TEXT"
std::string tagged(std::string_view tag, std::string_view text);

// Writes "level: TEXT" lines to FILE (appending); returns false with a message on stderr when it can't.
bool open_file(const std::string& path);
// Closes the file; false when a line could not be written to it since it was opened (a full disk)
bool close_file();
// Stderr output can be silenced (tests, benchmarks); file and capture sinks still receive lines.
void set_stderr_enabled(bool enabled);

// Installs a sink for the lifetime of the returned handle.
class ScopedSink {
public:
    explicit ScopedSink(Sink sink);
    ~ScopedSink();
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

private:
    int id_;
};

// Records every line while alive; quiets stderr for its lifetime.
class Capture {
public:
    Capture();
    ~Capture();
    const std::vector<Line>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    ScopedSink sink_;
    bool was_enabled_;
};

} // namespace th::log
