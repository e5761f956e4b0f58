/*
 * Converts text between the system's 8-bit encoding and Qt's strings, and finds a one-byte decimal
 * separator.
 */
#include "app/QtText.h"

#include <QLocale>

#include <QByteArray>

namespace kestran::app {

QString ToQString(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStdString(const QString &text) {
    return text.toLocal8Bit().toStdString();
}

char LocaleDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    // A locale with a comma gives ','.
    return point.size() == 1 && point.at(0).unicode() < 0x80 ? point.at(0).toLatin1() : '.';
}

} // namespace kestran::app
