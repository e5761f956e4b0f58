/*
 * Switches the application to the Fusion style and then sets one palette over it. Where Qt cannot
 * create the style, neither step happens and the application keeps the look it had.
 */
#include "app/widgets/SilverLook.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace kestran::app {

void ApplySilverLook(QApplication &app) {
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion)
        return;
    app.setStyle(fusion);

    QPalette silver;
    const QColor face(0xE4, 0xE6, 0xEA);
    const QColor shade(0x9A, 0xA0, 0xA8);
    silver.setColor(QPalette::Window, face);
    silver.setColor(QPalette::WindowText, Qt::black);
    silver.setColor(QPalette::Base, Qt::white);
    silver.setColor(QPalette::AlternateBase, QColor(0xF2, 0xF3, 0xF5));
    silver.setColor(QPalette::Text, Qt::black);
    silver.setColor(QPalette::Button, QColor(0xD8, 0xDB, 0xE0));
    silver.setColor(QPalette::ButtonText, Qt::black);
    silver.setColor(QPalette::Light, Qt::white);
    silver.setColor(QPalette::Mid, shade);
    // darker(120) divides the colour's HSV value by 1.2, so shade's 168 becomes 140.
    silver.setColor(QPalette::Dark, shade.darker(120));
    silver.setColor(QPalette::Highlight, QColor(0x6E, 0x86, 0xA8));
    silver.setColor(QPalette::HighlightedText, Qt::white);
    silver.setColor(QPalette::ToolTipBase, face);
    silver.setColor(QPalette::ToolTipText, Qt::black);
    // setColor without a group writes the role for all groups, so the disabled colours have to
    // come after the general ones or they would be overwritten.
    silver.setColor(QPalette::Disabled, QPalette::Text, shade);
    silver.setColor(QPalette::Disabled, QPalette::ButtonText, shade);
    silver.setColor(QPalette::Disabled, QPalette::WindowText, shade);
    app.setPalette(silver);
}

} // namespace kestran::app
