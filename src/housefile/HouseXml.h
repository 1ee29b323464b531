#pragma once

#include "housefile/HouseLimits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

// Text, number and document helpers of the house file.
//
// Numbers are formatted here, never by tinyxml2 (which prints doubles with 17 digits) and
// never through the C locale (a decimal comma must not reach a file):
//   - int: decimal;
//   - double and float: the shortest text that reads back as exactly the same value (a saved
//     design reopens where it was, and saving it again writes the same bytes); whole numbers
//     in plain digits; a value that is not finite is written as 0. Texts of other writers
//     ("%g" with six digits, 17 digits, exponents) all read.
// Reading is strict: blanks around a number are allowed, anything else that is not a
// decimal number (an int where an int belongs) is malformed. An empty text reads as 0.
//
// Documents are UTF-8. Older files wrote the system's code page: each text and attribute value
// that is not valid UTF-8 is read as GB18030 (and logged), every valid one as UTF-8, so a stray
// byte in one value never changes how the others read. In an old file (values that are not
// UTF-8 and no UTF-8 Chinese anywhere) a value whose UTF-8 reading is only two-byte characters
// beyond Latin-1 is GB18030 that happens to be valid UTF-8 ("墙纸") and is read as such.
class HouseXml
{
public:
    // ---- Formatting ----
    static QByteArray formatInt(long long value);
    static QByteArray formatDouble(double value);
    // For values the program holds as float (a piece's placement): shorter text, read back
    // through a double to the same float.
    static QByteArray formatFloat(float value);

    // ---- Parsing ----
    // A finite decimal number, blanks around it allowed; an empty or blank text gives 0.
    // False for anything else (then *out is untouched).
    static bool parseDouble(const char* text, double* out);
    // A decimal integer within the int range, blanks around it allowed. False for an empty
    // text, a fraction, an overflow or anything else (then *out is untouched).
    static bool parseInt(const char* text, int* out);

    // ---- Text ----
    // The text of a child element or attribute value as a QString (UTF-8); empty for null.
    static QString text(const char* utf8);
    // Every '\\' turned into '/'.
    static QString normalisePath(QString path);

    // ---- Documents ----
    // The declaration the house file begins with.
    static const char* declarationText();
    // Decodes a whole text: valid UTF-8 is kept, anything else is read as GB18030 and
    // re-encoded as UTF-8. (Documents are decided value by value instead.)
    static QByteArray toUtf8(const QByteArray& bytes);
    // Reads the file at path (by its bytes on disk: platform/NativePath.h) and parses it into
    // doc. False with *error set when the file is missing, unreadable, larger than
    // maxFileBytes (the user's message of HouseLimits::fileRefusal) or not well-formed XML;
    // *error is then tinyxml2's description or ours.
    static bool loadDocument(const QString& path, tinyxml2::XMLDocument& doc, QString* error);
    // The bytes of the file at path, as loadDocument reads them (the same refusals), unparsed.
    static bool readFile(const QString& path, QByteArray* bytes, QString* error);
    // Parses bytes of a house file; values that are not valid UTF-8 are read as GB18030.
    static bool parseDocument(const QByteArray& bytes, tinyxml2::XMLDocument& doc, QString* error);
    // Prints doc with tinyxml2's layout and writes it to path. False when the file cannot be
    // written.
    static bool saveDocument(const tinyxml2::XMLDocument& doc, const QString& path);
    // The document as tinyxml2 prints it.
    static QByteArray printDocument(const tinyxml2::XMLDocument& doc);

    // House files larger than this are refused (housefile/HouseLimits.h).
    static constexpr long long maxFileBytes = HouseLimits::maxFileBytes;
};

// Starts a new house document: parses the declaration into the empty document and appends
// the root element "TessalyProject" with its two schema attributes. Returns the root.
tinyxml2::XMLElement* initHouseDocument(tinyxml2::XMLDocument* doc);
