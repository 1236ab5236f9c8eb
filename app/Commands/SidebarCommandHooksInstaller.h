#pragma once

// Installs the commands behind the repository sidebar's double clicks, Delete key and branch drops
// (Controllers/Repository/SidebarCommandHooks.h): the same sheets and commands that the sidebar's context
// menus run. Main thread, once at start-up; installTabCommandHooks() calls it.

void installSidebarCommandHooks();
