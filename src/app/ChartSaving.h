#pragma once
// The charts' context menu: the chart as a PNG picture and its data as a CSV table, each to a
// file the operator chooses, written whole or reported as not written.

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QCustomPlot;

struct CsvTable {
    std::string header;
    std::vector<std::string> rows;
};

struct SaveHooks {
    // Asks where to write: the caption, a suggested file name and a name filter. An empty
    // answer cancels.
    std::function<QString(const QString &, const QString &, const QString &)> chooseFile;
    // Tells the operator a file was not written, and why.
    std::function<void(const QString &)> showMessage;
};

inline const QString kSavePngText = QStringLiteral("Save chart as PNG...");
inline const QString kSaveCsvText = QStringLiteral("Save data as CSV...");

// Puts kSavePngText and kSaveCsvText on `chart`'s context menu; `table` gives the data as the
// chart shows it when the operator saves. `baseName` suggests the files' names.
void AddSaveActions(QCustomPlot &chart, const QString &baseName, SaveHooks hooks,
                    std::function<CsvTable()> table);

// Each writes `path` whole; false when it could not, after telling the operator.
bool SaveChartPng(QCustomPlot &chart, const QString &path, const SaveHooks &hooks);
bool SaveCsv(const CsvTable &table, const QString &path, const SaveHooks &hooks);
