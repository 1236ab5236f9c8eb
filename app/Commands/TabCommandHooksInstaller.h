#pragma once

// Gives the tab's window controller and toolbar the commands they start (Controllers/MainWindow/
// TabCommandHooks.h): the active-branch filter toggle and the feedback sheet command.

// Installs every entry; calling it again installs the same ones. Main thread.
void installTabCommandHooks();
