/*
 * Builds a shader program from two source files and sets its uniforms by name. load() reads,
 * compiles and links, and reports trouble only by printing, so a caller learns of a bad shader
 * from the log. use() must come before the setters: they look a name up in this program, but GL
 * writes to whichever program is in use. Without a program the setters do nothing. The GL handles
 * need their context until release() or abandon() clears them.
 */
#include "RenderSystem/GLSLProgram.h"

#include "math/VECTOR2D.h"
#include "math/VECTOR3D.h"

#include <GL/glu.h>
#include <cstdio>
#include <vector>

cGLSLProgram::cGLSLProgram()
    : vertexSource(nullptr), fragmentSource(nullptr), program(0), vertexShader(0), fragmentShader(0)
{
}

cGLSLProgram::~cGLSLProgram()
{
    delete[] vertexSource;
    delete[] fragmentSource;
    vertexSource = fragmentSource = nullptr;
    // Makes GL calls only for handles that are not 0, so after release() or abandon() no context
    // is needed here.
    release();
}

void cGLSLProgram::release()
{
    if (program) {
        // GL only marks an attached shader for deletion; detached first, it can go at once.
        if (vertexShader)
            glDetachShader(program, vertexShader);
        if (fragmentShader)
            glDetachShader(program, fragmentShader);
    }
    if (vertexShader)
        glDeleteObjectARB(vertexShader);
    if (fragmentShader)
        glDeleteObjectARB(fragmentShader);
    if (program)
        glDeleteObjectARB(program);
    program = vertexShader = fragmentShader = 0;
}

void cGLSLProgram::abandon()
{
    // The handles belong to a lost context, and in a new one the same numbers could name other
    // objects. The source texts are kept.
    program = vertexShader = fragmentShader = 0;
}

void cGLSLProgram::load(const char* vsPath, const char* fsPath)
{
    // Both files are read before either result is looked at, so two missing files give two
    // messages. The handles below are overwritten, so a loaded program needs release() before
    // another load().
    const bool haveVertex = loadVertexSource(vsPath);
    const bool haveFragment = loadFragmentSource(fsPath);
    // A shader whose text could not be read is left out rather than handed to
    // GL without a text.
    if (!haveVertex)
        std::printf("Fail to load the shader source file: %s\n", vsPath ? vsPath : "(null)");
    if (!haveFragment)
        std::printf("Fail to load the shader source file: %s\n", fsPath ? fsPath : "(null)");

    if (haveVertex) {
        vertexShader = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
        const GLcharARB* text = vertexSource;
        // The null length tells GL to read up to the terminating zero that readShaderFile() adds.
        // GL takes its own copy of the text.
        glShaderSourceARB(vertexShader, 1, &text, nullptr);
    }
    if (haveFragment) {
        fragmentShader = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
        const GLcharARB* text = fragmentSource;
        glShaderSourceARB(fragmentShader, 1, &text, nullptr);
    }
    if (vertexShader)
        glCompileShaderARB(vertexShader);
    if (fragmentShader)
        glCompileShaderARB(fragmentShader);
    if (vertexShader)
        printInfoLog(vertexShader);
    if (fragmentShader)
        printInfoLog(fragmentShader);

    // With neither shader the program stays 0. With just one it is still linked.
    if (!vertexShader && !fragmentShader)
        return;
    program = glCreateProgramObjectARB();
    if (vertexShader)
        glAttachObjectARB(program, vertexShader);
    if (fragmentShader)
        glAttachObjectARB(program, fragmentShader);
    glLinkProgramARB(program);
    printInfoLog(program);
}

void cGLSLProgram::use()
{
    // When nothing was loaded this binds 0, the same as stop().
    glUseProgram(program);
}

void cGLSLProgram::stop()
{
    glUseProgram(0);
}

GLint cGLSLProgram::location(const std::string& name) const
{
    // An unknown name, or a uniform the linker dropped, gives -1, which the glUniform calls ignore
    // silently. A misspelt name therefore shows no error.
    return glGetUniformLocation(program, name.c_str());
}

