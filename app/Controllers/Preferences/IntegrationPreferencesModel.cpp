/*
 * Turns stored preferences and the caller's probes into plain data for the pane: menu items, a
 * selection and texts. The two menu functions only return what to show; a fallback they select for
 * a missing program is not written back. The functions for AI requests all start from the same
 * pair, a setting and its built-in text, and storeAiRequest is the one that changes the user
 * defaults.
 */
#include "Controllers/Preferences/IntegrationPreferencesModel.h"

#include <QStringList>

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/AiAgent.h"

namespace IntegrationPreferencesModel {

namespace {

// Indexed by the stored code, so the order is part of the saved format: a title inserted in the
// middle would give existing codes another terminal. The upper bound 5 in terminalMenu must follow
// the length of this array.
const char* const kTerminalTitles[] = {"Desktop terminal", "iTerm2", "Hyper", "kitty", "Warp", "Ghostty"};

// A text equal to this one is not stored, so a change here reaches each user who has kept the
// default. The placeholders should match the list in aiRequestVariables.
const QString kCommitMessageDefault =
    QStringLiteral("Generate commit message for ${target}.\n"
                   "- Only respond with the commit message.\n"
                   "- Start directly with the subject line (no preamble).\n"
                   "- The header must be less than ${lowLimit} (soft limit) and ${highLimit} (hard limit).\n"
                   "- Hard wrap lines at ${guideLine} characters.\n"
                   "- Don't use the 'generated' footer.");

} // namespace

TerminalMenu terminalMenu(qint64 stored, const std::function<bool(qint64)>& installed) {
    TerminalMenu menu;
    qint64 value = stored >= 0 && stored <= 5 ? stored : 0;
    for (qint64 tag = 0; tag <= 5; ++tag) {
        const bool present = installed(tag);
        menu.items.push_back({tag, QString::fromLatin1(kTerminalTitles[tag]), present});
        // With 4 stored and Warp missing, item 4 is disabled and the selection becomes 0. Items 0
        // and 1 are past this test, so either can be selected while disabled.
        if (!present && tag >= 2 && value == tag)
            value = 0;
    }
    menu.selectedTag = value;
    return menu;
}

ToolMenu toolMenu(bool isMerge, const MergeTool& stored,
                  const std::function<bool(const MergeTool&)>& installed,
                  const std::function<bool(const QString&)>& customExists) {
    ToolMenu menu;
    MergeTool current = stored;
    const std::vector<MergeTool> tools = isMerge ? MergeTool::mergeTools() : MergeTool::diffTools();
    for (const MergeTool& tool : tools) {
        const bool present = installed(tool);
        // A missing tool keeps its title but carries no tool value, so a reader of the item must
        // check the optional first.
        menu.items.push_back({ToolMenuItem::Kind::tool, tool.displayName(), present,
                              present ? std::optional<MergeTool>(tool) : std::nullopt});
        // The kind is tested first so that a custom tool is never replaced by a default through
        // its index. A replacement becomes current and is compared with the tools still to come.
        if (!present && current.kind() != MergeTool::Kind::custom &&
            current.preferenceIndex() == tool.preferenceIndex())
            current = MergeTool::defaultTool(installed);
    }
    menu.items.push_back({ToolMenuItem::Kind::separator, QString(), false, std::nullopt});
    // The menu ends with either the stored custom tool or the entry for a new one, never both. A
    // custom tool whose file is gone takes the second branch: the edit button stays hidden, and
    // selectedTitle below still holds that tool's name.
    if (current.kind() == MergeTool::Kind::custom && customExists(current.path())) {
        menu.items.push_back({ToolMenuItem::Kind::storedCustomTool, current.displayName(), true, current});
        menu.editButtonVisible = true;
    } else {
        menu.items.push_back(
            {ToolMenuItem::Kind::newCustomTool, QStringLiteral("Custom Tool..."), true, std::nullopt});
    }
    menu.selectedTitle = current.displayName();
    return menu;
}

// Both branches must name settings of the same type: the conditional then yields the setting
// itself, not a temporary that the returned reference would outlive.
const Settings::OptionalSetting<QString>& aiRequestSetting(AiRequest request) {
    return request == AiRequest::codeReview ? Settings::aiCodeReviewRequest
                                            : Settings::aiCommitMessageRequest;
}

QString defaultAiRequest(AiRequest request) {
    return request == AiRequest::codeReview ? QStringLiteral("Review changes in ${target}. Do not fetch.")
                                            : kCommitMessageDefault;
}

QString aiRequestVariables(AiRequest request) {
    return request == AiRequest::codeReview
               ? QStringLiteral("Available Variables: ${target}")
               : QStringLiteral("Available Variables: ${target}, ${lowLimit}, ${highLimit}, ${guideLine}");
}

QString currentAiRequest(const UserDefaults& defaults, AiRequest request) {
    return defaults.value(aiRequestSetting(request)).value_or(defaultAiRequest(request));
}

// The comparison is exact, so one added space or line break makes a custom text. An emptied text
// also differs from the default and is set as it is.
void storeAiRequest(UserDefaults& defaults, AiRequest request, const QString& text) {
    if (text == defaultAiRequest(request))
        defaults.reset(aiRequestSetting(request));
    else
        defaults.set(aiRequestSetting(request), text);
}

QString cliInstalledText(qint64 version) {
    return QStringLiteral("Tarn CLI v") + QString::number(version) + QStringLiteral(" installed.");
}

QString cliDescription(bool installed, const QString& folder) {
    if (installed)
        return QStringLiteral("See <b>'tarn --help'</b> for more information.");
    // The folder is escaped because the result is rich text: a folder with & or < in its name
    // would otherwise be read as markup.
    return QStringLiteral(
               "Install <b>tarn</b> command line tool to quickly open your repositories from command "
               "line. The tool will be installed into <b>") +
           folder.toHtmlEscaped() + QStringLiteral("</b>.");
}

QString aiAgentsToolTip() {
    QStringList lines{QStringLiteral("Tarn looks for AI Agents at:")};
    for (const AiAgent agent : AiAgents::all())
        lines.push_back(AiAgents::displayName(agent) + QStringLiteral(": ") +
                        AiAgents::programNames(agent).join(QStringLiteral(", ")) +
                        QStringLiteral(" on PATH"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace IntegrationPreferencesModel
