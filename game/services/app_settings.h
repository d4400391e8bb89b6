#pragma once
// The game's settings from content/settings.json: addresses, identifiers and front-end choices. Every reader
// falls back to a built-in value when the key is absent, and writes one warning naming the key when it holds
// the wrong kind of value.
#include <string>
#include <vector>

namespace th::app_settings {

// A string setting, or `fallback`
std::string text(const std::string& key, const std::string& fallback);
// A list of strings; entries that are not strings are dropped with a warning. Empty when absent.
std::vector<std::string> texts(const std::string& key);

// The store page of this app: the "store_page" prefix followed by the package identifier, URL-encoded
std::string store_page_address();
std::string privacy_policy_address();
std::string developer_page_address();

// "selection_screen": the level-selection scene of the main path (Play on the menu, Next after a level).
// Default "Selection"; a name that is not in the build list gives one warning and the default.
std::string selection_screen();

// The characters of `s` outside [A-Za-z0-9._~-] as %XX
std::string url_encode(const std::string& s);

} // namespace th::app_settings
