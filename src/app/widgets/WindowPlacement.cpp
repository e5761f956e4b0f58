#include "app/widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kestran::app {

namespace {

constexpr const char *kPlaced = "kestranPlaced";

// `frame` moved as little as it takes to lie within `screen`, its top left first.
QRect WithinScreen(QRect frame, const QRect &screen) {
    frame.moveLeft(std::max(screen.left(), std::min(frame.left(), screen.right() - frame.width())));
    frame.moveTop(std::max(screen.top(), std::min(frame.top(), screen.bottom() - frame.height())));
    return frame;
}

} // namespace

void ShowOver(QWidget &window, const QWidget &owner, QSize opening) {
    if (!window.property(kPlaced).toBool()) {
        window.setProperty(kPlaced, true);
        const QScreen *screen = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
        const QRect room = screen->availableGeometry();
        // The title bar and borders are not the window's until it is shown: the owner's stand
        // for them.
        const QMargins decoration(owner.geometry().left() - owner.frameGeometry().left(),
                                  owner.geometry().top() - owner.frameGeometry().top(),
                                  owner.frameGeometry().right() - owner.geometry().right(),
                                  owner.frameGeometry().bottom() - owner.geometry().bottom());
        const QSize wanted = opening.isValid()                      ? opening
                             : window.testAttribute(Qt::WA_Resized) ? window.size()
                                                                    : window.sizeHint();
        window.resize(wanted.boundedTo(room.size().shrunkBy(decoration))
                          .expandedTo(window.minimumSizeHint()));
        QRect frame(QPoint(), window.size().grownBy(decoration));
        frame.moveCenter(owner.frameGeometry().center());
        window.move(WithinScreen(frame, room).topLeft()); // a window's place is its frame's
    }
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace kestran::app
