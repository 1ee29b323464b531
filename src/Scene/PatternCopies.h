#pragma once
#include "Scene/SpliceShape.h"

#include <QList>

// Lays translated copies of a pattern unit over its W x H pattern image: the unit itself,
// then, breadth first, every neighbour by the translations of the kind's group that does not
// overlap the copies already laid, kept while its centre lies within the image grown by the
// unit's larger side. Each kept copy is then clipped to the image: its region corners become
// image coordinates (offset included) and the texture coordinates on a cut side become the
// kept fraction of the tile. A region wholly outside the image gets four (0, 0) corners.
class PatternCopies
{
public:
    static QList<SpliceShape> build(const SpliceShape& pattern);

    // The translations by which the kind repeats, from the copy's outline and corners
    // (empty for a kind outside the groups).
    static QList<CPlanPoint> translations(const SpliceShape& copy);
    // Clips one copy to the W x H image in place.
    static void clip(SpliceShape& copy, int imageWidth, int imageHeight);
};
