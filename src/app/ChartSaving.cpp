/*
 * Adds two save actions to a chart and carries them out. Each action asks for a path through the
 * hooks, then hands it to SaveChartPng or SaveCsv, which can also be called directly. Both pass
 * finished content to the campaign writers and turn a WriteError into a message and a false
 * result; other exceptions pass through to the caller.
 */
#include "app/ChartSaving.h"

#include "campaign/ResultFile.h"

#include <qcustomplot.h>

#include <QAction>
#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <string_view>

namespace campaign = kestran::campaign;

namespace {

// Goes through UTF-16 so that characters outside the local 8-bit code page survive in the path.
std::filesystem::path FilePath(const QString &path) {
    return std::filesystem::path(path.toStdU16String());
}

void TellNotSaved(const SaveHooks &hooks, const QString &what, const std::exception &error) {
    hooks.showMessage(
        QStringLiteral("%1 was not saved: %2").arg(what, QString::fromLocal8Bit(error.what())));
}

} // namespace

// The picture is encoded in memory first, so the file is written in one call and shares the CSV's
// error handling.
bool SaveChartPng(QCustomPlot &chart, const QString &path, const SaveHooks &hooks) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Drawn afresh at the chart's size, whatever the screen last showed of it.
    chart.toPixmap(chart.width(), chart.height()).toImage().save(&buffer, "PNG");
    try {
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

void AddSaveActions(QCustomPlot &chart, const QString &baseName, SaveHooks hooks,
                    std::function<CsvTable()> table) {
    chart.setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *png = new QAction(kSavePngText, &chart);
    // The chart is the connection's context object: the connection ends with the chart, so the
    // captured reference cannot outlive it. The hooks are copied, since the caller's are gone by
    // the time of a click.
    QObject::connect(png, &QAction::triggered, &chart, [&chart, baseName, hooks] {
        const QString path =
            hooks.chooseFile(QStringLiteral("Save chart as PNG"), baseName + QStringLiteral(".png"),
                             QStringLiteral("PNG pictures (*.png)"));
        if (!path.isEmpty())
            SaveChartPng(chart, path, hooks);
    });
    auto *csv = new QAction(kSaveCsvText, &chart);
    QObject::connect(csv, &QAction::triggered, &chart, [baseName, hooks, table] {
        const QString path =
            hooks.chooseFile(QStringLiteral("Save data as CSV"), baseName + QStringLiteral(".csv"),
                             QStringLiteral("CSV tables (*.csv)"));
        // The table is built after the path is chosen, so it holds the data as of that moment and
        // costs nothing on a cancel.
        if (!path.isEmpty())
            SaveCsv(table(), path, hooks);
    });
    chart.addActions({png, csv});
}
