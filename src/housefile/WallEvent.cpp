/*
 * Frees a wall's event pair; a null pair is ignored.
 */
#include "housefile/WallEvent.h"

void WallEvent::release(WallEvent** pair)
{
    if (!pair)
        return;
    delete pair[0];
    delete pair[1];
    delete[] pair;
}
