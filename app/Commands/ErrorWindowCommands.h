#pragma once

// The error window's part of the tab's command table: its fixes run the application's git commands (the
// Fetch sheet's fetch, "git lfs unlock", the commit view's commit), its help links open in the browser, and
// a forced fetch that fails is shown as the Fetch sheet's fetches are. Main thread.

struct TabCommands;

namespace ErrorWindowCommands {

// Fills commands.errorWindow.
void installHooks(TabCommands& commands);

} // namespace ErrorWindowCommands
