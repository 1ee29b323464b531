#pragma once
#include "platform/Seam.h"

// Room detection copies the walls and the rooms a slice at a time under the document lock
// (see RoomDetection::detectRooms). When installed, betweenSlices() is called on the detecting thread
// each time the lock has been given back between two slices of a copy, not holding it, so a
// test can show that the lock is free there and that a change made there is not overlooked.
// Nothing is installed in the program.
class RoomDetectionSlices : public InstalledSeam<RoomDetectionSlices>
{
public:
    virtual ~RoomDetectionSlices() = default;

    virtual void betweenSlices() = 0;

    static void notifyBetweenSlices()
    {
        if (RoomDetectionSlices* slices = current())
            slices->betweenSlices();
    }
};
