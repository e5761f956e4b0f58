/*
 * Keeps a page's geometry in step with the size its scroll box gives it. FitPageToScrollBox hangs
 * a PageFitter on the page as an event filter, and the fitter lays the page out again on each
 * resize or show of it. Every layout starts from the geometry recorded when the fitter was made,
 * so rounding does not build up from one resize to the next. FitWindowToScreen stands apart: it
 * adjusts a window once per call and keeps no state.
 */
#include "app/widgets/PageFit.h"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestran::app {

namespace {

constexpr int kBottomMargin = 8;
// A log or chart never shrinks below this; the box scrolls instead.
constexpr int kMinStretchedHeight = 120;

// A stretched widget with its geometry from before the first stretch, which Fit reads and never
// updates.
struct Placed {
    Stretch stretch;
    QRect designed;
};

class PageFitter final : public QObject {
public:
    // The page is the parent and deletes the fitter with itself. The stretched widgets must
    // already stand at their designed places, since their geometry is recorded here.
    PageFitter(QWidget &page, int designedWidth, const std::vector<Stretch> &stretched)
        : QObject(&page), page_(page), designedWidth_(designedWidth) {
        for (const Stretch &stretch : stretched)
            placed_.push_back({stretch, stretch.widget->geometry()});
        page.setMinimumWidth(designedWidth);
        page.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == &page_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            Fit();
        // The event is only observed: returning true would keep the page from handling its own
        // resize or show.
        return false;
    }

private:
    bool Stretched(const QWidget *widget) const {
        return std::any_of(placed_.begin(), placed_.end(), [widget](const Placed &placed) {
            return placed.stretch.widget == widget && placed.stretch.down;
        });
    }

    // Controls shown or hidden at start-up change how tall the page must be, so the
    // height is worked out each time rather than once.
    void Fit() {
        int bottom = 0;
        for (const QWidget *child : page_.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisibleTo(&page_))
                continue;
            // A widget that reaches down counts with its least height, not its present one;
            // otherwise a page once made tall could not shrink again. QRect::bottom() is y +
            // height - 1, hence the + 1.
            bottom = std::max(bottom, Stretched(child) ? child->y() + kMinStretchedHeight
                                                       : child->geometry().bottom() + 1);
        }
        page_.setMinimumHeight(bottom + kBottomMargin);
        // With a designed width of 800 and a page 1000 wide, extra is 200: a shift of 0.5 and a
        // grow of 0.5 move a widget 100 to the right and widen it by 100.
        const int extra = std::max(0, page_.width() - designedWidth_);
        for (const auto &[stretch, designed] : placed_) {
            const int x = designed.x() + static_cast<int>(std::lround(extra * stretch.shift));
            const int width =
                designed.width() + static_cast<int>(std::lround(extra * stretch.grow));
            const int height =
                stretch.down
                    ? std::max(kMinStretchedHeight, page_.height() - designed.y() - kBottomMargin)
                    : designed.height();
            stretch.widget->setGeometry(x, designed.y(), width, height);
        }
    }

    QWidget &page_;
    int designedWidth_;
    std::vector<Placed> placed_;
};

} // namespace

void FitPageToScrollBox(QScrollArea &box, int designedWidth, std::vector<Stretch> stretched) {
    box.setWidgetResizable(true);
    if (QWidget *page = box.widget())
        new PageFitter(*page, designedWidth, stretched);
}

// The minimum size is applied last and wins over the screen, so a window with a large minimum can
// still come out bigger than the free area.
void FitWindowToScreen(QWidget &window) {
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    // The frame is known only once the window is shown; a title bar and borders are
    // rarely larger than this.
    const QSize frame =
        window.isVisible() ? window.frameGeometry().size() - window.size() : QSize(16, 40);
    const QRect room = screen->availableGeometry();
    const QSize fitted =
        window.size().boundedTo(room.size() - frame).expandedTo(window.minimumSize());
    window.resize(fitted);
    QRect placed(window.pos(), fitted + frame);
    // A window that already lies wholly inside the free area stays where it is; any other goes to
    // the area's top left corner.
    if (!room.contains(placed))
        window.move(room.topLeft());
}

} // namespace kestran::app
