/*
 * Fixes the ownership rules of the mesh and model records, which differ between the ways of
 * copying them. Copy construction shares the vertex, face and material storage, so a change
 * through one copy shows in the other. Assignment gives the target geometry arrays of its own and
 * leaves its texture coordinates, materials and animation data alone, while moves inside a
 * container carry a mesh over whole. The tests also pin the starting values of new records, the
 * zero filling of new arrays and the cutting of long names.
 */
#include "mesh/tModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

namespace {

// A mesh with n vertices and f faces whose values are all distinct and non-zero.
t3DObject makeMesh(const char* name, int n, int f)
{
    t3DObject mesh;
    mesh.setName(name);
    mesh.vertexCount = n;
    mesh.faceCount = f;
    mesh.texCoordCount = n;
    mesh.materialIndex = 3;
    mesh.hasTexture = true;
    // The array makers do not touch the counts, so the counts set above and the sizes passed here
    // have to be kept equal by hand.
    mesh.vertices = t3DObject::newVectorArray(n);
    mesh.normals = t3DObject::newVectorArray(n);
    mesh.texCoords = t3DObject::newTexCoordArray(n);
    mesh.faces = t3DObject::newFaceArray(f);
    for (int i = 0; i < n; ++i) {
        // Vertex i is (i + 1, i + 2, i + 3); later tests rely on this, for example x = 2 for
        // vertex 1.
        mesh.vertices[i] = CVector3(float(i) + 1, float(i) + 2, float(i) + 3);
        mesh.normals[i] = CVector3(0, 1, float(i));
        mesh.texCoords[i].u = float(i) * 0.5f;
        mesh.texCoords[i].v = 1.0f;
    }
    for (int k = 0; k < f; ++k) {
        // Face k uses vertices k to k + 2, so n must be at least f + 2 for the indices to stay
        // within the mesh. Of the neighbours only entry 1 is set; a later test counts on entry 0
        // still being 0.
        mesh.faces[k].vertexIndex[0] = k;
        mesh.faces[k].vertexIndex[1] = k + 1;
        mesh.faces[k].vertexIndex[2] = k + 2;
        mesh.faces[k].neighbour[1] = k + 7;
        mesh.faces[k].plane[3] = -5.0f;
        mesh.faces[k].lit = true;
        mesh.faces[k].materialIndex = 2;
    }
    return mesh;
}

} // namespace

