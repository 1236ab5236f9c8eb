#pragma once

// Alternate menu items: an item marked alternate stands right after its partner and has the same title;
// it does the partner's work at once, without a dialog. While the menu is open, holding Alt shows the
// alternates in place of their partners.

class QAction;
class QMenu;

namespace AlternateMenuItems {

void markAlternate(QAction* item);
bool isAlternate(const QAction* item);
// Shows partners or alternates after the Alt key, now and while menu is open.
void install(QMenu* menu);
// Shows the alternates (true) or their partners.
void showAlternates(QMenu* menu, bool alternates);

} // namespace AlternateMenuItems
