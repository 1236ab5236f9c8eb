/*
 * Swaps the notice widget that fills a margin-free vertical layout, hiding the old one before the
 * new one is added.
 */
#include "UI/FileContent/FallbackContainerView.h"

#include <QVBoxLayout>

FallbackContainerView::FallbackContainerView(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void FallbackContainerView::setFallbackView(FallbackView* notice) {
    if (notice == fallbackView_)
        return;
    if (fallbackView_) {
        layout()->removeWidget(fallbackView_);
        fallbackView_->hide();
    }
    // The pointer becomes null by itself when the notice is deleted elsewhere.
    fallbackView_ = notice;
    if (!notice)
        return;
    notice->setParent(this);
    layout()->addWidget(notice);
    notice->show();
}
