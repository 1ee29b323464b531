/*
 * Compiles GLSL text files into shader objects and links pairs of them into a program. A
 * cShaderProgram owns its shaders by name: addShader() compiles and stores them, link() or
 * linkAndUse() finds them again, and both end in relink(). Setters look a uniform up by name at
 * each call, so the program has to be linked first and be in use. Everything here needs a current
 * GL context except abandon(), which clears the ids so that the destructors make no GL calls.
 */
#include "RenderSystem/Shader.h"

#include "RenderSystem/CheckGLError.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <vector>

namespace {
const char* const kShaderSourceName = ".\\RenderSystem\\Shader";
}

cShaderObject::cShaderObject(GLenum shaderType) : type(shaderType), id(0)
{
    id = glCreateShader(type);
    if (id == 0) {
        std::printf("Faile to create shader object!\n");
        std::exit(-1);
    }
}

cShaderObject::~cShaderObject()
{
    // The id is 0 after abandon(). A shader still attached to a program is only marked by OpenGL
    // and goes once it is detached.
    if (id)
        glDeleteShader(id);
}

// Counts the bytes from the current position to the end and puts the position back, so the caller
// can read on. A bad stream or a failed tellg() gives 0.
int cShaderObject::fileSize(std::istream& stream)
{
    if (!stream.good())
        return 0;
    const std::istream::pos_type start = stream.tellg();
    stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = stream.tellg();
    stream.seekg(start);
    if (end < 0 || start < 0)
        return 0;
    return int(end - start);
}

GLuint cShaderObject::compile(const std::string& path)
{
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open())
        return 0;

    const int n = fileSize(file);
    // The extra zero byte keeps the text terminated even when all n bytes are stored.
    source.assign(size_t(n) + 1, '\0');
    // Read as a text-mode stream would: CR LF becomes one line feed, so the
    // text can end before position n.
    size_t i = 0;
    int previous = -1;
    for (int c = file.get(); file.good(); c = file.get()) {
        // The CR is already stored, so stepping back lets the LF overwrite it: "a\r\nb" has 4
        // bytes and becomes the 3 characters "a\nb".
        if (previous == '\r' && c == '\n')
            --i;
        if (i < size_t(n))
            source[i++] = char(c);
        previous = c;
    }
    source[i] = '\0';
    // Keep the text up to and with its last closing brace: whatever follows it
    // (comments, blank lines) is cut.
    for (size_t k = i == 0 ? 0 : i - 1; k > 0 && k < source.size(); --k) {
        if (source[k] == '}')
            break;
        source[k] = '\0';
    }
    file.close();
    // Drops the zeros left by the cut and by the shorter line ends, so that size() is the real
    // text length passed to OpenGL.
    source.resize(std::char_traits<char>::length(source.c_str()));

    const GLchar* text = source.c_str();
    const GLint length = GLint(source.size());
    glShaderSource(id, 1, &text, &length);
    CheckGLError(kShaderSourceName, 78);
    glCompileShader(id);
    CheckGLError(kShaderSourceName, 80);

    GLint status = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &status);
    if (status)
        return id;

    std::printf("Fail to compile the shader:%s\n", path.c_str());
    GLchar log[1024] = {0};
    GLsizei logLength = 0;
    glGetShaderInfoLog(id, sizeof log, &logLength, log);
    std::printf("Compile errors: \n%s\n", log);
    // Ending the process here means that a return value of 0 can only stand for a file that did
    // not open.
    std::exit(-1);
}

cShaderProgram::cShaderProgram() : program(0)
{
    program = glCreateProgram();
    if (program == 0) {
        std::printf("Faile to create shader program object\n");
        std::exit(-1);
    }
}

cShaderProgram::~cShaderProgram()
{
    // After abandon() the C++ objects still exist and are freed here, while their zero ids keep
    // OpenGL out of it.
    for (auto& entry : shaders)
        delete entry.second.object;
    shaders.clear();
    if (program)
        glDeleteProgram(program);
}

void cShaderProgram::abandon()
{
    // The objects stay in the map, because the destructor still has to free them.
    for (auto& entry : shaders)
        entry.second.object->abandon();
    program = 0;
}

