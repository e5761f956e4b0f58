/*
 * Appends each line it is given to a plain-text memo.
 */
#include "app/MemoSink.h"

#include "app/QtText.h"

#include <QPlainTextEdit>

void MemoSink::Append(std::string_view line) {
    memo_.appendPlainText(ToQString(line));
}
