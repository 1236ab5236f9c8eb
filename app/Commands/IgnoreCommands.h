#pragma once

// The commands that open the ignore sheets on a repository tab. The presenter's completion shows an
// error in the tab's error window and reads the repository again whatever the outcome. Nothing happens
// while the repository is not open or without a host. Main thread.

#include <memory>

#include <QString>

struct TabCommands;

class AddGitIgnorePatternController;
class AddGitignoreTemplateController;
class TabContext;
class SheetHost;

namespace IgnoreCommands {

// The add-pattern sheet, starting with the suggested pattern (a path, "*." and an extension, or a pattern
// the caller built).
std::shared_ptr<AddGitIgnorePatternController>
showAddGitIgnorePatternSheet(TabContext& controller, SheetHost* host, const QString& initialPattern);

// The add-.gitignore sheet; its templates are ticked at first for the untracked and ignored files of the
// loaded status.
std::shared_ptr<AddGitignoreTemplateController> showAddGitignoreTemplateSheet(TabContext& controller,
                                                                              SheetHost* host);

// The notification bar's "Add .gitignore…" and the window's menu item of that name open the template
// sheet; the local changes' ignore items open the pattern sheet. Once at start-up.
void installHooks(TabCommands& commands);

} // namespace IgnoreCommands
