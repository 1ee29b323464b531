#pragma once
#include <QByteArray>
#include <QString>

// Text files are UTF-8; older ones that are not valid UTF-8 were written in the Chinese code
// page and are read as GB18030 (Latin-1 if that codec is missing).
QString decodeUtf8OrGb18030(const QByteArray& bytes);
