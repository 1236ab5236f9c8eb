#pragma once

// The command table of the application's repository tabs (Controllers/Shared/TabCommands.h), filled with
// every command that the tabs, their panes and their sheets start: the composition root makes it once and
// hands it to the window manager, which gives it to each tab it makes. Main thread.

#include <memory>

struct TabCommands;

std::shared_ptr<TabCommands> makeTabCommands();
