#pragma once
// The charts' context menu: the chart as a PNG picture and its data as a CSV table, each to a
// file the operator chooses, written whole or reported as not written.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCustomPlot;
class QFontMetrics;

namespace kestran::app {

struct CsvTable {
    std::string header;
    std::vector<std::string> rows;
};

// What a saved chart is about: the line under a saved picture and the files' suggested names.
struct SaveContext {
    QString profile; // the profile's file name; empty without one
    QString setting; // what the boards were set to, as the page says it
    QString adapter; // as the status bar names it
    QDateTime when;
};

struct SaveHooks {
    // Asks where to write: the caption, a suggested path and a name filter. An empty answer
    // cancels.
    std::function<QString(const QString &, const QString &, const QString &)> chooseFile;
    // Tells the operator a file was not written, and why.
    std::function<void(const QString &)> showMessage;
    // What is saved; none: pictures without a caption, names without profile or date.
    std::function<SaveContext()> context;
    // The folder last saved into, where the next dialog opens; the window's charts share it.
    std::shared_ptr<QString> folder = std::make_shared<QString>();
};

// "kr2401_per-cycles_2026-12-14_231502": the profile's name without its extension ("kestran"
// without one), the kind of data and when, in characters every file system takes.
QString SuggestedName(const QString &kind, const SaveContext &context);
// "kr2401.ini · Boards: 2480 MHz, 7dbm, BLE_2M · 2026-12-14 23:15 · Kestran 1.7.0 · Adapter:
// simulated bench".
QString CaptionLine(const SaveContext &context);
inline const QString kCaptionSeparator = QStringLiteral(" \u00b7 ");
// `caption` in lines no wider than `width` pixels of `metrics`, broken between its parts where
// it can; nothing of it is left out.
QStringList WrappedCaption(const QString &caption, const QFontMetrics &metrics, int width);

inline const QString kSavePngText = QStringLiteral("Save chart as PNG...");
inline const QString kSaveCsvText = QStringLiteral("Save data as CSV...");

// Puts kSavePngText and kSaveCsvText on `chart`'s context menu; `table` gives the data as the
// chart shows it when the operator saves. `kind` goes into the suggested names.
void AddSaveActions(QCustomPlot &chart, const QString &kind, SaveHooks hooks,
                    std::function<CsvTable()> table);

// Where the first save dialog opens: the Documents folder, or the home folder without one.
QString DefaultSaveFolder();

// Each writes `path` whole; false when it could not, after telling the operator. The picture
// is drawn at twice the chart's size, with CaptionLine below it when the hooks give a context.
bool SaveChartPng(QCustomPlot &chart, const QString &path, const SaveHooks &hooks);
bool SaveCsv(const CsvTable &table, const QString &path, const SaveHooks &hooks);

} // namespace kestran::app
