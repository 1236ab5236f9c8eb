#pragma once

// The windows a tab opens of its own (a commit in a separate window, file history, blame, the overview, an
// AI review) are kept in the tab's list of sub-windows while they are open, so that the tab closes them
// when it goes. Main thread.

#include <functional>

class QWidget;
class TarnWindowController;

// Adds window to tab's sub-windows and answers what takes it out again: the window's close callback. The
// callback does nothing once the tab is gone.
std::function<void()> keepSubWindowUntilClosed(TarnWindowController& tab, QWidget* window);
