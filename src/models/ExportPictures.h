#pragma once
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The texture pictures of one scene export: which file each material's texture names,
// the name it takes in the export's picture folder, and the copy.
//
// A texture text is a path (local 8-bit encoding, GB18030 for old names that are not
// UTF-8; '\' and '/' both separate folders) relative to the working folder, or a bare
// name below the working folder's "model/texture" folder. The picture keeps the file
// name of its texture text unless another picture of the export already took that name
// (compared without regard to letter case): then it becomes "stem_1.ext", "stem_2.ext"
// and so on, so that no picture overwrites another. Every texture text that leads to
// the same file gets the same name, and the file is copied once.
//
// A picture that cannot be found is reported and not copied; a picture that cannot be
// written into the folder is reported and makes the export fail.
class ExportPictures
{
public:
    // `folder` receives the copies; `reserved` are file names already used there.
    explicit ExportPictures(const QString& folder, const QStringList& reserved = QStringList());

    // The picture's file name in the folder (local 8-bit encoding); empty when the
    // texture text names no file at all (it ends in a separator).
    QByteArray fileName(const char* texture);
    // Copies the picture into the folder under fileName(texture), the first time only.
    // False when it could not be copied (reported in problems()).
    bool copy(const char* texture);

    // Texts of the pictures that could not be found or copied, in the order met.
    const QStringList& problems() const { return m_problems; }
    // Some picture could not be written into the folder.
    bool writeFailed() const { return m_writeFailed; }

    // The file a texture text leads to: the path as given (relative to the working
    // process's current folder), else the same name below "<g_currentDir>/model/texture";
    // in both places a file whose name differs only in letter case counts. Empty when
    // there is none.
    static QString findSource(const QString& texture);
    // The texture text as a path with '/' separators.
    static QString decodeTexture(const char* texture);

private:
    struct Entry
    {
        QString name;
        QString source;  // empty when missing
        bool copied = false;
        bool reported = false;
    };
    Entry& entryFor(const char* texture);
    void report(const QString& text);

    QString m_folder;
    QSet<QString> m_taken;  // lower-case names in use
    QHash<QString, Entry> m_entries;  // by source file (or texture text when missing)
    QHash<QByteArray, QString> m_keys;  // texture text -> entry key
    QStringList m_problems;
    bool m_writeFailed = false;
};
