#include "app/PageFit.h"

#include <QEvent>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

constexpr int kBottomMargin = 8;
// A log or chart never shrinks below this; the box scrolls instead.
constexpr int kMinStretchedHeight = 120;

class PageFitter final : public QObject {
public:
    PageFitter(QWidget &page, std::vector<QWidget *> stretchedDown)
        : QObject(&page), page_(page), stretchedDown_(std::move(stretchedDown)) {
        page.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == &page_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            Fit();
        // False lets the page handle the event itself as well.
        return false;
    }

private:
    bool Stretched(const QWidget *widget) const {
        return std::find(stretchedDown_.begin(), stretchedDown_.end(), widget) !=
               stretchedDown_.end();
    }

    // Controls shown or hidden at start-up change how tall the page must be, so the
    // height is worked out each time rather than once.
    void Fit() {
        int bottom = 0;
        for (const QWidget *child : page_.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisibleTo(&page_))
                continue;
            bottom = std::max(bottom, Stretched(child) ? child->y() + kMinStretchedHeight
                                                       : child->geometry().bottom() + 1);
        }
        page_.setMinimumHeight(bottom + kBottomMargin);
        for (QWidget *widget : stretchedDown_)
            widget->resize(widget->width(), std::max(kMinStretchedHeight,
                                                     page_.height() - widget->y() - kBottomMargin));
    }

    QWidget &page_;
    std::vector<QWidget *> stretchedDown_;
};

} // namespace

void FitPageToScrollBox(QScrollArea &box, std::vector<QWidget *> stretchedDown) {
    box.setWidgetResizable(true);
    if (QWidget *page = box.widget())
        new PageFitter(*page, std::move(stretchedDown));
}
