/*
 * Exercises the parts of CHomeObject that need a live GL context: uploading its streams on demand,
 * walking its per-material index buffers, deleting buffers and shared textures, and applying its
 * transform and drawing its box. buildQuads fills an object through calls in the style of glBegin
 * and glVertex, and bufferContents reads the uploaded data back for comparison with the object's
 * own vectors. Ownership is checked by asking GL whether a name still exists after a release or a
 * destructor. Apart from the transform test, each test ends by checking that no GL error is
 * pending.
 */
#include "support/GLTestFixture.h"

#include "MeshFixtures.h"
#include "Scene/AxisAlignedBox.h"

#include <array>
#include <vector>

namespace {

MATERIAL3D material(const char* name)
{
    MATERIAL3D m;
    m.setName(name);
    return m;
}

// Reads count elements back from a buffer and leaves the target unbound. The size check does not
// stop the function, since gtest's fatal assertions work only in functions returning void; with a
// buffer that is too small the read fails and the zeros in data are returned.
template <typename T>
std::vector<T> bufferContents(GLenum target, GLuint buffer, size_t count)
{
    std::vector<T> data(count);
    glBindBuffer(target, buffer);
    GLint size = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(static_cast<size_t>(size), count * sizeof(T));
    if (count > 0)
        glGetBufferSubData(target, 0, static_cast<GLsizeiptr>(count * sizeof(T)), data.data());
    glBindBuffer(target, 0);
    return data;
}

// Two quads under two materials, with texture coordinates.
void buildQuads(CHomeObject& object)
{
    object.resetMesh();
    object.beginPrimitive(GL_QUADS);
    // The material may change inside a primitive. It decides which index list the following
    // vertices join: 0 to 3 go to "wood" and 4 to 7 to "glass".
    object.setMaterial(material("wood"));
    object.normal3f(0, 1, 0);
    for (int i = 0; i < 4; ++i) {
        object.texCoord2f(static_cast<float>(i), 0);
        object.vertex3f(static_cast<float>(i), 0, 0);
    }
    object.setMaterial(material("glass"));
    for (int i = 0; i < 4; ++i) {
        object.texCoord2f(static_cast<float>(i), 1);
        object.vertex3f(static_cast<float>(i), 1, 0);
    }
    object.endPrimitive();
}

} // namespace

using ObjectGL = GLTestFixture;

