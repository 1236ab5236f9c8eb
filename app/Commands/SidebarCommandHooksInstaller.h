#pragma once

// Fills the commands behind the repository sidebar's double clicks, Delete key and branch drops in a tab's
// command table (TabCommands::sidebar, Controllers/Shared/SidebarCommandHooks.h): the same sheets and
// commands that the sidebar's context menus run. Main thread; installTabCommandHooks() calls it.

struct TabCommands;

void installSidebarCommandHooks(TabCommands& commands);
