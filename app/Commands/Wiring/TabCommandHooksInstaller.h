#pragma once

// Fills the part of a repository tab's command table that its controllers and views start (TabCommands::tab,
// Controllers/Shared/TabCommandHooks.h): the active-branch filter toggle, the feedback sheet command,
// applying a dropped patch, the reference filter's update and clearing, the checkout sheet of a tag, and
// the sheets that create, check out and track branches.

struct TabCommands;

// Installs every entry; calling it again installs the same ones. Main thread.
void installTabCommandHooks(TabCommands& commands);
