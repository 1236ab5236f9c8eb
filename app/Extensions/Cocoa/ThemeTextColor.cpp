/*
 * Gives the widget a child object that filters its events and writes the resolved colour back
 * after a palette change. There is one child for each role, found again by an object name made
 * from the role's number, so repeated calls do not pile up filters.
 */
#include "Extensions/Cocoa/ThemeTextColor.h"

#include <QEvent>
#include <QWidget>

#include "Services/ThemeColor.h"

namespace {

class ThemeColorFollower : public QObject {
public:
    ThemeColorFollower(QWidget* widget, QPalette::ColorRole role)
        : QObject(widget)
        , widget_(widget)
        , role_(role) {
        setObjectName(name(role));
        widget->installEventFilter(this);
    }

    static QString name(QPalette::ColorRole role) {
        return QStringLiteral("tarnThemeColorFollower%1").arg(static_cast<int>(role));
    }

    // Only the address is kept, so color must outlive the follower, which lives as long as its
    // widget.
    void setColor(const ThemeColor& color) {
        color_ = &color;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::PaletteChange && !applying_)
            apply();
        return false;
    }

private:
    void apply() {
        // setPalette sends the widget another PaletteChange; without the flag eventFilter would
        // call apply again from inside it.
        applying_ = true;
        QPalette palette = widget_->palette();
        const QColor resolved = color_->resolve(palette);
        // The disabled group is left alone, so a disabled widget keeps its dimmed text.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, role_, resolved);
        widget_->setPalette(palette);
        applying_ = false;
    }

    QWidget* widget_;
    QPalette::ColorRole role_;
    const ThemeColor* color_ = nullptr;
    bool applying_ = false;
};

} // namespace

void followThemeColor(QWidget* widget, const ThemeColor& color, QPalette::ColorRole role) {
    if (!widget)
        return;
    ThemeColorFollower* follower = nullptr;
    for (QObject* child : widget->children()) {
        // dynamic_cast, because qobject_cast needs the Q_OBJECT macro, which the follower does not
        // have.
        if (auto* candidate = dynamic_cast<ThemeColorFollower*>(child);
            candidate && candidate->objectName() == ThemeColorFollower::name(role))
            follower = candidate;
    }
    if (!follower)
        follower = new ThemeColorFollower(widget, role);
    follower->setColor(color);
}
