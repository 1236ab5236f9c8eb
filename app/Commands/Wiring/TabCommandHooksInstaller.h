#pragma once

// Gives a repository tab's controllers and views the commands they start
// (Controllers/Shared/TabCommandHooks.h): the active-branch filter toggle, the feedback sheet command,
// applying a dropped patch, the reference filter's update and clearing, the checkout sheet of a tag, and
// the sheets that create, check out and track branches.

// Installs every entry; calling it again installs the same ones. Main thread.
void installTabCommandHooks();
