#pragma once
#include <QString>

// Puts a product's downloaded description and package into the model folder so that a failed
// or lying download never destroys the files already there.
//
// Downloads land in ".part" files beside the product folders ("<model>/.<number>.json.part",
// "<model>/.<number>.zip.part"), never inside the product folder, which a package update
// replaces as a whole. Each part is checked before it replaces anything:
//   - a description must read as a JSON object, as the product reader reads it; it then
//     replaces "<number>/<number>.json" with one rename;
//   - a package must unpack whole into a staging folder beside the product folder; the
//     staging folder then receives the package itself and the current description and is
//     swapped with the product folder in one step, so the folder holds either the old
//     package's files or the new one's, never a mixture.
// A part that fails its check is removed and the old files stay as they were.
class ProductFiles
{
public:
    ProductFiles(const QString& modelDir, const QString& id);

    QString folder() const;
    QString descriptionPath() const;
    QString packagePath() const;
    QString descriptionPart() const;
    QString packagePart() const;

    // Checks the downloaded description and puts it in place. Empty on success, else a
    // Chinese message. The part is gone afterwards either way.
    QString installDescription() const;
    // Checks the downloaded package by unpacking it and swaps the product folder for the new
    // one. Empty on success, else a Chinese message. The part is gone afterwards either way.
    QString installPackage() const;

    // True when the file reads as a JSON object.
    static bool isDescription(const QString& path);
    // Replaces `target` by `source` with one rename (an existing target included).
    static bool replaceFile(const QString& source, const QString& target);
    // Puts the folder `replacement` at `target` in one step, the old folder then sitting at
    // `replacement`'s name; a missing target is simply taken. False leaves both as they were.
    static bool swapFolder(const QString& replacement, const QString& target);

private:
    QString modelDir;
    QString id;
};
