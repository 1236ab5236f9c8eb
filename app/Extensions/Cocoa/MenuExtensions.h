#pragma once

// Menu helpers shared by every context menu.

#include <functional>

#include <QString>

class QMenu;
class QToolButton;
class QWidgetAction;

// text as the title of a menu item or submenu that shows it as it is: each "&" doubled, so that none is
// taken for the mark of a keyboard mnemonic (and dropped from the title).
QString literalMenuTitle(QString text);

// Appends a header row: a plain label (system font of 12 points, regular, in the theme's tertiary label
// colour, 200 by 20) that cannot be chosen. Returns the row's action, owned by menu.
QWidgetAction* addHeaderItem(QMenu* menu, const QString& title);

// Appends a header row of a section with help: the title as above, 12 points in, and a 16 by 16 help button
// 20 points before the row's end that runs help. The row (400 by 20) cannot be chosen; its button can.
QWidgetAction* addHeaderItemWithHelpButton(QMenu* menu, const QString& title, std::function<void()> help);
// The help button of such a row; null for any other row.
QToolButton* headerHelpButton(QWidgetAction* header);
