#pragma once

// Keeps a colour role of a widget's palette at a theme colour, resolved for the widget's own palette (so
// the light or dark value as the widget shows it), now and after every later palette change.

#include <QPalette>

class QWidget;
class ThemeColor;

// A later call for the same widget and role replaces the colour.
void followThemeColor(QWidget* widget, const ThemeColor& color, QPalette::ColorRole role = QPalette::Text);
