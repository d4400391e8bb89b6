#pragma once
// A linked GLSL ES 3.00 program with its uniform locations cached by name.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gles3/gl.h"

namespace th::gl {

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Builds from one source with VERTEX / FRAGMENT sections; `error` carries the driver's log
    bool build(const std::string& label, const std::string& source, const std::vector<std::string>& defines,
               std::string& error);
    GLuint id() const { return id_; }
    // -1 when the program has no such uniform
    GLint location(const std::string& name);

    void set(GLint loc, float v) const {
        if (loc >= 0) glUniform1f(loc, v);
    }
    void set(GLint loc, int v) const {
        if (loc >= 0) glUniform1i(loc, v);
    }
    void set(GLint loc, const Vec2& v) const {
        if (loc >= 0) glUniform2f(loc, v.x, v.y);
    }
    void set(GLint loc, const Vec3& v) const {
        if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
    }
    void set(GLint loc, const Vec4& v) const {
        if (loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
    }
    void set(GLint loc, const glm::mat3& m) const;
    void set(GLint loc, const Mat4& m) const;
    template <class T> void set(const std::string& name, const T& v) { set(location(name), v); }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

} // namespace th::gl
