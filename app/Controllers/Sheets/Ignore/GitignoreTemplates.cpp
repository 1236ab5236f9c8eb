/*
 * Splits one text into templates, works out the rows and the first ticks, and joins the chosen
 * templates into the text that write stores. Two fixed tables steer this: kGroups decides which
 * templates get a row, and kDetections which file extensions and folder names point to which
 * template. Tables and parsed text are tied together by template name alone, so the spelling must
 * agree exactly; a name without a counterpart is dropped silently. selectedText walks the rows of
 * displayItems, which keeps the file's order equal to the list's.
 */
#include "Controllers/Sheets/Ignore/GitignoreTemplates.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Platform/AtomicFile.h"

namespace GitignoreTemplates {

namespace {

// The order of the names inside a group has no effect: displayItems uses them as a set and keeps
// the order of the loaded templates.
struct Group {
    const char* name;
    std::initializer_list<const char*> templates;
};

const Group kGroups[] = {
    {"OS", {"Linux", "macOS", "Windows"}},
    {"IDE", {"Android", "JetBrains", "VisualStudio", "VS Code", "Xcode", "Unity"}},
    {"Language",
     {"C", "C++", "C#", "Dart", "Go", "Java", "Kotlin", "LaTeX", "Node", "Objective-C", "Python", "Ruby",
      "Rust", "Scala", "Swift"}},
};

// The system Tarn runs on is always ticked.
const char* const kDefaultSelection[] = {"Linux"};

// One matching extension or folder is enough. Extensions are written in lower case with their dot,
// because preselect lowers those of the files; folder names are compared as they are, as whole
// path components.
struct Detection {
    const char* name;
    std::initializer_list<const char*> extensions;
    std::initializer_list<const char*> folders;
};

// An extension may stand in several entries and then ticks them all: ".csproj" selects both "C#"
// and "VisualStudio". The order of the entries is the order of the names preselect returns.
const Detection kDetections[] = {
    {"C", {".c"}, {}},
    {"C++", {".cpp", ".cc", ".cxx", ".hpp", ".hxx", ".hh"}, {}},
    {"C#", {".cs", ".csproj"}, {}},
    {"Dart", {".dart"}, {}},
    {"Go", {".go"}, {}},
    {"Java", {".java"}, {}},
    {"Kotlin", {".kt", ".kts"}, {}},
    {"LaTeX", {".tex", ".bib"}, {}},
    {"Node", {".js", ".ts", ".jsx", ".tsx"}, {"node_modules"}},
    {"Objective-C", {".m", ".mm", ".h"}, {}},
    {"Python", {".py", ".pyc"}, {}},
    {"Ruby", {".rb", ".gemspec"}, {}},
    {"Rust", {".rs"}, {}},
    {"Scala", {".scala", ".sc"}, {}},
    {"Swift", {".swift", ".xib"}, {}},
    {"Android", {".gradle"}, {}},
    {"Unity", {".unity", ".prefab", ".asset"}, {}},
    {"JetBrains", {".iws"}, {".idea"}},
    {"VisualStudio", {".sln", ".csproj", ".vbproj", ".vcproj", ".vcxproj"}, {".vs"}},
    {"VS Code", {".vsix"}, {".vscode"}},
    {"Xcode", {".xcodeproj", ".xcworkspace", ".xib", ".xcuserstate"}, {"xcuserdata"}},
};

const QString kHeading = QStringLiteral("### ");

} // namespace

// For "### C\n*.o\n### Go\n*.exe" the first heading is at 0 and the next newline plus heading at
// 9, so the first template is "C" with the content "### C\n*.o". The search goes on at 10, finds
// no further heading, and "Go" takes the rest.
std::vector<Template> parse(const QString& text) {
    std::vector<Template> templates;
    // No newline is asked for here, so that a heading at the very start of the text is found.
    qsizetype position = text.indexOf(kHeading);
    while (position >= 0) {
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), position);
        const qsizetype nameStart = position + kHeading.size();
        // A heading on the last line has no newline behind it; the length -1 then takes everything
        // to the end.
        const QString name = text.mid(nameStart, lineEnd < 0 ? -1 : lineEnd - nameStart);
        const qsizetype next = text.indexOf(QLatin1Char('\n') + kHeading, position);
        templates.push_back({name, text.mid(position, next < 0 ? -1 : next - position)});
        // Steps over the newline onto the "#" of the next heading. The position grows with each
        // round, so the loop ends.
        position = next < 0 ? -1 : next + 1;
    }
    return templates;
}

