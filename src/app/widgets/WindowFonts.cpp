/*
 * Picks fonts by walking a list of preferred families and taking the first that the font database
 * has. Both public functions bring their own list and a system font to fall back on, and share
 * FirstInstalled for the search.
 */
#include "app/widgets/WindowFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace kestran::app {

namespace {

// The first of `families` installed; else `fallback`'s family.
QFont FirstInstalled(const QStringList &families, const QFont &fallback, int pixels) {
    QFont font = fallback;
    for (const QString &family : families)
        if (QFontDatabase::hasFamily(family)) {
            font = QFont(family);
            break;
        }
    // Set after the search, because a match replaces the whole font and would lose a size set
    // earlier.
    font.setPixelSize(pixels);
    return font;
}

} // namespace

QFont WindowFont(int pixels) {
    QFont fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    fallback.setStyleHint(QFont::SansSerif);
    return FirstInstalled({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                           QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                           QStringLiteral("MS Sans Serif")},
                          fallback, pixels);
}

QFont FixedWidthFont(int pixels) {
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QStringList families;
    // QFontInfo tells of the font actually matched, which may be proportional even for a
    // fixed-width request. Such a font is not put in the list and serves only when none of the
    // named families is installed.
    if (QFontInfo(system).fixedPitch())
        families << system.family();
    families << QStringLiteral("DejaVu Sans Mono") << QStringLiteral("Liberation Mono")
             << QStringLiteral("Courier New") << QStringLiteral("Courier");
    return FirstInstalled(families, system, pixels);
}

} // namespace kestran::app
