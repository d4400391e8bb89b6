#pragma once
// The analytics facade: every play event goes through it. A report is one custom event (the scene's name) with
// a one-entry parameter map, followed by a flush. Reports are fire-and-forget.
//
// The events go to a sink. The default sink appends one JSON object a line to "analytics.jsonl" in the data
// folder, e.g. {"event":"GamePlay","params":{"GamePlayStartWithLevel":"=3"}}; tests install a MemoryAnalyticsSink.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/services/analytics_events.h"

namespace th {

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void send(const std::string& event, const std::map<std::string, std::string>& params) = 0;
    virtual void flush() = 0;
};

// Appends JSON lines to a file; opens it (appending) at the first event. A file that can't be opened gives one
// warning and the events of this run are dropped. A file that ends inside a line (an earlier run died mid-write)
// gets a line break first, so the next event is a line of its own. A write that fails (a full disk) warns once a
// run; later events are still tried, each starting on a fresh line.
class JsonLinesAnalyticsSink : public AnalyticsSink {
public:
    explicit JsonLinesAnalyticsSink(std::string path);
    ~JsonLinesAnalyticsSink() override;
    void send(const std::string& event, const std::map<std::string, std::string>& params) override;
    void flush() override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    struct File;
    std::unique_ptr<File> file_;
    bool failed_ = false;
    // Look at the file's last byte before the next write (after opening it, or after a write failed)
    bool check_tail_ = false;
    bool warned_ = false;
};

// Keeps every event in memory (tests, runs without a data folder)
class MemoryAnalyticsSink : public AnalyticsSink {
public:
    struct Event {
        std::string event;
        std::map<std::string, std::string> params;
        // "GamePlay GamePlayStartWithLevel==3" style, for compact test checks
        std::string text() const;
    };
    void send(const std::string& event, const std::map<std::string, std::string>& params) override;
    void flush() override { ++flushes; }
    std::vector<Event> events;
    int flushes = 0;
    int count(const std::string& text) const;
};

class AnalyticsUnity {
public:
    static void EventReport(analyticsScenes scene, analyticsGameEvents eventType,
                            const std::string& parametersRequired);
    static void EventReport(analyticsScenes scene, analyticsGameEvents eventType);
    static void EventReportAds(analyticsScenes scene, analyticsAdsEvents eventType,
                               const std::string& parametersRequired);

    // The service's "initialise at application start" setting (only the debug line reads it); default true
    static bool initialize_on_startup;

    // Replaces the sink (null: back to the default file sink, made at the next report)
    static void set_sink(std::unique_ptr<AnalyticsSink> sink);
    // The sink in use; makes the default one when none is set
    static AnalyticsSink& sink();
    // Where the default sink writes: `data_dir`/analytics.jsonl; an empty folder keeps events in memory
    static std::unique_ptr<AnalyticsSink> make_default_sink(const std::string& data_dir);

private:
    static void report(analyticsScenes scene, const std::string& key, const std::string& value);
};

} // namespace th
