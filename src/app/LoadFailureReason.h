#pragma once
#include <QString>

// The reason a house file could not be opened, told to the person in Chinese. The readers
// describe a failure in English for the log (tinyxml2's own text, or ours); the box shows
// the kind of failure and, for a parse error, the line it was found on. The readers' own
// Chinese messages (the house or its file beyond the bounds, memory running out) are shown
// as they are.
QString loadFailureReason(const QString& loggedReason);
