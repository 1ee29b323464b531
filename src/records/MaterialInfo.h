#pragma once

#include <QMetaType>
#include <QString>

// A catalogue product as the program knows it after its download, plus the quantities and
// tile-laying data the design attaches to it. Plain value type; copies are member-wise.
// Sizes are millimetres, areas square centimetres.
class MaterialInfo {
public:
    QString id;            // product number: folder name under "./model/", bills merge by it
    QString customcode;    // product code used by price queries
    QString name;
    QString categoryname;  // "家具", "门", "窗", "地板", "墙地砖", "墙纸", "木板", "踢脚线", "石膏线", ...
    QString filePath;      // downloaded model (3DS) or texture picture (JPG)
    QString brandname;
    QString spec;          // for tiles "length*width" in millimetres
    QString material;
    QString stylename;
    QString color;
    QString price;         // the catalogue's own price, as text
    QString memberPrice;   // from the partner shop
    QString unit;
    QString productUnit;   // from the partner shop
    double area = 0.0;     // covered area, square centimetres
    int count = 0;         // pieces
    double width = 0.0;
    double height = 0.0;
    double length = 0.0;
    int position = 0;      // 4: mounted on the ceiling
    double picphylen = 0.0;  // physical length covered by the texture picture
    double picphywid = 0.0;  // physical width covered by the texture picture
    int spliceType = 0;    // tile-laying pattern; -1 floor boards, 0 one product on the surface
};

Q_DECLARE_METATYPE(MaterialInfo)

// Category tests: exact, case-sensitive comparison of the whole text (no trimming).
// A product laid on a floor or wall surface: "地板", "墙地砖" or "墙纸".
bool isMaterialCategory(const QString& category);
bool isWindowCategory(const QString& category);     // "窗"
bool isDoorCategory(const QString& category);       // "门"
bool isFurnitureCategory(const QString& category);  // "家具"

// Path of the product description file beside a downloaded model or picture: separators become
// "/", the file name is lower-cased and ".3ds" and ".jpg" in it become ".json"; the folder part
// keeps its case. A path without a folder gets "/" and the changed name appended.
QString jsonPathFromModelPath(const QString& path);
