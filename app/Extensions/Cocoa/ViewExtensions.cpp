#include "Extensions/Cocoa/ViewExtensions.h"

#include <QGridLayout>
#include <QSizePolicy>
#include <QVBoxLayout>
#include <QWidget>

#include "Platform/Log.h"

namespace {

constexpr const char* kPinningLayout = "tarnPinningLayout";

} // namespace

void addSubviewWithConstraints(QWidget* superview, QWidget* view, int horizontalInset, int verticalInset) {
    if (!superview || !view)
        return;
    auto* grid = qobject_cast<QGridLayout*>(superview->layout());
    if (!superview->layout()) {
        grid = new QGridLayout(superview);
        grid->setObjectName(QString::fromLatin1(kPinningLayout));
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
    } else if (!grid || grid->objectName() != QLatin1String(kPinningLayout)) {
        TARN_LOG_ERROR("cannot pin a view into a superview that has a layout of its own");
        superview->layout()->addWidget(view);
        return;
    }
    // Pinned means pinned: the view grows with the superview even where it would rather keep its size.
    QSizePolicy policy = view->sizePolicy();
    if (!(policy.horizontalPolicy() & QSizePolicy::GrowFlag))
        policy.setHorizontalPolicy(QSizePolicy::Preferred);
    if (!(policy.verticalPolicy() & QSizePolicy::GrowFlag))
        policy.setVerticalPolicy(QSizePolicy::Preferred);
    view->setSizePolicy(policy);
    // Each pinned view sits in a layout of its own that holds its insets; all of them share cell (0, 0).
    auto* inset = new QVBoxLayout;
    inset->setContentsMargins(horizontalInset, verticalInset, horizontalInset, verticalInset);
    inset->setSpacing(0);
    inset->addWidget(view);
    grid->addLayout(inset, 0, 0);
    view->show();
}
