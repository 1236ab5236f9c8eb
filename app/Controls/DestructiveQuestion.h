#pragma once

// The question asked in a message box of its own (outside a tab, where there is no sheet) before
// something is thrown away: the application icon, the message and informative texts, the action's button
// and "Cancel". Cancel is the default button, so that Return never destroys. Modal to parent's window.
// Main thread.

#include <QString>

class QWidget;

// True when the action was chosen.
bool askDestructiveQuestion(QWidget* parent, const QString& message, const QString& informative,
                            const QString& actionTitle);
