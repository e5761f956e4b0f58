// The window's arguments: --config DIR read as the runner reads it, --station PLAN, --version
// from the build's version, --help, and the usage errors; and the window started on DIR.

#include "FormFixture.h"

#include "app/CommandLine.h"
#include "platform/Version.h"

#include <QComboBox>
#include <QDir>
#include <QRegularExpression>

#include <sstream>

namespace {

// A string_view need not end in a null character, so its length is passed along.
QString Version() {
    const std::string_view version = kestran::platform::Version();
    return QString::fromUtf8(version.data(), static_cast<qsizetype>(version.size()));
}

TEST(CommandLineTest, ArgumentsAreReadAsTheWindowsOwn) {
    const QString here = QDir::currentPath();
    struct Case {
        QStringList arguments;
        QString profileFolder;
        bool version;
        bool help;
        QString error;
        QString stationPlan = {};
    };
    const Case cases[] = {
        {{}, {}, false, false, {}},
        {{"--station", "plans/final.plan"}, {}, false, false, {}, here + "/plans/final.plan"},
        {{"--station=/line/a.plan", "--config", "/p"}, "/p", false, false, {}, "/line/a.plan"},
        {{"--station"}, {}, false, false, "--station needs a test plan"},
        {{"--station="}, {}, false, false, "--station needs a test plan"},
        {{"--config", "/bench/profiles"}, "/bench/profiles", false, false, {}},
        {{"--config=/bench/profiles"}, "/bench/profiles", false, false, {}},
        // relative to the folder the window was started in, cleaned
        {{"--config", "mine"}, here + "/mine", false, false, {}},
        {{"--config", "a/../mine/"}, here + "/mine", false, false, {}},
        {{"--config", "/one", "--config", "/two"}, "/two", false, false, {}},
        {{"--version"}, {}, true, false, {}},
        {{"--help"}, {}, false, true, {}},
        {{"-h", "--config", "/x"}, "/x", false, true, {}},
        {{"--config"}, {}, false, false, "--config needs a folder"},
        {{"--config="}, {}, false, false, "--config needs a folder"},
        {{"config"}, {}, false, false, "unknown argument 'config'"},
        {{"--cfg", "x", "--version"}, {}, true, false, "unknown argument '--cfg'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const WindowCommandLine line = ParseWindowCommandLine(c.arguments);
        EXPECT_EQ(line.profileFolder, c.profileFolder);
        EXPECT_EQ(line.version, c.version);
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(line.error, c.error);
        EXPECT_EQ(line.stationPlan, c.stationPlan);
    }
}

// What the program would do without a window: its exit status and the text for each stream. An
// empty status means that the window is to open.
struct Answer {
    std::optional<int> status;
    std::string out;
    std::string err;
};

// Parses and answers in one go, with string streams in place of the real ones, so that output sent
// to the wrong stream shows.
Answer AnswerFor(const QStringList &arguments, OtherArguments others) {
    std::ostringstream out;
    std::ostringstream err;
    Answer answer;
    answer.status = AnswerInsteadOfWindow(ParseWindowCommandLine(arguments), others, out, err);
    answer.out = out.str();
    answer.err = err.str();
    return answer;
}

TEST(CommandLineTest, VersionHelpAndErrorsAnswerInsteadOfTheWindow) {
    const std::string version = "kestran " + Version().toStdString() + "\n";
    struct Case {
        QStringList arguments;
        OtherArguments others;
        std::optional<int> status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--version"}, OtherArguments::Refuse, 0, version, ""},
        // before Qt has taken its options out, they are no error yet
        {{"-platform", "offscreen", "--version"}, OtherArguments::Ignore, 0, version, ""},
        {{"-platform", "offscreen"}, OtherArguments::Ignore, std::nullopt, "", ""},
        {{"--config", "/x"}, OtherArguments::Refuse, std::nullopt, "", ""},
        {{}, OtherArguments::Refuse, std::nullopt, "", ""},
        {{"--colour"},
         OtherArguments::Refuse,
         2,
         "",
         "kestran: unknown argument '--colour'\nTry 'kestran --help'.\n"},
        {{"--config"},
         OtherArguments::Refuse,
         2,
         "",
         "kestran: --config needs a folder\nTry 'kestran --help'.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Answer answer = AnswerFor(c.arguments, c.others);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.out, c.out);
        EXPECT_EQ(answer.err, c.err);
    }
    const Answer help = AnswerFor({"--help"}, OtherArguments::Refuse);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: kestran [--config DIR] [--station PLAN]\n"))
        << help.out;
    EXPECT_NE(help.out.find("  --config DIR  "), std::string::npos);
    EXPECT_NE(help.out.find("  --station PLAN  "), std::string::npos);
    EXPECT_NE(help.out.find("  --version  "), std::string::npos);
}

class WindowConfigTest : public FormFixture {
protected:
    // The arguments are parsed before the window is built, because start-up changes the current
    // folder and a relative --config must be resolved before that.
    TForm1 &OpenWith(const QStringList &arguments) {
        const WindowCommandLine line = ParseWindowCommandLine(arguments);
        EXPECT_EQ(line.error, QString());
        return Open(line.profileFolder);
    }
    // Writes below the base folder itself and not below config/, creating missing parents. The
    // single power 0dBm marks these profiles, so a test can tell them from a default ChipIni. A
    // failed assertion leaves only this helper, and the calling test goes on.
    void WriteProfileIn(const QString &folder, const std::string &name) {
        ASSERT_TRUE(QDir(base.path()).mkpath(folder));
        QFile file(QDir(base.path()).filePath(folder + "/" + QString::fromStdString(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(IniText(ChipIni{.powers = {"0dBm"}})));
    }
};

TEST_F(WindowConfigTest, ReadsTheFolderGivenInsteadOfConfig) {
    // This profile lies in the default config folder, and must not turn up in the list when
    // another folder is given.
    WriteProfile("beside.ini", ChipIni{});
    // Written in reverse name order, so the sorted list expected below cannot come from the order
    // of creation.
    WriteProfileIn("bench", "mine_b.ini");
    WriteProfileIn("bench", "mine_a.ini");

    TForm1 &f = OpenWith({"--config", QDir(base.path()).filePath("bench")});
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ListItems(*f.ComboBox7), (QStringList{"mine_a.ini", "mine_b.ini"}));
    EXPECT_EQ(ListItems(*f.ComboBox2), QStringList{"0dBm"});
    // The executable's folder is still made current, as start-up always does.
    EXPECT_EQ(QDir::current(), QDir(base.path()));
}

TEST_F(WindowConfigTest, ARelativeFolderIsTakenFromWhereTheWindowStarted) {
    WriteProfileIn("started/here/profiles", "mine.ini");
    // "profiles" now means started/here/profiles. Resolved only after start-up had made the base
    // folder current, it would point to a folder that does not exist.
    ASSERT_TRUE(QDir::setCurrent(QDir(base.path()).filePath("started/here")));
    TForm1 &f = OpenWith({"--config", "profiles"});
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ListItems(*f.ComboBox7), QStringList{"mine.ini"});
}

// A missing folder must not fall back to config/, where beside.ini would be found: the list stays
// empty and the one message appears.
TEST_F(WindowConfigTest, AFolderThatIsNotThereIsTheMissingFolderMessage) {
    WriteProfile("beside.ini", ChipIni{});
    TForm1 &f = OpenWith({"--config", QDir(base.path()).filePath("gone")});
    EXPECT_EQ(messages, QStringList{" Don't find config folder !Please Check Path!"});
    EXPECT_EQ(f.ComboBox7->count(), 0);
}

TEST_F(WindowConfigTest, WithoutConfigTheFolderBesideTheExecutableIsRead) {
    WriteProfile("beside.ini", ChipIni{});
    TForm1 &f = OpenWith({});
    EXPECT_EQ(ListItems(*f.ComboBox7), QStringList{"beside.ini"});
}

TEST_F(WindowConfigTest, TheCaptionShowsTheBuildsMajorAndMinorVersion) {
    // Accepts exactly three numbers and captures the first two, so a version of 2.1.0 would give
    // the caption KESTRAN_v2.1.
    const QRegularExpressionMatch version =
        QRegularExpression(QStringLiteral("^(\\d+\\.\\d+)\\.\\d+$")).match(Version());
    // Without a match captured(1) would be empty, and the caption check would fail with a
    // misleading message, so the test stops here.
    ASSERT_TRUE(version.hasMatch()) << Version().toStdString();
    // The caption needs no chip; the folder only has to exist.
    MakeEmptyConfigFolder();
    EXPECT_EQ(OpenWith({}).windowTitle(), "KESTRAN_v" + version.captured(1));
}

} // namespace
