#pragma once

// Opens the repository settings sheet of a tab: from the window's menu item, the error window's
// "Setup identity for this repository" and the sidebar's repository entry. The sheet's error is shown in
// the tab's error window, and the repository is read again however it ended. Nothing happens while the
// repository is not open or the tab is not on screen. Main thread.

#include <memory>

struct TabCommands;
class TabContext;
class RepositorySettingsController;
class SheetHost;

namespace ShowRepositorySettings {

std::shared_ptr<RepositorySettingsController> showRepositorySettings(TabContext& controller, SheetHost* host);

// Fills the hook and the menu action. Once at start-up.
void installHooks(TabCommands& commands);

} // namespace ShowRepositorySettings
