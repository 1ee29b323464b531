#pragma once
#include <QByteArray>

namespace testhouses {

// A house file of `rows` rows of `perRow` walls of 3 m end to end (rows 5 m apart, so no
// rooms) and `pieces` pieces of furniture of the model model/3300001/3300001.3DS, fifty to a
// row between the walls, the view centre at the origin.
inline QByteArray largeHouse(int rows, int perRow, int pieces)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n";
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < perRow; ++i)
            body += "<Wall><startPoint x=\"" + QByteArray::number(300 * i) + "\" y=\"" + QByteArray::number(500 * r) +
                    "\"/><endPoint x=\"" + QByteArray::number(300 * i + 300) + "\" y=\"" +
                    QByteArray::number(500 * r) + "\"/><thickness>12</thickness></Wall>\n";
    }
    body += "<ViewCenter viewCenterX=\"0\" viewCenterY=\"0\"/>\n";
    for (int i = 0; i < pieces; ++i)
        body += "<Furniture><center x=\"" + QByteArray::number(150 + 300 * (i % 50)) + "\" y=\"40\" z=\"" +
                QByteArray::number(250 + 500 * (i / 50)) +
                "\"/><yAngle>0</yAngle><filePath>model/3300001/3300001.3DS</filePath></Furniture>\n";
    return body + "</TessalyProject>\n";
}

} // namespace testhouses
