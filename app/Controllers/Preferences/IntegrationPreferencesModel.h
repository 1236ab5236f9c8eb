#pragma once

// What the Integration pane shows, without widgets: the terminal menu with its fallback, the diff and merge
// tool menus with the missing tools disabled and the custom tool, the command-line tool's texts, and the two
// AI request templates with their storage (a text equal to the default is never kept).

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "Platform/Settings.h"
#include "Services/MergeTool.h"

class UserDefaults;

namespace IntegrationPreferencesModel {

// One terminal item: its tag is its stored code.
struct TerminalItem {
    qint64 tag;
    QString title;
    bool enabled;
};
struct TerminalMenu {
    std::vector<TerminalItem> items;
    qint64 selectedTag;
};
// The six items; installed tells whether a code's terminal is there. A stored value outside 0 to 5 counts
// as 0, and so does a missing terminal of codes 2 to 5 (a missing 1 stays selected).
TerminalMenu terminalMenu(qint64 stored, const std::function<bool(qint64)>& installed);

// One item of a tool menu.
struct ToolMenuItem {
    enum class Kind { tool, separator, storedCustomTool, newCustomTool };
    Kind kind = Kind::tool;
    QString title;
    bool enabled = true;
    std::optional<MergeTool> tool;
};
struct ToolMenu {
    std::vector<ToolMenuItem> items;
    // The title of the item to select; no item may have it.
    QString selectedTitle;
    bool editButtonVisible = false;
};
// The menu of the diff (isMerge false) or merge tools for the stored tool. installed tells whether a known
// tool is installed; customExists whether a file is at a custom tool's path. A stored tool that is not
// installed shows the default tool that stands for it (MergeTool::defaultTool) selected, without being
// changed.
ToolMenu toolMenu(bool isMerge, const MergeTool& stored,
                  const std::function<bool(const MergeTool&)>& installed,
                  const std::function<bool(const QString&)>& customExists);

// The two AI request templates.
enum class AiRequest { codeReview, commitMessage };
// The setting that keeps the user's template; absent means the built-in one (defaultAiRequest).
const Settings::OptionalSetting<QString>& aiRequestSetting(AiRequest request);
QString defaultAiRequest(AiRequest request);
// The editor's line of variables.
QString aiRequestVariables(AiRequest request);
// The stored text, or the default when none is stored.
QString currentAiRequest(const UserDefaults& defaults, AiRequest request);
// Stores an edited text; the default text removes the key.
void storeAiRequest(UserDefaults& defaults, AiRequest request, const QString& text);

// The command-line tool's line for an installed version: "Tarn CLI v" + version + " installed.".
QString cliInstalledText(qint64 version);
// The description under the buttons, as rich text: how to install into folder, or where the help is.
QString cliDescription(bool installed, const QString& folder);

// Where the agents are looked for: "Tarn looks for AI Agents at:", then one line per agent ("Claude:
// claude on PATH"), its program names in search order.
QString aiAgentsToolTip();

} // namespace IntegrationPreferencesModel
