#include "FormFixture.h"

#include <QLabel>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

class StatusBar : public FormFixture {
protected:
    QStringList PermanentTexts() const {
        QStringList texts;
        for (const QLabel *label : form->statusBar()->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                texts << label->text();
        return texts;
    }
};

TEST_F(StatusBar, ShowsTheBackendAndHowManyProfilesTheFolderGave) {
    struct Case {
        int files; // -1: no profile folder
        QString count;
    } cases[] = {{-1, "No profile folder"}, {0, "0 profiles"}, {1, "1 profile"}, {3, "3 profiles"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.files);
        if (c.files == 0)
            MakeEmptyConfigFolder();
        for (int n = 0; n < c.files; ++n)
            WriteProfile("chip" + std::to_string(n) + ".ini", ChipIni{});
        Open();
        EXPECT_EQ(PermanentTexts(), (QStringList{"Adapter: simulated bench", c.count}));
    }
}

} // namespace
