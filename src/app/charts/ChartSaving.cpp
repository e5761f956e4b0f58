/*
 * Saves a chart as a picture or as a table from its context menu. A chosen action asks for a path
 * through ChooseFile, then SaveChartPng or SaveCsv makes the content and hands it to the campaign
 * writers, whose WriteError becomes a message to the operator. The dialog, the messages and the
 * description of the chart all come in through SaveHooks, so the code here opens no window itself.
 * The folder in the hooks is shared state: copies of the hooks point to the same string, and an
 * answered dialog changes it for them all.
 */
#include "app/charts/ChartSaving.h"

#include "campaign/ResultFile.h"
#include "platform/Version.h"

#include <qcustomplot.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

namespace kestran::app {

namespace campaign = kestran::campaign;

namespace {

// Goes through UTF-16, so letters outside the system code page survive in the file name.
std::filesystem::path FilePath(const QString &path) {
    return std::filesystem::path(path.toStdU16String());
}

void TellNotSaved(const SaveHooks &hooks, const QString &what, const std::exception &error) {
    hooks.showMessage(
        QStringLiteral("%1 was not saved: %2").arg(what, QString::fromLocal8Bit(error.what())));
}

// Twice the screen's pixels: sharp when printed or put in a report.
constexpr double kPictureScale = 2;
// In screen pixels, before scaling: the font is set to 12 * 2 = 24 pixels in the picture.
constexpr int kCaptionPixels = 12;

// The chart drawn afresh at its size, whatever the screen last showed of it, with `caption`
// in a band below, on as many lines as it takes.
QImage Picture(QCustomPlot &chart, const QString &caption) {
    // A chart of 800 x 500 gives an image of 1600 x 1000; everything measured below is in these
    // doubled pixels.
    const QImage plot = chart.toPixmap(chart.width(), chart.height(), kPictureScale).toImage();
    if (caption.isEmpty())
        return plot;
    QFont font = chart.font();
    font.setPixelSize(static_cast<int>(kCaptionPixels * kPictureScale));
    const QFontMetrics metrics(font);
    const int margin = static_cast<int>(6 * kPictureScale);
    const QStringList lines = WrappedCaption(caption, metrics, plot.width() - 2 * margin);
    // Half a line's height is spare, a quarter above the text and a quarter below. With a height
    // of 28 and two lines, the band is 56 + 14 = 70 and the text starts 7 below the plot.
    const int band = metrics.height() * static_cast<int>(lines.size()) + metrics.height() / 2;
    QImage picture(plot.width(), plot.height() + band, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the band must be filled before text goes on it.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, plot);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int top = plot.height() + metrics.height() / 4;
    for (const QString &line : lines) {
        painter.drawText(QRect(margin, top, plot.width() - 2 * margin, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        top += metrics.height();
    }
    return picture;
}

// Asks where to save `kind` as `extension`, in the folder saved into last; remembers the
// folder of the answer. Empty when the operator cancels.
QString ChooseFile(const SaveHooks &hooks, const QString &caption, const QString &kind,
                   const QString &extension, const QString &filter) {
    // The name is only a suggestion; without a remembered folder it is passed bare, and where the
    // dialog opens is left to chooseFile.
    QString name = (hooks.context ? SuggestedName(kind, hooks.context()) : kind) + extension;
    if (!hooks.folder->isEmpty())
        name = *hooks.folder + QLatin1Char('/') + name;
    const QString path = hooks.chooseFile(caption, name, filter);
    // A cancelled dialog leaves the remembered folder as it was.
    if (!path.isEmpty())
        *hooks.folder = QFileInfo(path).absolutePath();
    return path;
}

} // namespace

// Each run of characters outside the listed ones becomes a single dash: "KR 2401 (b).ini" gives
// "KR-2401-b-". Only the last extension is cut, so "kr2401.v2.ini" keeps its ".v2". `kind` goes in
// unchanged, so callers must pass one that is fit for a file name.
QString SuggestedName(const QString &kind, const SaveContext &context) {
    QString profile = QFileInfo(context.profile).completeBaseName();
    profile.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]+")), QStringLiteral("-"));
    if (profile.isEmpty())
        profile = QStringLiteral("kestran");
    return profile + QLatin1Char('_') + kind + QLatin1Char('_') +
           context.when.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
}

// An empty profile or setting is left out as a whole, so that no two separators stand side by
// side.
QString CaptionLine(const SaveContext &context) {
    QStringList parts;
    if (!context.profile.isEmpty())
        parts << context.profile;
    if (!context.setting.isEmpty())
        parts << context.setting;
    parts << context.when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
          << QStringLiteral("Kestran ") + QString::fromUtf8(kestran::platform::Version().data(),
                                                            kestran::platform::Version().size())
          << context.adapter;
    return parts.join(kCaptionSeparator);
}

// Works in two passes: the first cuts the caption into pieces that fit a line, the second fills
// lines with them greedily. Where a line breaks, the glue between the two pieces is dropped.
QStringList WrappedCaption(const QString &caption, const QFontMetrics &metrics, int width) {
    // Broken between its parts where it can, so that a part stays whole on its line; a part
    // wider than the picture between its words, and a word as wide between its letters.
    const auto fits = [&](const QString &text) { return metrics.horizontalAdvance(text) <= width; };
    struct Piece {
        QString text;
        QString glue; // what joins it to the piece before it on one line
    };
    std::vector<Piece> pieces;
    for (const QString &part : caption.split(kCaptionSeparator)) {
        QString glue = kCaptionSeparator;
        // The first piece of a part carries the separator, the first piece of each later word a
        // space, and the rest of a split word nothing. If four letters fit, a later word "abcdef"
        // becomes "abcd" with a space before it and "ef" with no glue, so its letters could join
        // again without a gap.
        for (const QString &word : fits(part) ? QStringList{part} : part.split(QLatin1Char(' '))) {
            QString chunk;
            for (const QChar letter : word) {
                // The test for an empty chunk lets a single letter wider than the line through;
                // without it an empty piece would be stored ahead of that letter.
                if (!chunk.isEmpty() && !fits(chunk + letter)) {
                    pieces.push_back({chunk, std::exchange(glue, QString())});
                    chunk.clear();
                }
                chunk += letter;
            }
            pieces.push_back({chunk, std::exchange(glue, QStringLiteral(" "))});
        }
    }
    QStringList lines;
    QString line;
    for (const Piece &piece : pieces) {
        // An empty line takes its piece whatever the width, so no blank line is put out before an
        // overwide one.
        if (!line.isEmpty() && !fits(line + piece.glue + piece.text)) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : piece.glue) + piece.text;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// Qt can name a Documents folder that does not exist, hence the check on disk.
QString DefaultSaveFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

bool SaveChartPng(QCustomPlot &chart, const QString &path, const SaveHooks &hooks) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The picture is encoded in memory, so the file is touched only by the writer below. The
    // context is asked again here, after the dialog, so the caption's time can be later than the
    // one in the suggested name.
    Picture(chart, hooks.context ? CaptionLine(hooks.context()) : QString()).save(&buffer, "PNG");
    try {
        // The size is passed along because PNG data contains zero bytes.
        campaign::WriteTextFile(FilePath(path), std::string_view(png.constData(), png.size()));
    } catch (const campaign::WriteError &error) {
        TellNotSaved(hooks, QStringLiteral("The chart"), error);
        return false;
    }
    return true;
}

bool SaveCsv(const CsvTable &table, const QString &path, const SaveHooks &hooks) {
    try {
        campaign::WriteCsv(FilePath(path), table.header, table.rows);
    } catch (const campaign::WriteError &error) {
        TellNotSaved(hooks, QStringLiteral("The data"), error);
        return false;
    }
    return true;
}

void AddSaveActions(QCustomPlot &chart, const QString &kind, SaveHooks hooks,
                    std::function<CsvTable()> table) {
    // With this policy Qt builds the menu from the widget's own actions, so adding them at the end
    // is all the menu needs.
    chart.setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *png = new QAction(kSavePngText, &chart);
    // The chart is both parent of the action and context of the connection, so the captured
    // reference is not used after the chart is gone.
    QObject::connect(png, &QAction::triggered, &chart, [&chart, kind, hooks] {
        const QString path =
            ChooseFile(hooks, QStringLiteral("Save chart as PNG"), kind, QStringLiteral(".png"),
                       QStringLiteral("PNG pictures (*.png)"));
        if (!path.isEmpty())
            SaveChartPng(chart, path, hooks);
    });
    auto *csv = new QAction(kSaveCsvText, &chart);
    QObject::connect(csv, &QAction::triggered, &chart, [kind, hooks, table] {
        const QString path =
            ChooseFile(hooks, QStringLiteral("Save data as CSV"), kind, QStringLiteral(".csv"),
                       QStringLiteral("CSV tables (*.csv)"));
        // The table is taken only after the dialog is answered, so rows that arrive while it is
        // open are included.
        if (!path.isEmpty())
            SaveCsv(table(), path, hooks);
    });
    chart.addActions({png, csv});
}

} // namespace kestran::app
