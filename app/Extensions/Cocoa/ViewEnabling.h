#pragma once

// Enables or disables the controls of a sheet while its operation runs.

class QWidget;

// For each direct child of view, in order: a group box has the walk applied to its own children; a
// control (button, text field, label, choice, slider, spin box) that is not an image view takes the
// flag; any other view is skipped with everything inside it (a plain container, a text view).
void setSubviewsEnabled(QWidget* view, bool enabled);
