#pragma once
#include <QString>

// The reason a house file could not be opened, told to the person in Chinese. The readers
// describe a failure in English for the log (tinyxml2's own text, or ours); the box shows
// the kind of failure and, for a parse error, the line it was found on.
QString loadFailureReason(const QString& loggedReason);
