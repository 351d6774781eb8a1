/*
 * Turns a pair of GLSL sources into a linked program that one object owns and later binds. Both
 * stages are compiled, then linked, and the held program is replaced only once the link has
 * succeeded, so a failed rebuild leaves the earlier one usable.
 */
#include "platform/render/GlShader.h"

#include <epoxy/gl.h>

#include "platform/engine/Log.h"

namespace bf {

namespace {
GLuint compile(const std::string& name, GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error("Shader " + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::build(const std::string& name, const char* vs, const char* fs) {
    // Both stages are compiled before either result is checked, so one call logs the errors of
    // both.
    GLuint v = compile(name, GL_VERTEX_SHADER, vs);
    GLuint f = compile(name, GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::error("Shader " + name + " does not link: " + log);
        glDeleteProgram(p);
        return false;
    }
    if (program_) glDeleteProgram(program_);
    program_ = p;
    return true;
}

// GL silently ignores a value set at location -1.
int GlShader::uniform(const char* name) const { return program_ ? glGetUniformLocation(program_, name) : -1; }

void GlShader::use() const { glUseProgram(program_); }

}  // namespace bf
