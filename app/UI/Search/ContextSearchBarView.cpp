#include "UI/Search/ContextSearchBarView.h"

ContextSearchBarView::ContextSearchBarView(QWidget* parent) : QWidget(parent) { hide(); }

void ContextSearchBarView::setup() {}

void ContextSearchBarView::setBarVisible(bool visible) {
    isBarVisible_ = visible;
    setVisible(visible);
}

void ContextSearchBarView::setMatchesCount(int64_t, bool) {}
