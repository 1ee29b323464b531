#pragma once
#include <GL/glew.h>

#include <string>

class VECTOR2D;
class VECTOR3D;

// A GLSL program of one vertex and one fragment shader, each read from a text
// file and built through the ARB shader-object entry points. The renderer keeps
// one as its per-pixel lighting program.
//
// Every uniform setter looks the location up on each call and sets the value on
// the program currently in use: call use() first. A name the program does not
// have is dropped without a message; without a program (no shader text
// could be read) the setters do nothing.
class cGLSLProgram
{
public:
    cGLSLProgram();
    ~cGLSLProgram();
    cGLSLProgram(const cGLSLProgram&) = delete;
    cGLSLProgram& operator=(const cGLSLProgram&) = delete;

    // Reads both files, compiles, attaches and links, printing the info logs.
    // A file that is missing or empty is reported and its shader is left out;
    // with neither file there is no program and use() selects fixed function.
    void load(const char* vsPath, const char* fsPath);

    void use();
    void stop();

    void setUniform1i(int value, const std::string& name);
    void setUniformInt(const std::string& name, int value);
    void setUniform1f(const std::string& name, float value);
    void setUniform2f(const std::string& name, const VECTOR2D& v);
    void setUniform3f(const std::string& name, const VECTOR3D& v);
    // m in OpenGL's column-major order, not transposed.
    void setUniformMatrix4(const std::string& name, const float m[16]);
    // Sets 0 whatever the second argument.
    void resetUniform(const std::string& name, int);

    void printInfoLog(GLhandleARB handle);
    bool printGLError(const char* file, int line);
    bool readShaderFile(const char* path, char*& text);
    bool loadVertexSource(const char* path);
    bool loadFragmentSource(const char* path);

    // Deletes the GL objects (a context must be current); the texts stay.
    void release();
    // Forgets the GL objects without any GL call: for a program that outlives
    // its context, whose objects went with it.
    void abandon();

    GLhandleARB programId() const { return program; }
    GLhandleARB vertexShaderId() const { return vertexShader; }
    GLhandleARB fragmentShaderId() const { return fragmentShader; }
    const char* vertexText() const { return vertexSource; }
    const char* fragmentText() const { return fragmentSource; }

private:
    GLint location(const std::string& name) const;

    char* vertexSource;
    char* fragmentSource;
    GLhandleARB program;
    GLhandleARB vertexShader;
    GLhandleARB fragmentShader;
};
