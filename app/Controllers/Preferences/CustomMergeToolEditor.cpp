/*
 * Supplies the wording and the rules for editing a custom tool, with no widgets involved. One
 * flag, set at construction, picks the merge or the diff wording in the text methods; checking a
 * path, splitting arguments and building the tool are static and do not depend on it. Arguments
 * make a round trip: argumentsText() joins a stored list into one line, and tool() splits the
 * typed line again through splitArguments().
 */
#include "Controllers/Preferences/CustomMergeToolEditor.h"

#include <QFileInfo>

QString CustomMergeToolEditor::messageText() const {
    return mergeTool_ ? QStringLiteral("Edit Merge Tool") : QStringLiteral("Edit Diff Tool");
}

QString CustomMergeToolEditor::informativeText() const {
    return mergeTool_ ? QStringLiteral("Edit custom merge tool") : QStringLiteral("Edit custom diff tool");
}

QString CustomMergeToolEditor::pathPlaceholder() const {
    return mergeTool_ ? QStringLiteral("Select merge tool location")
                      : QStringLiteral("Select diff tool location");
}

QString CustomMergeToolEditor::argumentsPlaceholder() const {
    return mergeTool_ ? QStringLiteral("Merge tool arguments") : QStringLiteral("Diff tool arguments");
}

QString CustomMergeToolEditor::defaultArguments() const {
    return mergeTool_ ? QStringLiteral("$LOCAL $REMOTE $BASE $MERGED") : QStringLiteral("$LOCAL $REMOTE");
}

QString CustomMergeToolEditor::variablesText() const {
    return mergeTool_ ? QStringLiteral("Available variables: $LOCAL, $REMOTE, $BASE, $MERGED")
                      : QStringLiteral("Available variables: $LOCAL, $REMOTE");
}

QString CustomMergeToolEditor::argumentsText(const QStringList& arguments) const {
    return arguments.isEmpty() ? defaultArguments() : arguments.join(QLatin1Char(' '));
}

CustomMergeToolEditor::Validation CustomMergeToolEditor::validate(const QString& path) {
    if (path.isEmpty())
        return {};
    // A relative path is looked up from the process's current directory, and a link whose target
    // is gone counts as missing.
    if (QFileInfo::exists(path))
        return {true, std::nullopt};
    return {false, QStringLiteral("File path not found")};
}

QStringList CustomMergeToolEditor::splitArguments(const QString& text) {
    // An empty field is no argument at all, not one empty argument.
    if (text.isEmpty())
        return {};
    // Empty parts are kept: "$LOCAL  $REMOTE" with two blanks gives three arguments, the middle
    // one empty.
    return text.split(QLatin1Char(' '));
}

MergeTool CustomMergeToolEditor::tool(const QString& path, const QString& argumentsText) {
    return MergeTool::custom(path, splitArguments(argumentsText));
}