TEST(MeshRecords, NewRecordsStartAtZero)
{
    const tModel model;
    EXPECT_EQ(model.objectCount, 0);
    EXPECT_EQ(model.materialCount, 0);
    EXPECT_EQ(model.frameCount, 0);
    EXPECT_EQ(model.currentFrame, 0);
    EXPECT_TRUE(model.materials.empty());
    EXPECT_TRUE(model.objects.empty());
    EXPECT_TRUE(model.filePath.empty());
    EXPECT_EQ(model.masterScale, 0.0f);
    EXPECT_EQ(model.nodeCount, 0);

    const t3DObject mesh;
    EXPECT_EQ(mesh.vertexCount, 0);
    EXPECT_EQ(mesh.faceCount, 0);
    EXPECT_EQ(mesh.texCoordCount, 0);
    EXPECT_EQ(mesh.materialIndex, 0);
    EXPECT_FALSE(mesh.hasTexture);
    EXPECT_STREQ(mesh.name, "");
    EXPECT_EQ(mesh.pivot.x, 0.0f);
    EXPECT_EQ(mesh.pivot.z, 0.0f);
    // The exception to the zero start: a new mesh has node number -1.
    EXPECT_EQ(mesh.nodeId, -1);
    EXPECT_EQ(mesh.parent, nullptr);
    EXPECT_FALSE(mesh.isDummy);
    EXPECT_FALSE(mesh.inHierarchy);
    EXPECT_EQ(mesh.vertices, nullptr);
    EXPECT_EQ(mesh.faces, nullptr);
    EXPECT_TRUE(mesh.shadowVolumeVertices.empty());
    EXPECT_TRUE(mesh.shadowVolumeIndices.empty());

    // Face and material records are all zero bytes (heap-allocated over non-zero garbage).
    alignas(16) unsigned char garbage[sizeof(t3DFace) > sizeof(tMaterialInfo) ? sizeof(t3DFace) : sizeof(tMaterialInfo)];
    // Filling the memory with a non-zero pattern first exposes any checked member the constructor
    // forgets, which fresh memory might hide by happening to be zero. The buffer has the size of
    // the larger record, so both can use it in turn.
    std::memset(garbage, 0xAB, sizeof garbage);
    // There are no parentheses after the type: with them, a type without a constructor of its own
    // would be zeroed by the language and the test would prove less.
    auto* face = new (garbage) t3DFace;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(face->neighbour[k], 0);
        EXPECT_EQ(face->vertexIndex[k], 0);
    }
    EXPECT_EQ(face->plane[0], 0.0f);
    EXPECT_FALSE(face->lit);
    EXPECT_EQ(face->materialIndex, 0);
    // An object placed in a local buffer cannot be deleted, so its destructor is called by hand
    // before the bytes are filled again for the material.
    face->~t3DFace();
    std::memset(garbage, 0xAB, sizeof garbage);
    auto* material = new (garbage) tMaterialInfo;
    EXPECT_STREQ(material->name, "");
    EXPECT_STREQ(material->textureFile, "");
    EXPECT_EQ(material->shininess, 0.0f);
    EXPECT_EQ(material->ambient[2], 0);
    EXPECT_EQ(material->specular[0], 0);
    EXPECT_EQ(material->textureSlot, 0);
    EXPECT_EQ(material->reserved[3], 0.0f);
    material->~tMaterialInfo();
}

TEST(MeshRecords, NewArraysAreZeroFilled)
{
    auto vectors = t3DObject::newVectorArray(50);
    auto faces = t3DObject::newFaceArray(20);
    auto coords = t3DObject::newTexCoordArray(10);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(vectors[i].x, 0.0f);
        EXPECT_EQ(vectors[i].y, 0.0f);
        EXPECT_EQ(vectors[i].z, 0.0f);
    }
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(faces[k].neighbour[2], 0);
    EXPECT_EQ(coords[9].v, 0.0f);
    // A count of zero or less gives a null array rather than an empty one, so code that indexes
    // must check the count or the pointer first.
    EXPECT_EQ(t3DObject::newVectorArray(0), nullptr);
    EXPECT_EQ(t3DObject::newFaceArray(-4), nullptr);
}

TEST(MeshRecords, NamesAreCutAndTerminated)
{
    const std::string longName(400, 'n');
    t3DObject mesh;
    // Of the 400 characters 254 are kept, followed by the terminator.
    mesh.setName(longName.c_str());
    EXPECT_EQ(std::strlen(mesh.name), 254u);
    mesh.setName("short");
    EXPECT_STREQ(mesh.name, "short");
    // "short" ends at index 5. Index 6 still held an 'n' from the long name, so this shows that
    // the rest of the buffer is cleared and not just cut off at the new end.
    EXPECT_EQ(mesh.name[6], '\0');
    // A null name is accepted and counts as empty.
    mesh.setName(nullptr);
    EXPECT_STREQ(mesh.name, "");

    tMaterialInfo material;
    material.setName(longName.c_str());
    material.setTextureFile("WOOD.JPG");
    EXPECT_EQ(std::strlen(material.name), 254u);
    EXPECT_STREQ(material.textureFile, "WOOD.JPG");
}

TEST(MeshRecords, CopyConstructionSharesTheArrays)
{
    t3DObject source = makeMesh("chair", 4, 2);
    t3DObject copy(source);
    // Comparing the raw pointers proves that both meshes hold the same storage, where comparing
    // values would also pass for a deep copy.
    EXPECT_EQ(copy.vertices.get(), source.vertices.get());
    EXPECT_EQ(copy.texCoords.get(), source.texCoords.get());
    copy.vertices[0].x = 99.0f;  // scaling through one copy is seen by the other
    EXPECT_EQ(source.vertices[0].x, 99.0f);
    EXPECT_EQ(copy.texCoordCount, 4);
    EXPECT_EQ(copy.materialIndex, 3);
}

