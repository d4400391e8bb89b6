#pragma once
// Shaders by name. The names come from content/shaders/shaders.json (name -> GLSL ES source file); a shader
// is available when its entry exists and, once a GPU backend runs, when its source compiled. Materials hold
// shaders by name, so a missing shader is a lookup that answers null, never a crash.
#include <string>
#include <vector>

namespace th {

class Shader {
public:
    const std::string& name() const { return name_; }
    // Source file under content/shaders
    const std::string& file() const { return file_; }
    // Preprocessor symbols defined before the source (one file can serve several shaders)
    const std::vector<std::string>& defines() const { return defines_; }
    // Drawn after opaque geometry with blending
    bool transparent() const { return transparent_; }
    bool available() const { return available_; }

    // Null when the name is unknown or the shader is unavailable
    static const Shader* find(const std::string& name);
    // Known even when unavailable (the backend uses it to compile)
    static const Shader* declared(const std::string& name);
    static std::vector<const Shader*> all();

    // Adds or replaces an entry (the manifest loader, tests)
    static void declare(const std::string& name, const std::string& file, std::vector<std::string> defines = {},
                        bool transparent = false);
    // The GPU backend marks shaders whose source failed to compile; tests take one away
    static void set_available(const std::string& name, bool available);
    // Forgets every entry; the manifest is read again on the next lookup
    static void reset();

private:
    std::string name_;
    std::string file_;
    std::vector<std::string> defines_;
    bool transparent_ = false;
    bool available_ = true;
};

} // namespace th
