#pragma once
#include <GL/glew.h>

#include <iosfwd>
#include <map>
#include <string>

// One compiled GLSL shader read from a text file. Creation, compile and read
// failures are fatal: the message goes to standard output and the process
// ends with exit code -1.
class cShaderObject
{
public:
    explicit cShaderObject(GLenum type);
    ~cShaderObject();
    cShaderObject(const cShaderObject&) = delete;
    cShaderObject& operator=(const cShaderObject&) = delete;

    // Reads the file, cuts it after its last '}', sources and compiles it.
    // Returns the shader id, or 0 when the file cannot be opened.
    GLuint compile(const std::string& path);
    static int fileSize(std::istream& stream);

    GLuint getId() const { return id; }
    GLenum getType() const { return type; }
    // The text handed to GL by the last compile.
    const char* text() const { return source.c_str(); }
    // Forgets the GL shader without a GL call (its context has gone).
    void abandon() { id = 0; }

private:
    std::string source;
    GLenum type;
    GLuint id;
};

struct ShaderEntry
{
    GLuint id;
    cShaderObject* object;
};

// A GLSL program owning named shader objects, with uniform setters that act on
// the program in use (call use() first).
class cShaderProgram
{
public:
    cShaderProgram();
    ~cShaderProgram();
    cShaderProgram(const cShaderProgram&) = delete;
    cShaderProgram& operator=(const cShaderProgram&) = delete;

    // A renderer pass's program: the shaders "./Shaders/<vertexPass>.vs" and
    // "./Shaders/<fragmentPass>.ps", kept under "<vertexPass>Vertex" and
    // "<fragmentPass>Fragment", linked (not in use). Failures are fatal as below.
    static cShaderProgram* forPasses(const std::string& vertexPass, const std::string& fragmentPass);

    GLuint addShader(const std::string& path, GLenum type, const std::string& name);
    void link(const std::string& vsName, const std::string& fsName);
    bool linkAndUse(const std::string& vsName, const std::string& fsName);
    void attachAndLink(GLuint vs, GLuint fs);
    void use();

    void setUniform1f(const char* name, float v);
    void setUniform1i(const char* name, int v);
    void setUniform2f(const char* name, float x, float y);
    void setUniform2i(const char* name, int x, int y);
    void setUniform3f(const char* name, float x, float y, float z);
    void setUniform2fv(const char* name, int count, const float* values);

    GLuint getProgram() const { return program; }
    // The id stored under a name, 0 when there is none.
    GLuint shaderId(const std::string& name) const;
    // Forgets every GL object without a GL call (its context has gone).
    void abandon();

private:
    GLint uniformLocation(const char* name) const;
    // Detaches what is attached, attaches vs and fs and links; a failed link is fatal. GL
    // errors are reported as at reportLine (detaching), reportLine + 4 and + 6 (attaching).
    void relink(GLuint vs, GLuint fs, int reportLine);

    std::map<std::string, ShaderEntry> shaders;
    GLuint program;
};
