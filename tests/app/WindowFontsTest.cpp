// The window's fonts are installed ones: the designed Tahoma where there is one, else a
// sans-serif family, never the platform's fallback for a name it cannot find (a serif under
// wine); the logs' a fixed-width one.

#include "FormFixture.h"

#include "app/widgets/WindowFonts.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

TEST(WindowFonts, AreInstalledFamiliesTheWindowAndItsLogsUse) {
    const QFont window = WindowFont(16);
    const QFont fixed = FixedWidthFont(14);
    for (const QFont &font : {window, fixed}) {
        SCOPED_TRACE(font.family().toStdString());
        EXPECT_TRUE(QFontDatabase::hasFamily(font.family()));
        EXPECT_EQ(QFontInfo(font).family(), font.family()); // what is drawn is what was chosen
    }
    EXPECT_EQ(window.pixelSize(), 16);
    EXPECT_EQ(fixed.pixelSize(), 14);
    EXPECT_TRUE(QFontInfo(fixed).fixedPitch());
    EXPECT_EQ(QFontDatabase::hasFamily("Tahoma"), window.family() == "Tahoma");
}

class WindowFontsOfTheForm : public FormFixture {};

TEST_F(WindowFontsOfTheForm, AreTheOnesTheWindowIsBuiltWith) {
    TForm1 &f = Open();
    EXPECT_EQ(f.font().family(), WindowFont(16).family());
    EXPECT_EQ(f.Memo1->font().family(), FixedWidthFont(14).family());
}

} // namespace