TEST_F(ObjectGL, StreamBuffersUploadOnceAndRelease)
{
    CHomeObject object;
    buildQuads(object);

    const GLuint positions = object.vertexBuffer();
    const GLuint normals = object.normalBuffer();
    const GLuint coords = object.texCoordBuffer();
    ASSERT_TRUE(object.buffersBuilt);
    for (GLuint b : {positions, normals, coords})
        EXPECT_TRUE(glIsBuffer(b)) << b;
    EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER, positions, object.vertices.size()), object.vertices);
    EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER, normals, object.normals.size()), object.normals);
    EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER, coords, object.texCoords.size()), object.texCoords);

    // Later calls do not upload again: a changed stream stays as it was uploaded.
    const std::vector<float> uploaded = object.vertices;
    // Written straight into the vector, behind the object's back. Whoever edits a stream after the
    // upload has to release the buffers before the change can reach GL.
    object.vertices[0] = 99;
    EXPECT_EQ(object.vertexBuffer(), positions);
    EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER, positions, uploaded.size()), uploaded);

    object.releaseBuffers();
    EXPECT_FALSE(object.buffersBuilt);
    for (GLuint b : {positions, normals, coords})
        EXPECT_FALSE(glIsBuffer(b)) << b;
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ObjectGL, EmptyStreamGivesZeroAfterItsUpload)
{
    CHomeObject object;
    // Only positions are given, so the texture coordinate stream is empty when its buffer is asked
    // for.
    object.vertices = {0, 0, 0};
    const GLuint first = object.texCoordBuffer();
    EXPECT_NE(first, 0u);
    // The call that triggers the upload hands out the generated name even for an empty stream;
    // from then on an empty stream reports 0, while the filled one keeps reporting its name.
    EXPECT_EQ(object.texCoordBuffer(), 0u);
    EXPECT_NE(object.vertexBuffer(), 0u);
    EXPECT_NE(object.vertexBuffer(), 0u);
    object.releaseBuffers();
    // The name must be deleted although the getter had stopped reporting it.
    EXPECT_FALSE(glIsBuffer(first));
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ObjectGL, MaterialBatchesWalkTheIndexLists)
{
    CHomeObject object;
    buildQuads(object);

    struct Batch {
        std::string name;
        int count;
        GLuint buffer;
    };
    std::vector<Batch> batches;
    for (int round = 0; round < 2; ++round) {
        MATERIAL3D m;
        int count = -1;
        GLuint buffer = 0;
        // The object itself remembers the place in the walk. A return of 0 ends the round and also
        // rewinds, which is why the second round starts at the first material again; leaving the
        // loop early would make the next walk begin in the middle.
        while ((buffer = object.nextMaterialBatch(&m, &count)) != 0)
            batches.push_back({m.name, count, buffer});
    }
    // Map order (by name), twice; the second round reuses the element buffers.
    ASSERT_EQ(batches.size(), 4u);
    // "glass" comes first although "wood" was added first, because the lists are kept in a map
    // keyed by material.
    EXPECT_EQ(batches[0].name, "glass");
    EXPECT_EQ(batches[1].name, "wood");
    EXPECT_EQ(batches[0].count, 4);
    EXPECT_EQ(batches[2].buffer, batches[0].buffer);
    EXPECT_EQ(batches[3].buffer, batches[1].buffer);
    EXPECT_EQ(bufferContents<unsigned int>(GL_ELEMENT_ARRAY_BUFFER, batches[0].buffer, 4),
              (std::vector<unsigned int>{4, 5, 6, 7}));
    EXPECT_EQ(bufferContents<unsigned int>(GL_ELEMENT_ARRAY_BUFFER, batches[1].buffer, 4),
              (std::vector<unsigned int>{0, 1, 2, 3}));

    object.releaseBuffers();
    EXPECT_FALSE(glIsBuffer(batches[0].buffer));
    EXPECT_FALSE(glIsBuffer(batches[1].buffer));
    EXPECT_TRUE(object.indexBuffers.empty());
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ObjectGL, SharedTexturesGoWithTheLastSharer)
{
    GLuint names[2] = {0, 0};
    glGenTextures(2, names);
    for (GLuint n : names) {
        // A generated name becomes a texture only when it is first bound; before that glIsTexture
        // returns false and the checks below would mean nothing.
        glBindTexture(GL_TEXTURE_2D, n);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    auto source = std::make_unique<CHomeObject>();
    source->textureIds = CTextureIdTable(100);
    source->textureIds[0] = names[0];
    source->textureIds[1] = names[1];
    // The table has room for 100 names but only the first two are in use.
    source->textureCount = 2;
    auto copy = std::make_unique<CHomeObject>();
    copy->copyGeometry(*source);

    // The source's destructor must leave the textures alone while the copy still holds the same
    // table.
    source.reset();
    EXPECT_TRUE(glIsTexture(names[0]));
    EXPECT_TRUE(glIsTexture(names[1]));
    EXPECT_EQ(copy->textureId(1), names[1]);
    copy.reset();
    EXPECT_FALSE(glIsTexture(names[0]));
    EXPECT_FALSE(glIsTexture(names[1]));
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ObjectGL, NothingIsDeletedWithoutACurrentContext)
{
    auto object = std::make_unique<CHomeObject>();
    buildQuads(*object);
    const GLuint positions = object->vertexBuffer();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    object->textureIds = CTextureIdTable(1);
    object->textureIds[0] = texture;
    object->textureCount = 1;

    // With no current context the destructor has to skip its GL deletes.
    m_gl.doneCurrent();
    object.reset();
    ASSERT_TRUE(m_gl.makeCurrent());
    // The names outlived the object: they go with the context.
    EXPECT_TRUE(glIsBuffer(positions));
    EXPECT_TRUE(glIsTexture(texture));
    // The object that knew these names is gone, so the test deletes them itself.
    glDeleteBuffers(1, &positions);
    glDeleteTextures(1, &texture);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ObjectGL, TransformOrder)
{
    CHomeObject object;
    object.setPosition(10, 20, 30);
    // Three different angles, so that swapping two axes or their order changes the matrix.
    object.setRotation(30, 45, 60);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    object.applyTransform();
    std::array<float, 16> actual;
    glGetFloatv(GL_MODELVIEW_MATRIX, actual.data());

    glLoadIdentity();
    // GL multiplies each call on the right, so a vertex is turned about y first, then x, then z,
    // and moved last. The comparison below is exact and therefore expects applyTransform to make
    // the same calls in this order.
    glTranslatef(10, 20, 30);
    glRotatef(60, 0, 0, 1);
    glRotatef(30, 1, 0, 0);
    glRotatef(45, 0, 1, 0);
    std::array<float, 16> expected;
    glGetFloatv(GL_MODELVIEW_MATRIX, expected.data());
    EXPECT_EQ(actual, expected);
    glLoadIdentity();
}

TEST_F(ObjectGL, BoxDrawsTwelveEdgesAroundItsCentre)
{
    // A wall keeps its vertices, so the box stays centred at (1, 1, 1) with sizes (2, 4, 6).
    fixtures::MeshObject wall(CategoryBuildingElement, KindWall);
    wall.vertices = fixtures::blockVertices(0, 2, -1, 3, -2, 4);
    CAxisAlignedBox* box = wall.ensureBoundingBox();
    ASSERT_EQ(box->centre, VECTOR3D(1, 1, 1));

    // Feedback with a projection that maps object x, y to window x + 100, y + 100 and
    // z to depth (1 - z / 100) / 2.
    glViewport(0, 0, 200, 200);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 200 units across 200 pixels: one unit is one pixel, and object 0 lands on window 100.
    glOrtho(-100, 100, -100, 100, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> feedback(1024);
    // The buffer has to be set before feedback mode is entered, otherwise GL reports an invalid
    // operation.
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    wall.drawBoundingBox();
    const GLint values = glRenderMode(GL_RENDER);
    // Each line gives seven floats, a token and two x, y, z points, so twelve edges make 84
    // values. A buffer that is too small would give a negative result.
    ASSERT_EQ(values, 12 * 7);

    struct Segment {
        std::array<float, 3> from, to;
    };
    std::vector<Segment> segments;
    for (GLint i = 0; i + 7 <= values; i += 7) {
        const GLfloat token = feedback[static_cast<size_t>(i)];
        EXPECT_TRUE(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN);
        const auto point = [&](int at) {
            // Undoes the mapping above: z = 4 has depth 0.48, and (1 - 2 * 0.48) * 100 is 4 again.
            const GLfloat* p = &feedback[static_cast<size_t>(at)];
            return std::array<float, 3>{p[0] - 100, p[1] - 100, (1 - 2 * p[2]) * 100};
        };
        segments.push_back({point(i + 1), point(i + 4)});
    }
    const auto near = [](const std::array<float, 3>& a, std::array<float, 3> b) {
        return std::abs(a[0] - b[0]) < 1e-2f && std::abs(a[1] - b[1]) < 1e-2f && std::abs(a[2] - b[2]) < 1e-2f;
    };
    // First edge along x: (-1, -2, 3) to (1, -2, 3) about the centre.
    EXPECT_TRUE(near(segments[0].from, {0, -1, 4}));
    EXPECT_TRUE(near(segments[0].to, {2, -1, 4}));
    // First edge along y and first along z (which runs from +z to -z).
    EXPECT_TRUE(near(segments[4].from, {0, -1, 4}));
    EXPECT_TRUE(near(segments[4].to, {0, 3, 4}));
    EXPECT_TRUE(near(segments[8].from, {0, -1, 4}));
    EXPECT_TRUE(near(segments[8].to, {0, -1, -2}));
    // The last edge ends at the corner opposite the first: the centre (1, 1, 1) plus (1, 2, -3).
    EXPECT_TRUE(near(segments[11].to, {2, 3, -2}));
    GLboolean smooth = GL_FALSE;
    glGetBooleanv(GL_LINE_SMOOTH, &smooth);
    // Line smoothing stays enabled after the call, so code that draws later inherits it.
    EXPECT_EQ(smooth, GL_TRUE);
    // The model-view matrix is restored.
    std::array<float, 16> m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    // Element 12 is the x translation of GL's column-major matrix. It would be 1 if the move to
    // the box centre were left in place.
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_TRUE(drainErrors().empty());
}
