// The picker's collision scans over drawing lists of growing size: a move tested against
// every listed piece (collideWithScene) and a turn tested where the piece stands
// (collidesWithAnyObject). Pieces stand on a grid 200 apart, so most pairs are screened out
// by the sphere test and a few reach the footprint polygons.
#include "picking/Collision.h"
#include "Scene/DocumentLock.h"
#include "Scene/HomeObject.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class Block : public CHomeObject
{
public:
    Block(float x, float z)
    {
        setCategory(CategoryFurniture);
        setKind(KindFurniture);
        for (float px : {-50.0f, 50.0f})
            for (float py : {-50.0f, 50.0f})
                for (float pz : {-50.0f, 50.0f})
                    vertices.insert(vertices.end(), {px, py, pz});
        setPosition(x, 50, z);
        ensureBoundingBox();
    }
};

// n pieces in a square grid, listed in the program's drawing list while it lives.
class Room
{
public:
    explicit Room(int n)
    {
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
        for (int i = 0; i < n; ++i) {
            m_blocks.push_back(std::make_unique<Block>(200.0f * static_cast<float>(i % side),
                                                       200.0f * static_cast<float>(i / side)));
            g_sceneMan->addObject(m_blocks.back().get());
        }
    }
    ~Room()
    {
        DocumentLock lock;
        g_sceneMan->objectListRef().clear();
    }
    CHomeObject* first() const { return m_blocks.front().get(); }

private:
    std::vector<std::unique_ptr<Block>> m_blocks;
};

void MoveAgainstScene(benchmark::State& state)
{
    Room room(static_cast<int>(state.range(0)));
    CHomeObject* mover = room.first();
    const VECTOR3D move(120, 0, 0);  // into its neighbour
    for (auto _ : state) {
        VECTOR3D push;
        benchmark::DoNotOptimize(collideWithScene(mover, move, push));
        benchmark::DoNotOptimize(push);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(MoveAgainstScene)->Arg(10)->Arg(100)->Arg(1000);

void TurnAgainstScene(benchmark::State& state)
{
    Room room(static_cast<int>(state.range(0)));
    CHomeObject* turned = room.first();
    turned->setRotation(0, 30, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(collidesWithAnyObject(turned));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TurnAgainstScene)->Arg(10)->Arg(100)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