std::vector<Template> loadResource() {
    QFile file(QStringLiteral(":/templates/gitignore.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(QString::fromUtf8(file.readAll()));
}

std::vector<DisplayItem> displayItems(const std::vector<Template>& templates) {
    std::vector<DisplayItem> items;
    for (const Group& group : kGroups) {
        const QString groupName = QString::fromUtf8(group.name);
        // The heading is added even when none of the group's templates are loaded. A list of Go,
        // Linux, C gives the rows OS, 1, IDE, Language, 0, 2, where the numbers are positions in
        // that same list.
        items.push_back({groupName, std::nullopt});
        QSet<QString> names;
        for (const char* name : group.templates)
            names.insert(QString::fromUtf8(name));
        for (qsizetype index = 0; index < qsizetype(templates.size()); ++index) {
            if (names.contains(templates[size_t(index)].name))
                items.push_back({groupName, index});
        }
    }
    return items;
}

// An untracked "src/Main.CPP" yields the extension ".cpp" and the folder "src"; with both
// templates loaded the result is "Linux", "C++".
QStringList preselect(const std::vector<Template>& templates, const QStringList& untrackedFiles) {
    QSet<QString> extensions;
    QSet<QString> folders;
    for (const QString& file : untrackedFiles) {
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            extensions.insert(file.mid(dot).toLower());
        QStringList components = file.split(QLatin1Char('/'));
        // The last component is the file's own name and must not count as a folder. A path that
        // ends in "/" has an empty last component, so ".vscode/" still yields ".vscode".
        components.removeLast();
        for (const QString& component : components)
            folders.insert(component);
    }
    QSet<QString> loaded;
    for (const Template& item : templates)
        loaded.insert(item.name);
    QStringList selected;
    // Skips names that were not loaded and names already added, so the tables may mention
    // templates the text lacks.
    const auto add = [&](const QString& name) {
        if (loaded.contains(name) && !selected.contains(name))
            selected.push_back(name);
    };
    for (const char* name : kDefaultSelection)
        add(QString::fromUtf8(name));
    for (const Detection& detection : kDetections) {
        bool found = false;
        for (const char* extension : detection.extensions)
            found = found || extensions.contains(QString::fromUtf8(extension));
        for (const char* folder : detection.folders)
            found = found || folders.contains(QString::fromUtf8(folder));
        if (found)
            add(QString::fromUtf8(detection.name));
    }
    return selected;
}

QString selectedText(const std::vector<Template>& templates, const QStringList& selected) {
    QStringList texts;
    // A selected template without a row contributes nothing, so the result can be empty although
    // names are selected.
    for (const DisplayItem& item : displayItems(templates)) {
        if (item.index && selected.contains(templates[size_t(*item.index)].name))
            texts.push_back(templates[size_t(*item.index)].content);
    }
    return texts.join(QStringLiteral("\n\n"));
}

GitResult<> write(const QString& worktreePath, const QString& text, bool replace) {
    const QString path = QDir(worktreePath).filePath(QStringLiteral(".gitignore"));
    QByteArray contents;
    if (!replace && FileManager::entryExists(path)) {
        QString why;
        const std::optional<QByteArray> existing =
            FileManager::readRegularFile(path, &why, FileManager::Links::refuse);
        // Ends before anything is written. Going on with empty contents would replace the existing
        // rules with the templates alone.
        if (!existing)
            return gitFailure(
                ResultError::generic(QStringLiteral("Cannot add to '.gitignore': %1.").arg(why)));
        contents = *existing;
        // The existing rules stay as they were; a blank line sets the templates apart.
        if (!contents.isEmpty()) {
            // Both "a" and "a\n" become "a\n\n" before the text is added; an empty file gets no
            // leading blank line.
            if (!contents.endsWith('\n'))
                contents += '\n';
            contents += '\n';
        }
    }
    contents += text.toUtf8();
    QString errorText;
    // The contents hold the whole new file, old rules included, because the write replaces the
    // file instead of appending to it.
    if (!writeFileAtomically(path, contents, &errorText, AtomicFileKind::repositoryFile))
        return gitFailure(ResultError::generic(errorText));
    return {};
}

} // namespace GitignoreTemplates
