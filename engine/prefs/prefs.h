#pragma once
// The preference store and the data folder of the running engine. The engine installs both at start-up and
// takes them out when it ends; game code reaches them through these two accessors.
#include <string>

#include "engine/prefs/preference_store.h"

namespace th {

// The store of saved progress. With none installed: one warning and an idle in-memory store, which keeps
// what is written for the rest of the run and nothing after it.
PreferenceStore& prefs();
void set_prefs(PreferenceStore* store);

// The data folder (saved progress, analytics); empty when there is none, which is also what the engine sets
// when it keeps preferences in memory. Not a service: empty is an answer, so it never warns.
const std::string& data_dir();
void set_data_dir(std::string dir);

} // namespace th
