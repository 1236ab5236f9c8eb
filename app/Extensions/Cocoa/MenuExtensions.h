#pragma once

// Menu helpers shared by every context menu.

#include <QString>

class QMenu;
class QWidgetAction;

// Appends a header row: a plain label (system font of 12 points, regular, in the theme's tertiary label
// colour, 200 by 20) that cannot be chosen. Returns the row's action, owned by menu.
QWidgetAction* addHeaderItem(QMenu* menu, const QString& title);
