#pragma once

// Window helpers that keep windows and sheets in the application's look.

class QWidget;

// Gives window the dark palette when the theme is dark; a light theme leaves the window as it was (it
// never switches a window back to light).
void applyThemeAppearance(QWidget* window);

// Gives a window or a sheet the content size width by height in place: the right edge stays where it
// was and so does the vertical centre. The window manager's title bar is outside the content, so no
// title height is added. With animate and a visible window the change glides; otherwise it is
// immediate.
void resizeWindow(QWidget* window, int width, int height, bool animate);
