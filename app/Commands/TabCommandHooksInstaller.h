#pragma once

// Gives a repository tab's controllers the commands they start (Controllers/MainWindow/TabCommandHooks.h):
// the active-branch filter toggle, the feedback sheet command, applying a dropped patch and the reference
// filter's updates.

// Installs every entry; calling it again installs the same ones. Main thread.
void installTabCommandHooks();
