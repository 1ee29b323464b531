/*
 * Checks that NameFilter::firstSuffix() reads only the first pattern, in parentheses or bare, and
 * gives an empty string when it names no suffix.
 */
#include "platform/NameFilter.h"

#include <gtest/gtest.h>

TEST(NameFilter, TheFirstPatternsSuffixIsTheOneASaveDialogAdds)
{
    // "Makefile *.mk" gives nothing because later patterns are not tried; "*.tar.gz" keeps both
    // parts, but a wildcard after the dot rules the suffix out.
    const struct
    {
        const char* filter;
        const char* suffix;
    } cases[] = {
        {"obj File (*.obj *.OBJ);; 3ds File (*.3ds *.3DS)", "obj"},
        {"OBJ模型(*.obj *.OBJ);;3DS模型(*.3ds *.3DS)", "obj"},
        {" 3ds File (*.3ds *.3DS)", "3ds"},
        {"BMP files (*.bmp *.BMP)", "bmp"},
        {"图片户型图(*.jpg *.png *.bmp)", "jpg"},
        {"*.xml *.XML", "xml"},
        {"Archives (*.tar.gz)", "tar.gz"},
        // Patterns that name no suffix.
        {"All files (*)", ""},
        {"Any (*.*)", ""},
        {"Parts (*.tar.*)", ""},
        {"Make (Makefile *.mk)", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameFilter::firstSuffix(QString::fromUtf8(c.filter)), QString::fromUtf8(c.suffix)) << c.filter;
}
