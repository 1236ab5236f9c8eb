#pragma once

// Gives a repository tab's controllers and views the commands they start
// (Controllers/MainWindow/TabCommandHooks.h): the active-branch filter toggle, the feedback sheet command,
// applying a dropped patch, the reference filter's update and clearing, and the checkout sheet of a tag.

// Installs every entry; calling it again installs the same ones. Main thread.
void installTabCommandHooks();