GLuint cShaderProgram::addShader(const std::string& path, GLenum type, const std::string& name)
{
    cShaderObject* shader = new cShaderObject(type);
    if (shader->compile(path) == 0) {
        std::printf("Fail to load the shader source file!\n");
        std::exit(-1);
    }
    const GLuint id = shader->getId();
    // A name already present keeps its first shader; the new one is not kept.
    if (!shaders.emplace(name, ShaderEntry{id, shader}).second)
        delete shader;
    return id;
}

GLuint cShaderProgram::shaderId(const std::string& name) const
{
    const auto it = shaders.find(name);
    return it == shaders.end() ? 0 : it->second.id;
}

// An unknown name returns without a message and leaves the program as it was; linkAndUse() reports
// the same case with false.
void cShaderProgram::link(const std::string& vsName, const std::string& fsName)
{
    const auto vs = shaders.find(vsName);
    const auto fs = shaders.find(fsName);
    if (vs == shaders.end() || fs == shaders.end())
        return;
    relink(vs->second.id, fs->second.id, 170);
}

bool cShaderProgram::linkAndUse(const std::string& vsName, const std::string& fsName)
{
    const auto vs = shaders.find(vsName);
    const auto fs = shaders.find(fsName);
    if (vs == shaders.end() || fs == shaders.end())
        return false;
    attachAndLink(vs->second.id, fs->second.id);
    return true;
}

// Takes shader ids directly, such as those from addShader(), and so skips the lookup by name. The
// program is in use afterwards, unlike after link().
void cShaderProgram::attachAndLink(GLuint vs, GLuint fs)
{
    relink(vs, fs, 207);
    glUseProgram(program);
}

void cShaderProgram::relink(GLuint vs, GLuint fs, int reportLine)
{
    GLuint attached[10] = {0};
    GLsizei count = 0;
    glGetAttachedShaders(program, 10, &count, attached);
    // Shaders from an earlier link would otherwise be linked in again, and attaching one that is
    // still attached is a GL error. Detaching does not delete them, as the map's objects still
    // hold them.
    for (GLsizei i = 0; i < count; ++i) {
        glDetachShader(program, attached[i]);
        CheckGLError(kShaderSourceName, reportLine);
    }
    glAttachShader(program, vs);
    CheckGLError(kShaderSourceName, reportLine + 4);
    glAttachShader(program, fs);
    CheckGLError(kShaderSourceName, reportLine + 6);

    // Linking resets all uniforms to their initial values, so they have to be set again after
    // every relink.
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (!status) {
        std::printf("Fail to link the program!\n");
        std::exit(-1);
    }
}

// The caller owns the returned program and has to delete it.
cShaderProgram* cShaderProgram::forPasses(const std::string& vertexPass, const std::string& fragmentPass)
{
    auto* program = new cShaderProgram();
    program->addShader("./Shaders/" + vertexPass + ".vs", GL_VERTEX_SHADER, vertexPass + "Vertex");
    program->addShader("./Shaders/" + fragmentPass + ".ps", GL_FRAGMENT_SHADER, fragmentPass + "Fragment");
    program->link(vertexPass + "Vertex", fragmentPass + "Fragment");
    return program;
}

void cShaderProgram::use()
{
    glUseProgram(program);
}

GLint cShaderProgram::uniformLocation(const char* name) const
{
    const GLint location = glGetUniformLocation(program, name);
    // A uniform the GLSL compiler removed as unused also ends up here. The setters still pass -1
    // on, which OpenGL ignores silently.
    if (location == -1)
        std::printf("Error: can't find uniform variable \"%s\"\n", name);
    return location;
}

void cShaderProgram::setUniform1f(const char* name, float v)
{
    glUniform1f(uniformLocation(name), v);
}

void cShaderProgram::setUniform1i(const char* name, int v)
{
    glUniform1i(uniformLocation(name), v);
}

void cShaderProgram::setUniform2f(const char* name, float x, float y)
{
    glUniform2f(uniformLocation(name), x, y);
}

void cShaderProgram::setUniform2i(const char* name, int x, int y)
{
    glUniform2i(uniformLocation(name), x, y);
}

void cShaderProgram::setUniform3f(const char* name, float x, float y, float z)
{
    glUniform3f(uniformLocation(name), x, y, z);
}

// count is the number of vec2 elements, so values must hold 2 * count floats.
void cShaderProgram::setUniform2fv(const char* name, int count, const float* values)
{
    const GLint location = glGetUniformLocation(program, name);
    if (location == -1)
        std::printf("Error: can't find uniform vec2 array\"%s\"\n", name);
    glUniform2fv(location, count, values);
}
