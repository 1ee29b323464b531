#pragma once

#include "mesh/t3DObject.h"
#include "mesh/tMaterialInfo.h"

#include <memory>
#include <string>
#include <vector>

// The mesh model record that every scene object holds: its meshes and material records, filled by
// the 3DS reader (and by the wall and ground-slab builders for their own objects).
//
// Material records are shared, reference-counted: a copy made with the copy constructor shares
// them (and the meshes' arrays) with the source. Copy *assignment* is the deep copy of the meshes
// used when one object takes another's geometry (see operator=).
class tModel {
public:
    int objectCount = 0;
    int materialCount = 0;
    int frameCount = 0;    // last key frame; key-frame reader only
    int currentFrame = 0;  // frame shown by the model viewer
    std::vector<std::shared_ptr<tMaterialInfo>> materials;  // in file order
    std::vector<t3DObject> objects;                          // in file order
    // Path the model was read from; other builders put a label here ("CWALL", "CFLOOR").
    std::string filePath;
    float masterScale = 0.0f;  // the file's master scale, 0 when absent
    std::vector<int> nodeObjects;  // per key-frame node, its mesh in objects
    short nodeCount = 0;

    tModel() = default;
    tModel(const tModel&) = default;  // member-wise: material records and mesh arrays shared
    tModel(tModel&&) noexcept = default;
    ~tModel() = default;

    // Takes the source's objectCount and a deep copy of each of its meshes (t3DObject::operator=
    // on a fresh mesh), replacing the meshes held so far. Materials, materialCount, frameCount,
    // filePath, masterScale and the node data are not copied: the target keeps its own.
    tModel& operator=(const tModel& src);
    tModel& operator=(tModel&&) noexcept = default;
};
