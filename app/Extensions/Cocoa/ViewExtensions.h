#pragma once

// Pinning a view inside another, as dialogs and containers that build their subviews in code do.

class QWidget;

// Adds view as a child of superview that fills it, horizontalInset away from its left and right edges and
// verticalInset from its top and bottom, and follows its size. Views pinned this way share one grid layout
// of the superview, each in its own inset, so that the superview's size hints include them. A superview
// that already has another kind of layout gets the view added to that layout (and an error logged).
void addSubviewWithConstraints(QWidget* superview, QWidget* view, int horizontalInset, int verticalInset);
