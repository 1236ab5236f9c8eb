#pragma once

// The clipboard as the application writes to it: text that replaces everything the clipboard held.

#include <QString>

// Puts text on the clipboard as its only content.
void copyToPasteboard(const QString& text);
