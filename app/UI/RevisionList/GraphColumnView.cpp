#include "UI/RevisionList/GraphColumnView.h"

int GraphColumnView::width(const DecoratedRevision&) { return 0; }

void GraphColumnView::paint(QPainter&, const QRect&, const DecoratedRevision&, bool) {}
