#pragma once
// Two-valued access to the preference store: a bool is stored as the int 1 (true) or 0 (false). Any other
// stored int reads false. No state of its own.
#include <string>

namespace th {

class BoolPrefs {
public:
    static void SetBool(const std::string& key, bool value);
    // True exactly when the stored int is 1; an absent key reads false
    static bool GetBool(const std::string& key);
    // Absent key: defaultValue; present: the stored int is 1
    static bool GetBool(const std::string& key, bool defaultValue);
};

} // namespace th
