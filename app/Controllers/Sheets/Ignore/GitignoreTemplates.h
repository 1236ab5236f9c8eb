#pragma once

// The ready-made ignore templates of the add-.gitignore sheet: reading them from their text (one template
// per "### " heading), the fixed groups they are shown in, the templates preselected for the untracked
// files of a working tree, the resulting file text, and writing it, appended to an existing ".gitignore"
// unless the user chose to replace it. Pure functions apart from the file access.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Models/GitResult.h"

namespace GitignoreTemplates {

struct Template {
    QString name;
    // From the heading's "#" up to the newline in front of the next heading (or the end).
    QString content;
    friend bool operator==(const Template&, const Template&) = default;
};

// One row of the list: a group heading (index none) or a template (its position in the list).
struct DisplayItem {
    QString group;
    std::optional<qsizetype> index;
    friend bool operator==(const DisplayItem&, const DisplayItem&) = default;
};

// The templates of the text, in text order; text in front of the first heading is ignored.
std::vector<Template> parse(const QString& text);
// The application's templates; empty when the resource is missing or unreadable.
std::vector<Template> loadResource();

// Every group in fixed order, each followed by its templates in list order; templates of no group are
// left out.
std::vector<DisplayItem> displayItems(const std::vector<Template>& templates);

// The names ticked at first: the default ones, then those whose extensions or folder names the untracked
// paths (relative to the working tree) show. Only loaded templates, each once.
QStringList preselect(const std::vector<Template>& templates, const QStringList& untrackedFiles);

// The texts of the selected templates in row order (not in ticking order), joined by "\n\n".
QString selectedText(const std::vector<Template>& templates, const QStringList& selected);

// Writes text as the ".gitignore" of the working tree at worktreePath, atomically. An existing file is
// kept and the text appended behind a blank line, unless replace is set. A failure is a generic error with
// the write error's description.
GitResult<> write(const QString& worktreePath, const QString& text, bool replace);

} // namespace GitignoreTemplates
