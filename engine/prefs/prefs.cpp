/*
 * Keeps the running program's preference store and data folder behind free functions, with a
 * fallback store for when none is installed.
 */
#include "engine/prefs/prefs.h"

#include <memory>

#include "engine/log/service.h"

namespace th {
namespace {

// Built on first use and then kept, so later calls see earlier writes.
PreferenceStore& idle_store() {
    static std::unique_ptr<PreferenceStore> store = make_memory_store();
    return *store;
}

ServiceSlot<PreferenceStore> g_prefs("prefs", "no preference store installed; keeping values in an idle in-memory one",
                                     &idle_store);

std::string& data_dir_value() {
    static std::string dir;
    return dir;
}

} // namespace

PreferenceStore& prefs() {
    return g_prefs.get();
}
void set_prefs(PreferenceStore* store) {
    g_prefs.install(store);
}

// Returns a reference to the shared string, so a later set_data_dir() changes what a kept
// reference shows.
const std::string& data_dir() {
    return data_dir_value();
}
void set_data_dir(std::string dir) {
    data_dir_value() = std::move(dir);
}

} // namespace th
