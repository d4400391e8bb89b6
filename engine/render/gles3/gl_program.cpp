/*
 * Turns one GLSL source into a vertex and a fragment shader, links them and feeds uniforms to the
 * result. build() must succeed before location() can find anything. The set() overloads skip
 * location -1, so callers may set uniforms a program lacks, but they write to the bound program,
 * so glUseProgram has to come first.
 */
#include "engine/render/gles3/gl_program.h"

#include <glm/gtc/type_ptr.hpp>

namespace th::gl {
namespace {

// Returns 0 on failure, with the shader object already deleted; on success the caller owns the
// shader and must delete it.
GLuint compile(GLenum stage, const std::string& text, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
        GLsizei written = 0;
        glGetShaderInfoLog(s, len, &written, log.data());
        // The driver's length counts the closing NUL; keep only the text
        log.resize(static_cast<size_t>(std::max(written, 0)));
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

// Swaps in the new program only once it has linked, so a failed build leaves the old program and
// its cached locations usable.
bool Program::build(const std::string& label, const std::string& source, const std::vector<std::string>& defines,
                    std::string& error) {
    std::string head = "#version 300 es\n";
    for (const auto& d : defines)
        head += "#define " + d + " 1\n";
    // Keep line numbers in driver messages matching the file
    std::string tail = "#line 1\n" + source;
    GLuint vs = compile(GL_VERTEX_SHADER, head + "#define VERTEX 1\n" + tail, error);
    if (!vs) {
        error = label + ": " + error;
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, head + "#define FRAGMENT 1\n" + tail, error);
    if (!fs) {
        glDeleteShader(vs);
        error = label + ": " + error;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The linked program keeps what it needs; these calls only flag the attached shaders, which go
    // away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
        GLsizei written = 0;
        glGetProgramInfoLog(p, len, &written, log.data());
        log.resize(static_cast<size_t>(std::max(written, 0)));
        error = label + ": link: " + log;
        glDeleteProgram(p);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = p;
    // Locations belong to one linked program; kept across a rebuild, they could address the wrong
    // uniforms.
    locations_.clear();
    return true;
}

GLint Program::location(const std::string& name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    // A miss is cached as -1 too, so the driver is asked once per name.
    GLint loc = id_ ? glGetUniformLocation(id_, name.c_str()) : -1;
    locations_.emplace(name, loc);
    return loc;
}

void Program::set(GLint loc, const glm::mat3& m) const {
    if (loc >= 0) glUniformMatrix3fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}

void Program::set(GLint loc, const Mat4& m) const {
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}

} // namespace th::gl
