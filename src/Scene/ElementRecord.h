#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>

// Little-endian element file records (walls, openings, rooms, the ground slab,
// furniture): 32-bit integers and length-prefixed texts, read as hostile input.
//
// Texts are written as UTF-8; a stored text that is not valid UTF-8 (an older
// record) is read as Latin-1. Paths are stored relative to the working folder.
namespace ElementRecord {

// Texts and paths of 1024 bytes or more do not fit a record.
constexpr int maxTextBytes = 1023;

bool writeInt32(std::FILE* file, std::int32_t value);
bool readInt32(std::FILE* file, std::int32_t* value);
bool writeDouble(std::FILE* file, double value);
bool readDouble(std::FILE* file, double* value);

// The byte count (int32) followed by the bytes.
bool writeText(std::FILE* file, const QByteArray& bytes);
// Reads a byte count and that many bytes. False (nothing stored) for a count below 0 or
// above maxBytes, or when the file ends early.
bool readText(std::FILE* file, QByteArray* bytes, int maxBytes = maxTextBytes);

// UTF-8, or Latin-1 when the bytes are not valid UTF-8 (paths of older records).
QString decodeText(const QByteArray& bytes);
// UTF-8, or GB18030 when the bytes are not valid UTF-8 (names of older records).
QString decodeName(const QByteArray& bytes);

// The path as stored: without the working folder in front (the path whole when it
// does not lie below the working folder).
QByteArray storedPath(const QString& path);
// The stored text of a path, decoded, with '\' turned into '/'; the reader puts the
// folder in front of it. False for a text that could leave that folder (a ".."
// component) or that holds a NUL byte.
bool pathFromStored(const QByteArray& stored, QString* text);

} // namespace ElementRecord
