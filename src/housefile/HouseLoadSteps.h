#pragma once
#include "platform/Seam.h"

#include <atomic>

// Points in the run of a house loader thread where a test may hold the load, so that what must
// hold while a load is under way (the view paints, the busy dialog closes, the GUI thread reads
// the document) is shown with the load standing still there, whatever the machine's speed.
// Nothing is installed in the program: the loaders pass the points without a pause.
//
//     HeldHouseLoad hold({HouseLoadStep::WallsBuilt});    // installs itself
//     ... start the load; hold.waitUntilHeld(HouseLoadStep::WallsBuilt, budget) ...
//     hold.release(HouseLoadStep::WallsBuilt);
enum class HouseLoadStep
{
    // The wall loader has put every wall (with its openings) into the house; rooms are next.
    WallsBuilt,
    // The furniture loader has read its records and puts no piece in before it goes on.
    FurnitureBegins,
};

class HouseLoadSteps : public InstalledSeam<HouseLoadSteps>
{
public:
    virtual ~HouseLoadSteps() = default;

    // On the loader's thread, at step, holding no lock. Returns when the load may go on; an
    // implementation that waits returns at once when stop is set (the owner awaits the thread).
    virtual void reached(HouseLoadStep step, const std::atomic<bool>& stop) = 0;
    // A loader's stop request was set (any thread): loads waiting at a step should go on.
    virtual void stopRequested() = 0;

    // Both only when one is installed.
    static void reach(HouseLoadStep step, const std::atomic<bool>& stop)
    {
        if (HouseLoadSteps* steps = current())
            steps->reached(step, stop);
    }
    static void notifyStop()
    {
        if (HouseLoadSteps* steps = current())
            steps->stopRequested();
    }
};
