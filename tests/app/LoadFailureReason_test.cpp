#include "app/LoadFailureReason.h"

#include "housefile/HouseLimits.h"
#include "housefile/HouseLoaderThread.h"

#include <gtest/gtest.h>

// What the failure box says for each reason the readers give.
TEST(LoadFailureReason, TheBoxGivesTheRealReasonInChinese)
{
    const QString memory = HouseLoaderThread::outOfMemoryMessage();
    const QString tooManyWalls = HouseLimits::refusal({HouseLimits::maxWalls + 1, 0, 0, 0});
    const QString tooLargeFile = HouseLimits::fileRefusal(HouseLimits::maxFileBytes + 1);
    const struct
    {
        const char* what;
        QString logged;
        QString shown;
    } cases[] = {
        // The readers' own messages for the person, whole.
        {"too many walls", tooManyWalls, tooManyWalls},
        {"too large a file", tooLargeFile, tooLargeFile},
        {"out of memory", memory, memory},
        // An exception's own words stay in the log.
        {"out of memory, with the exception", memory + QStringLiteral(" (std::bad_array_new_length)"), memory},
        // The readers' English words for the log become Chinese.
        {"cannot open", QStringLiteral("cannot open /x/y.xml"), QStringLiteral("文件不存在或无法打开。")},
        {"parse error", QStringLiteral("Error=XML_ERROR_PARSING_TEXT ErrorID=8 Line number=12"),
         QStringLiteral("文件不是完整的XML文档（第 12 行有误），可能已损坏或不完整。")},
        {"bad number", QStringLiteral("wall 3: x is not a number"), QStringLiteral("文件中的户型数据有误。")},
        {"nothing said", QString(), QStringLiteral("文件中的户型数据有误。")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loadFailureReason(c.logged).toStdString(), c.shown.toStdString()) << c.what;
    // The bounds' messages name the bound.
    EXPECT_TRUE(tooManyWalls.startsWith(QStringLiteral("房型过大：")));
    EXPECT_TRUE(tooLargeFile.startsWith(QStringLiteral("房型文件过大：")));
}
