#include "app/QtText.h"

#include <QByteArray>

QString ToQString(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStdString(const QString &text) {
    return text.toLocal8Bit().toStdString();
}
