#pragma once
#include <QString>

struct ZipUnpackResult;

// The model folder: one folder per catalogue product number under "./model/", holding the
// product's description (number + ".json"), its package as downloaded (number + ".zip") and
// the package's unpacked files, among them the main file (number + ".3DS" for furniture,
// doors and windows, number + ".jpg" for floor boards, tiles and wallpaper), and the tile
// list "title.txt".
//
// Product and template numbers come from drags and from the network, so they are checked
// (digits only) before any of them becomes part of a path.
class ModelFolder
{
public:
    // The kind of a product by its category text, with its main file's extension and the
    // package query key.
    struct Kind
    {
        QString word;        // "家具", "门", "窗", "地板", "墙地砖" or "墙纸"
        QString extension;   // ".3DS" or ".jpg"
        QString query;       // "&ext=3ds" or "&ext=jpg"
    };

    static QString defaultModelDir() { return QStringLiteral("./model/"); }
    static QString defaultHouseTmplDir() { return QStringLiteral("./HouseTmpl/"); }

    // The first test on the category that holds decides (containment, case-sensitive):
    // "家具"; "门" without "窗"; "窗"; "地板"; "墙地砖"; "墙纸"; anything else is furniture.
    static Kind kindOf(const QString& category);

    // 1 to 18 ASCII digits.
    static bool isProductNumber(const QString& id);
    // A folder name the synchronisation takes for a product: a non-zero 32-bit integer.
    static bool isProductFolderName(const QString& name);

    // `dir` with exactly one trailing "/".
    static QString withSlash(const QString& dir);

    // Appends "path length width\n" (whole millimetres, the fractional part cut off) to the
    // tile list `listPath`. False when the file cannot be opened or the path holds a blank.
    static bool appendTileLine(const QString& listPath, const QString& picturePath, double length, double width);

    // Unpacks `zipPath` into `folder` without leaving a half-unpacked folder behind: the
    // entries go to a staging folder beside `folder` first and are moved into place only when
    // every entry came out whole. A refused or damaged package leaves nothing: `folder` is made
    // only then (one that existed stays as it was). Returns an empty text on success, else a
    // Chinese message.
    static QString installPackage(const QString& zipPath, const QString& folder, const QString& suffix = QString(),
                                  QString* foundName = nullptr);

    // The message for a package refused for its size (see the package limits in ZipExtract.h).
    static QString tooLargeMessage() { return QStringLiteral("文件包解压后过大，已拒绝"); }
    // The message for a package refused for its count of entries.
    static QString tooManyEntriesMessage();
    // The message for a package from which no file could be unpacked.
    static QString nothingUsableMessage() { return QStringLiteral("文件包中没有可用的文件，已拒绝"); }
    // The message for a package that did not unpack: refused for a limit or for holding
    // nothing usable, or damaged.
    static QString unpackFailureMessage(const ZipUnpackResult& result);

    // Removes a folder with everything below it, or a file. True when nothing is left.
    static bool removeEntry(const QString& path);
};
