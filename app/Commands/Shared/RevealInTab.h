#pragma once

// "Reveal in the tab" from a window of its own (a file's history, its blame, the repository's overview):
// the tab becomes its window's current tab and the window comes forward, with the commit selected in the
// tab's commit list and the file in its details, the keyboard focus on the list.

#include <optional>

#include <QString>

#include "Models/Sha.h"

class TabViews;

// Nothing happens while the tab is in no window (closed, or never shown).
void revealInTab(TabViews& tab, const Sha& sha, const std::optional<QString>& path);
