#pragma once

#include <QString>

#include <cstddef>

// How large a 3DS model may be. Both 3DS readers refuse a model beyond these bounds before they
// build anything from it: reading takes about 170 bytes of memory for every face (a model of
// 10.5 million faces took 1.8 GB), so an unbounded model could take the machine's memory with
// the design it belongs to.
//
//   file                64 MiB
//   faces               1,000,000 in all meshes
//   vertices            1,000,000 in all meshes (texture coordinates as many)
//   meshes              10,000
//   materials           1,000
//
// A piece of catalogue furniture has a few thousand to a hundred thousand faces in tens of meshes
// with a handful of materials; the most detailed pieces (carved beds, chandeliers) stay well
// under a million faces. A model at every bound takes about 180 MB once read, and a file at the
// face and vertex bounds with texture coordinates is about 28 MB, so the file bound leaves room
// for the chunks the readers skip. Meshes and materials are bounded because a few bytes of file
// make a record of several hundred bytes in memory.
//
// The house's own bounds are in housefile/HouseLimits.h; these live here, below the house files,
// because the readers themselves must see them.
namespace ModelLimits
{
constexpr long long maxFileBytes = 64LL * 1024 * 1024;
constexpr long long maxFaces = 1000000;
constexpr long long maxVertices = 1000000;
constexpr long long maxMeshes = 10000;
constexpr long long maxMaterials = 1000;

// What a model's file asks the readers to make.
struct Counts
{
    long long faces = 0;
    long long vertices = 0;
    long long texCoords = 0;
    long long meshes = 0;
    long long materials = 0;
};

// The counts of a 3DS file held in memory, found by walking its chunks without reading a value
// or making anything: every face, vertex and texture-coordinate list that either reader could
// reach is counted (so never fewer than they make). A damaged part is not walked further; the
// readers refuse it themselves.
Counts count3DS(const unsigned char* data, std::size_t size);

// The user's message for the first count beyond its bound, naming the model's file `path`;
// empty when the model is within all of them.
QString refusal(const QString& path, const Counts& counts);
// The user's message for a model file of `bytes` bytes beyond maxFileBytes; empty when within.
QString fileRefusal(const QString& path, long long bytes);
// The title of the box that shows a refusal.
QString refusalTitle();
} // namespace ModelLimits
