#pragma once

// Letting a label give way when its row is too narrow.

#include <Qt>

class QLabel;

// Lets the label shrink below its text's width before its neighbours do, and draws its plain text
// shortened with an ellipsis as mode says (the label's text itself stays whole). Rich-text labels and
// labels with a frame only shrink.
void configureTruncation(QLabel* label, Qt::TextElideMode lineBreakMode);

// The truncation mode configured for label, Qt::ElideNone when none.
Qt::TextElideMode truncationMode(const QLabel* label);
