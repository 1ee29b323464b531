/*
 * Draws through OpenGL vertex arrays read straight from the object's own memory, skipping index
 * lists that are empty or reach past its vertices, and puts the caller's buffer bindings and
 * matrix back afterwards.
 */
#include <GL/glew.h>

#include "Scene/ObjectTriangles.h"

#include "Scene/Object.h"

void drawObjectTriangles(const CObject* obj)
{
    if (!obj)
        return;
    // Client-side arrays: no buffer object may be bound while they are read.
    GLint arrayBuffer = 0;
    GLint elementBuffer = 0;
    // Buffer bindings exist from OpenGL 1.5 on; with one left bound, the pointers given below
    // would be taken as offsets into it.
    if (GLEW_VERSION_1_5) {
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    glPushMatrix();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, obj->vertices.data());
    const VECTOR3D p = obj->position();
    glTranslatef(p.x, p.y, p.z);
    glRotatef(obj->rotationY(), 0.0f, 1.0f, 0.0f);
    const size_t vertexCount = obj->vertices.size() / 3;
    for (const auto& entry : obj->indexLists) {
        const std::vector<unsigned int>& indices = entry.second;
        if (indices.empty())
            continue;
        // Indices past the stream would read outside it.
        bool inRange = true;
        // With 12 floats there are 4 vertices, so index 4 already fails and the whole list is left
        // undrawn.
        for (unsigned int i : indices)
            if (i >= vertexCount) {
                inRange = false;
                break;
            }
        if (!inRange)
            continue;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                       indices.data());
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();

    if (GLEW_VERSION_1_5) {
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(elementBuffer));
    }
}