TEST(MeshRecords, AssignmentDeepCopiesGeometryOnly)
{
    const t3DObject source = makeMesh("table_top", 5, 3);
    t3DObject target;
    // The target gets values that differ from both the defaults and the source. Only then can the
    // checks below tell a member that was left alone from one that was reset or copied.
    target.materialIndex = -1;
    target.positionKeyCount = 2;
    target.framePositions.push_back(CVector3(1, 1, 1));
    target = source;

    EXPECT_STREQ(target.name, "table_top");
    EXPECT_EQ(target.vertexCount, 5);
    EXPECT_EQ(target.faceCount, 3);
    EXPECT_TRUE(target.hasTexture);
    ASSERT_NE(target.vertices, nullptr);
    ASSERT_NE(target.faces, nullptr);
    // Different addresses with equal contents: the arrays were allocated anew and then filled from
    // the source.
    EXPECT_NE(target.vertices.get(), source.vertices.get());
    EXPECT_NE(target.normals.get(), source.normals.get());
    EXPECT_NE(target.faces.get(), source.faces.get());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(target.vertices[i].y, source.vertices[i].y);
        EXPECT_EQ(target.normals[i].z, source.normals[i].z);
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(target.faces[k].vertexIndex[2], k + 2);
        EXPECT_EQ(target.faces[k].neighbour[1], k + 7);
        EXPECT_EQ(target.faces[k].plane[3], -5.0f);
        EXPECT_TRUE(target.faces[k].lit);
    }
    // Texture coordinates, material and key-frame data stay the target's own.
    EXPECT_EQ(target.texCoordCount, 0);
    EXPECT_EQ(target.texCoords, nullptr);
    EXPECT_EQ(target.materialIndex, -1);
    EXPECT_EQ(target.positionKeyCount, 2);
    EXPECT_EQ(target.framePositions.size(), 1u);

    // The copies are independent.
    target.vertices[0].x = -1.0f;
    // makeMesh left this entry at 0 in the source, so a shared face array would show 42 there.
    target.faces[0].neighbour[0] = 42;
    EXPECT_EQ(source.vertices[0].x, 1.0f);
    EXPECT_EQ(source.faces[0].neighbour[0], 0);
}

TEST(MeshRecords, AssignmentToleratesMissingArraysAndSelf)
{
    t3DObject source;
    source.setName("bare");
    source.vertexCount = 3;  // counts without arrays
    source.faceCount = 1;
    // Only the vertices exist; normals and faces stay null although the counts promise three and
    // one.
    source.vertices = t3DObject::newVectorArray(3);
    source.vertices[2] = CVector3(7, 8, 9);
    t3DObject target;
    target = source;
    // The target's arrays are sized by the counts, not by what the source holds. An array missing
    // in the source becomes a zero-filled one, so code reading the target by its counts stays
    // within bounds.
    ASSERT_NE(target.normals, nullptr);
    EXPECT_EQ(target.normals[2].y, 0.0f);
    EXPECT_EQ(target.vertices[2].z, 9.0f);
    EXPECT_EQ(target.faces[0].vertexIndex[0], 0);

    // Self-assignment goes through a reference, since compilers warn about a plain target =
    // target. An assignment that dropped the old arrays before copying would lose the vertices
    // here.
    t3DObject& alias = target;
    target = alias;
    EXPECT_EQ(target.vertices[2].z, 9.0f);
    EXPECT_STREQ(target.name, "bare");
}

