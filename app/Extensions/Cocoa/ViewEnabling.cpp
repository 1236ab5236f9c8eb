#include "Extensions/Cocoa/ViewEnabling.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// The application's image view derives from QWidget alone, so it is none of these kinds and is skipped
// like any other view.
bool isControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QLabel*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

} // namespace

void setSubviewsEnabled(QWidget* view, bool enabled) {
    if (!view)
        return;
    for (QObject* child : view->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        if (qobject_cast<QGroupBox*>(widget))
            setSubviewsEnabled(widget, enabled);
        else if (isControl(widget))
            widget->setEnabled(enabled);
    }
}
