/*
 * Finds the model and material files that a house file names but the disk lacks, and words the
 * question put to the user about them. scan() and scanBytes() differ only in where the document
 * comes from; both pass its root to scanRoot(). That checks the limits, gathers missing paths
 * through one MissingList and then derives product numbers from the finished list. promptText()
 * needs only that list.
 */
#include "housefile/HousePrescan.h"

#include "housefile/HouseLimits.h"
#include "housefile/HouseXml.h"
#include "platform/NativePath.h"

#include <QObject>

#include <tinyxml2.h>

using tinyxml2::XMLElement;

namespace {

// Appends to a list owned by the caller, which must outlive this object. Only missing paths are
// remembered, so a path that exists is looked up on disk again at each mention.
class MissingList
{
public:
    explicit MissingList(QStringList* out) : m_out(out) {}

    void consider(QString path)
    {
        // Slashes are unified before the duplicate test, so "a\b.3ds" and "a/b.3ds" count as one
        // path.
        path = HouseXml::normalisePath(path);
        if (path.isEmpty() || m_out->contains(path))
            return;
        // By the bytes on disk: a GB18030 name read from an old file is found too.
        if (!NativePath::exists(path))
            m_out->append(path);
    }

    // Paths separated by ","; empty parts skipped.
    void considerList(const QString& list)
    {
        for (const QString& p : list.split(QLatin1Char(',')))
            consider(p);
    }

    void considerFilePathOf(const XMLElement* e)
    {
        // A filePath element without text gives an empty string, which consider() skips.
        if (const XMLElement* path = e->FirstChildElement("filePath"))
            consider(HouseXml::text(path->GetText()));
    }

private:
    QStringList* m_out;
};

} // namespace

HousePrescan HousePrescan::scan(const QString& path)
{
    tinyxml2::XMLDocument doc;
    HousePrescan result;
    if (!HouseXml::loadDocument(path, doc, &result.error))
        return result;
    return scanRoot(doc.RootElement());
}

HousePrescan HousePrescan::scanBytes(const QByteArray& bytes)
{
    tinyxml2::XMLDocument doc;
    HousePrescan result;
    if (!HouseXml::parseDocument(bytes, doc, &result.error))
        return result;
    return scanRoot(doc.RootElement());
}

HousePrescan HousePrescan::scanRoot(const XMLElement* root)
{
    HousePrescan result;
    if (!root) {
        result.error = QStringLiteral("the document has no root element");
        return result;
    }
    // A house beyond the bounds is refused before its contents are looked at.
    result.error = HouseLimits::refusal(HouseLimits::count(root));
    if (!result.error.isEmpty())
        return result;
    // Set only after the limits have passed: a well-formed but oversized house comes back with
    // parsed false and the refusal in error.
    result.parsed = true;
    MissingList missing(&result.missingFiles);
    for (const XMLElement* wall = root->FirstChildElement("Wall"); wall; wall = wall->NextSiblingElement("Wall")) {
        if (const XMLElement* material = wall->FirstChildElement("WallMaterial")) {
            const QString sides = HouseXml::text(material->Attribute("matPath"));
            // "a.jpg,b.jpg;c.jpg" yields three paths, a.jpg and b.jpg from the first side and
            // c.jpg from the second. A missing attribute gives one empty part, which is skipped.
            for (const QString& side : sides.split(QLatin1Char(';')))
                missing.considerList(side);
        }
        for (const XMLElement* child = wall->FirstChildElement(); child; child = child->NextSiblingElement()) {
            const QString name = QString::fromUtf8(child->Name()).trimmed();
            if (name == QLatin1String("WallWindow") || name == QLatin1String("WallDoor"))
                missing.considerFilePathOf(child);
        }
    }
    for (const XMLElement* piece = root->FirstChildElement("Furniture"); piece;
         piece = piece->NextSiblingElement("Furniture"))
        missing.considerFilePathOf(piece);
    for (const XMLElement* room = root->FirstChildElement("Room"); room; room = room->NextSiblingElement("Room")) {
        // Blanks are trimmed around the whole value only; one after a comma stays part of its
        // path.
        if (const XMLElement* floor = room->FirstChildElement("Floor"))
            missing.considerList(HouseXml::text(floor->Attribute("matPath")).trimmed());
    }
    // The two lists do not match by index, as paths without a number are passed over. Paths in
    // different folders can also give the same number twice.
    for (const QString& path : result.missingFiles) {
        const QString id = productIdOf(path);
        if (!id.isEmpty())
            result.productIds.append(id);
    }
    return result;
}

QString HousePrescan::promptText() const
{
    QString text;
    // Ten paths are listed without the note; with eleven the first ten appear and the note
    // follows.
    if (missingFiles.size() <= shownPaths) {
        text = missingFiles.join(QLatin1Char('\n'));
    } else {
        for (int i = 0; i < shownPaths; ++i)
            text += missingFiles[i] + QLatin1Char('\n');
        text += QObject::tr("注:由于缺失模型太多,部分缺失模型未显示 \n");
    }
    text += QObject::tr("\n 是否下载以上缺失模型:\n 选择'是'将下载缺失模型后继续加载户型;\n"
                        " 选择'否'将忽略缺失模型并继续加载户型.\n 选择'取消'将不加载户型.");
    return text;
}

QString HousePrescan::productIdOf(const QString& path)
{
    QString name = HouseXml::normalisePath(path);
    // With no slash, lastIndexOf() gives -1 and the whole name is kept. "models\1024.max.3ds"
    // becomes "1024.max.3ds" here and "1024" after the cut at the first dot; "chair7.3ds" becomes
    // "chair7" and is rejected at its first letter.
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = int(name.indexOf(QLatin1Char('.')));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return QString();
    for (const QChar c : name) {
        // The explicit range admits ASCII digits only; QChar::isDigit() would also accept those of
        // other scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    }
    return name;
}