TEST(MeshRecords, MeshesMoveWholeInsideContainers)
{
    std::vector<t3DObject> meshes;
    meshes.push_back(makeMesh("a", 3, 1));
    meshes.push_back(makeMesh("b", 4, 2));
    meshes.push_back(makeMesh("c", 5, 3));
    // Erasing must use move assignment. The copying assignment would leave the texture coordinates
    // and material index behind, and the mesh now in slot 0 would lose the four pairs checked
    // below.
    meshes.erase(meshes.begin());  // shifts b and c down by assignment
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_STREQ(meshes[0].name, "b");
    EXPECT_EQ(meshes[0].texCoordCount, 4);
    ASSERT_NE(meshes[0].texCoords, nullptr);
    // u is i * 0.5, so pair 3 holds 1.5.
    EXPECT_EQ(meshes[0].texCoords[3].u, 1.5f);
    EXPECT_EQ(meshes[1].materialIndex, 3);
}

TEST(MeshRecords, ModelCopyConstructionSharesMaterialsAndArrays)
{
    tModel source;
    source.filePath = "./model/1234567/1234567.3ds";
    source.masterScale = 2.0f;
    auto material = std::make_shared<tMaterialInfo>();
    material->setName("wood");
    source.materials.push_back(material);
    source.materialCount = 1;
    source.objects.push_back(makeMesh("leg", 3, 1));
    source.objectCount = 1;

    // Copying the vector of shared pointers copies the pointers, so both models refer to one
    // material record. The meshes inside are copy-constructed in turn and share their arrays as
    // well.
    tModel copy(source);
    EXPECT_EQ(copy.materials.at(0).get(), material.get());
    EXPECT_EQ(copy.materialCount, 1);
    EXPECT_EQ(copy.filePath, source.filePath);
    EXPECT_EQ(copy.masterScale, 2.0f);
    EXPECT_EQ(copy.objects.at(0).vertices.get(), source.objects.at(0).vertices.get());
}

TEST(MeshRecords, ModelAssignmentDeepCopiesMeshesWithoutMaterials)
{
    tModel source;
    source.filePath = "sofa.3ds";
    source.masterScale = 3.0f;
    source.frameCount = 9;
    source.nodeCount = 2;
    source.nodeObjects = {0, 1};
    source.materials.push_back(std::make_shared<tMaterialInfo>());
    source.materials.push_back(std::make_shared<tMaterialInfo>());
    source.materialCount = 2;
    source.objects.push_back(makeMesh("seat", 4, 2));
    source.objects.push_back(makeMesh("back_Sha", 6, 4));
    source.objectCount = 2;

    tModel fresh;
    // Only the meshes and their count are taken. Path, scale, frame count, node table and
    // materials remain the target's own, which for a new model means the defaults. Code that needs
    // materials after an assignment has to copy them itself.
    fresh = source;
    EXPECT_EQ(fresh.objectCount, 2);
    ASSERT_EQ(fresh.objects.size(), 2u);
    EXPECT_EQ(fresh.materialCount, 0);
    EXPECT_TRUE(fresh.materials.empty());
    EXPECT_TRUE(fresh.filePath.empty());
    EXPECT_EQ(fresh.masterScale, 0.0f);
    EXPECT_EQ(fresh.frameCount, 0);
    EXPECT_EQ(fresh.nodeCount, 0);
    EXPECT_TRUE(fresh.nodeObjects.empty());
    EXPECT_STREQ(fresh.objects[1].name, "back_Sha");
    EXPECT_EQ(fresh.objects[1].faceCount, 4);
    // The meshes are copied by the geometry-only rule, so texture coordinates are missing here
    // too.
    EXPECT_EQ(fresh.objects[1].texCoords, nullptr);
    EXPECT_NE(fresh.objects[0].vertices.get(), source.objects[0].vertices.get());

    // Scaling one model's vertices in place leaves the other's alone.
    fresh.objects[0].vertices[1].x *= 10.0f;
    EXPECT_EQ(source.objects[0].vertices[1].x, 2.0f);

    // A target that held meshes ends with the source's meshes only.
    tModel held;
    held.objects.push_back(makeMesh("old", 3, 1));
    held.objectCount = 1;
    // The old mesh must be replaced and not added to: the size is 2, not 3.
    held = source;
    EXPECT_EQ(held.objects.size(), 2u);
    EXPECT_STREQ(held.objects[0].name, "seat");
}
