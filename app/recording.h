#pragma once
// --record: the recording's header, and keeping what was recorded when the game dies.
#include <string>
#include <vector>

#include "engine/runtime/options.h"

namespace th {

// The comment lines a recording starts with: what made it, and the command that replays it
std::vector<std::string> recording_header(const Options& options);

// Until forget_recording_on_crash(): a crash (a fatal signal) renames `part` to `path` first, so the frames recorded
// up to it are kept where the player asked for them. The paths are copied.
void keep_recording_on_crash(const std::string& part, const std::string& path);
void forget_recording_on_crash();

} // namespace th
