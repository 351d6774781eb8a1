#pragma once
#include <cstdint>
#include <string>

namespace bf {

/// An OpenGL shader program built from vertex and fragment source (needs a current GL context).
class GlShader {
public:
    /// No program yet.
    GlShader() = default;
    /// Deletes the program.
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    /// Compiles and links; logs the compiler's message and returns false on failure.
    bool build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    /// The program name (0 before a successful build).
    unsigned program() const { return program_; }
    /// The location of a uniform (-1 when absent).
    int uniform(const char* name) const;
    /// Makes the program current.
    void use() const;

private:
    unsigned program_ = 0;
};

}  // namespace bf
