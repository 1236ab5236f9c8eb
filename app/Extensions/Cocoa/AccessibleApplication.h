#pragma once

// The application as assistive technology walks it: its windows, and beside them every menu that pops up on
// its own while it is open (a context menu, a button's menu). Qt's own application object leaves popup
// windows out, so a reader met an open context menu only through its focus events and never found it in
// the tree. A menu opened from the menu bar or from another menu is not listed again: it is reached
// through the item that opened it. Main thread.

namespace AccessibleApplication {

// From now on the application's accessible object is this one; once per run.
void install();

} // namespace AccessibleApplication
