/*
 * Turns a scene and an event into a named record and hands it to one shared sink. The public
 * report calls convert their enumerators to names and meet in `report`, which sends and then
 * flushes. The sink is made lazily at the first report unless one was installed before: a
 * JSON-lines file when there is a data folder, memory otherwise. The file sink opens its file at
 * the first event and copes with failures itself, so callers get no error back.
 */
#include "game/services/analytics_unity.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"

namespace th {

// -- File sink ------------------------------------------------------------------------------------

struct JsonLinesAnalyticsSink::File {
    std::FILE* handle = nullptr;
    ~File() {
        if (handle) std::fclose(handle);
    }
};

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::string path) : path_(std::move(path)) {}

// Defined here because destroying the `unique_ptr` needs the complete `File` type, which the
// header only declares.
JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() = default;

namespace {

// True when the file ends inside a line (a write cut short by a crash or a full disk)
bool ends_mid_line(std::FILE* f) {
    // A failed seek counts as a whole line, so no line break is added.
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    long size = std::ftell(f);
    bool mid_line = false;
    // The size test keeps an empty file from counting as broken. A file ending in `}` without a
    // line break gives true; one ending in `}` and a line break gives false.
    if (size > 0 && std::fseek(f, -1, SEEK_END) == 0) mid_line = std::fgetc(f) != '\n';
    // Back to the end before writing again
    std::fseek(f, 0, SEEK_END);
    return mid_line;
}

} // namespace

void JsonLinesAnalyticsSink::send(const std::string& event, const std::map<std::string, std::string>& params) {
    // Set only when opening failed, and not reset, so this sink doesn't try the path again; failed
    // writes leave it alone.
    if (failed_) return;
    if (!file_) {
        auto f = std::make_unique<File>();
        // Read and append: the tail is checked before writing
        f->handle = std::fopen(path_.c_str(), "a+");
        if (!f->handle) {
            failed_ = true;
            log::warning("analytics", "can't open '" + path_ + "' for appending; events of this run are dropped");
            return;
        }
        // Unbuffered: each event is one write, so a failure is seen at the event that had it
        std::setvbuf(f->handle, nullptr, _IONBF, 0);
        file_ = std::move(f);
        check_tail_ = true;
    }
    nlohmann::json line;
    line["event"] = event;
    // Set explicitly so that an empty map is written as `{}`; an untouched value would be written
    // as null.
    line["params"] = nlohmann::json::object();
    for (const auto& [k, v] : params)
        line["params"][k] = v;
    // Bytes that are not UTF-8 become U+FFFD rather than stopping the game
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::FILE* f = file_->handle;
    if (check_tail_) {
        // The next event starts on a line of its own; the broken line stays as it was
        if (ends_mid_line(f)) text.insert(text.begin(), '\n');
        check_tail_ = false;
    }
    // Cleared so that an old error code isn't reported as the cause of this write's failure.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
        int error = errno;
        std::clearerr(f);
        // Part of the line may have reached the file, so the next event checks the tail again and
        // adds a line break if needed.
        check_tail_ = true;
        if (!warned_) {
            warned_ = true;
            log::warning("analytics", "can't write to '" + path_ + "' (" +
                                          (error ? std::strerror(error) : "write failed") +
                                          "); events are lost until it can");
        }
    }
}

void JsonLinesAnalyticsSink::flush() {
    if (file_ && file_->handle) std::fflush(file_->handle);
}

// -- Memory sink ----------------------------------------------------------------------------------

std::string MemoryAnalyticsSink::Event::text() const {
    // Parameters follow in key order, as the map sorts them: event "A" with b=2 and a=1 gives "A
    // a=1 b=2".
    std::string s = event;
    for (const auto& [k, v] : params)
        s += " " + k + "=" + v;
    return s;
}

void MemoryAnalyticsSink::send(const std::string& event, const std::map<std::string, std::string>& params) {
    events.push_back({event, params});
}

int MemoryAnalyticsSink::count(const std::string& text) const {
    int n = 0;
    for (const auto& e : events) {
        // Compares the full text, so an event with one more parameter than `text` names doesn't
        // count.
        if (e.text() == text) ++n;
    }
    return n;
}

// -- Facade ---------------------------------------------------------------------------------------

bool AnalyticsUnity::initialize_on_startup = true;

namespace {
// A function-local static is built at first use, so the slot is ready even for a call made during
// static initialisation.
std::unique_ptr<AnalyticsSink>& sink_slot() {
    static std::unique_ptr<AnalyticsSink> sink;
    return sink;
}
} // namespace

void AnalyticsUnity::set_sink(std::unique_ptr<AnalyticsSink> sink) {
    // The previous sink is destroyed here, which closes its file if it had one open.
    sink_slot() = std::move(sink);
}

std::unique_ptr<AnalyticsSink> AnalyticsUnity::make_default_sink(const std::string& data_dir) {
    if (data_dir.empty()) return std::make_unique<MemoryAnalyticsSink>();
    return std::make_unique<JsonLinesAnalyticsSink>(data_dir + "/analytics.jsonl");
}

AnalyticsSink& AnalyticsUnity::sink() {
    auto& s = sink_slot();
    // With no engine running the folder is empty and the memory sink is chosen. That choice then
    // stays, even if an engine starts later, until `set_sink` replaces it.
    if (!s) s = make_default_sink(Engine::current() ? data_dir() : std::string());
    return *s;
}

void AnalyticsUnity::report(analyticsScenes scene, const std::string& key, const std::string& value) {
    AnalyticsSink& out = sink();
    // The scene gives the event name and `key` the single parameter: GamePlay with LevelFailed and
    // "3" sends "GamePlay" with {LevelFailed: 3}.
    out.send(name_of(scene), {{key, value}});
    out.flush();
}

void AnalyticsUnity::EventReport(analyticsScenes scene, analyticsGameEvents eventType,
                                 const std::string& parametersRequired) {
    log::debug(initialize_on_startup ? "Initialize on Startup" : "Not Initialize on Startup");
    report(scene, name_of(eventType), parametersRequired);
}

void AnalyticsUnity::EventReport(analyticsScenes scene, analyticsGameEvents eventType) {
    // The parameter map needs a value, so an event without one carries the text "None".
    report(scene, name_of(eventType), "None");
}

void AnalyticsUnity::EventReportAds(analyticsScenes scene, analyticsAdsEvents eventType,
                                    const std::string& parametersRequired) {
    log::debug(initialize_on_startup ? "Initialize on Startup" : "Not Initialize on Startup");
    report(scene, name_of(eventType), parametersRequired);
}

} // namespace th