void cGLSLProgram::setUniform1i(int value, const std::string& name)
{
    // Asking program 0 for a location would raise a GL error; the other setters have the same
    // guard.
    if (!program)
        return;
    glUniform1i(location(name), value);
}

void cGLSLProgram::setUniformInt(const std::string& name, int value)
{
    if (!program)
        return;
    glUniform1iARB(location(name), value);
}

void cGLSLProgram::setUniform1f(const std::string& name, float value)
{
    if (!program)
        return;
    glUniform1fARB(location(name), value);
}

void cGLSLProgram::setUniform2f(const std::string& name, const VECTOR2D& v)
{
    if (!program)
        return;
    // Copied into a plain array, so the call does not depend on how VECTOR2D stores its members.
    const GLfloat pair[2] = {GLfloat(v.x), GLfloat(v.y)};
    glUniform2fvARB(location(name), 1, pair);
}

void cGLSLProgram::setUniform3f(const std::string& name, const VECTOR3D& v)
{
    if (!program)
        return;
    const GLfloat triple[3] = {GLfloat(v.x), GLfloat(v.y), GLfloat(v.z)};
    glUniform3fvARB(location(name), 1, triple);
}

void cGLSLProgram::setUniformMatrix4(const std::string& name, const float m[16])
{
    if (!program)
        return;
    // GL_FALSE means the matrix is taken column by column, with the translation in m[12] to m[14].
    glUniformMatrix4fvARB(location(name), 1, GL_FALSE, m);
}

void cGLSLProgram::resetUniform(const std::string& name, int)
{
    if (!program)
        return;
    const GLint loc = glGetUniformLocationARB(program, name.c_str());
    // Writes an integer 0, which points a sampler back at texture unit 0.
    glUniform1iARB(loc, 0);
}

void cGLSLProgram::printInfoLog(GLhandleARB handle)
{
    GLint length = 0;
    glGetObjectParameterivARB(handle, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length < 1)
        return;
    // One zero more than the reported length, so the text is terminated even if GL writes nothing.
    std::vector<GLcharARB> log(size_t(length) + 1, 0);
    GLsizei written = 0;
    glGetInfoLogARB(handle, length, &written, log.data());
    std::printf("%s/n ", log.data());
}

bool cGLSLProgram::printGLError(const char* file, int line)
{
    bool any = false;
    // Several errors can be pending and each read clears one, hence the loop.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        std::printf(" glError in file %s @ line %d: %s/n ", file, line,
                    reinterpret_cast<const char*>(gluErrorString(error)));
        any = true;
    }
    return any;
}

bool cGLSLProgram::readShaderFile(const char* path, char*& text)
{
    // On each failure path the caller's pointer is left as it was; on success the caller owns a
    // new array and frees it with delete[].
    if (!path)
        return false;
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    std::rewind(file);
    // An empty file counts as unreadable, like one whose size cannot be found.
    if (size <= 0) {
        std::fclose(file);
        return false;
    }
    text = new char[size_t(size) + 1];
    const size_t read = std::fread(text, 1, size_t(size), file);
    std::fclose(file);
    // Text-mode reading: every CR LF becomes one line feed, and the text ends
    // right after the last byte read.
    size_t out = 0;
    for (size_t i = 0; i < read; ++i) {
        // The text is packed in place, which works because the write position never passes the
        // read position. The four bytes a, CR, LF, b become three; a CR without LF is kept.
        if (text[i] == '\r' && i + 1 < read && text[i + 1] == '\n')
            continue;
        text[out++] = text[i];
    }
    text[out] = '\0';
    return true;
}

bool cGLSLProgram::loadVertexSource(const char* path)
{
    // Cleared before reading, so a failed read leaves null rather than a freed pointer that the
    // destructor would delete again.
    delete[] vertexSource;
    vertexSource = nullptr;
    return readShaderFile(path, vertexSource);
}

bool cGLSLProgram::loadFragmentSource(const char* path)
{
    delete[] fragmentSource;
    fragmentSource = nullptr;
    return readShaderFile(path, fragmentSource);
}
