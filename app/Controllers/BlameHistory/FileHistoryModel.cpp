/*
 * Reads a file's, folder's or line range's history into rows, then answers the list's questions
 * from those rows: which one to select first, what to diff, which file to open and what the
 * context menu holds. loadFileHistory builds the shared RevisionItem rows; the selection, diff and
 * menu functions take them back and only read them. A null changedFile is a normal state, so those
 * that need a file test for it first. The functions keep no state between calls, and failures of
 * git or of the patch parser come back as the result's error.
 */
#include "Controllers/BlameHistory/FileHistoryModel.h"

#include "Git/PatchParser.h"

namespace FileHistoryModel {

// Folder paths may end in slashes, and the last section after a trailing slash would be empty.
// "src/ui/" is first cut to "src/ui" and gives "ui - History".
QString windowTitle(const QString& path) {
    QString name = path;
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    return name.section(QLatin1Char('/'), -1) + QStringLiteral(" - History");
}

QString shortSha(const Sha& sha) {
    // The shift drops the last of the eight hexadecimal digits in s0, and the padding restores
    // leading zeros: 0x00ab12cd becomes "00ab12c".
    return QString::asprintf("%07x", sha.s0 >> 4);
}

namespace {

// Line-range rows get this stand-alone entry instead of the commit's own changed files. It always
// carries the requested path and the modified status, whatever the commit did to the file.
std::shared_ptr<const ChangedFile> lineRangeFile(const QString& path) {
    return std::make_shared<const ChangedFile>(std::nullopt, path, ChangedFile::Status::modified,
                                               ChangedFile::Status::none, false);
}

} // namespace

GitResult<Load> loadFileHistory(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                                const FileHistoryMode& mode, const std::optional<Sha>& start,
                                const CommitStore& commitStore) {
    Load load;
    if (mode.kind == FileHistoryMode::Kind::hunk) {
        // The line numbers hold only in the version they were counted in, so lineRevision wins
        // over start. Reading from start instead could follow other lines.
        auto result = GetFileHistoryGitCommand::executeWithHeaders(
            gitModule, mode.path, mode.firstLine, mode.lastLine,
            mode.lineRevision ? mode.lineRevision : start, commitStore);
        if (!result)
            return gitFailure(result.error());
        load.history = std::move(result->first);
        load.patches = std::move(result->second);
        const auto file = lineRangeFile(mode.path);
        // One row per history entry, in the same order, keeps a row's index usable as the index of
        // its patch. Skipping or sorting rows here would pair them with the wrong patches.
        for (const auto& entry : load.history)
            load.revisions.push_back(
                std::make_shared<RevisionItem>(RevisionItem{RevisionItem::Kind::revision, entry, file, {}}));
        return load;
    }
    auto history = GetFileHistoryGitCommand::execute(gitModule, submodules, mode.path, start, commitStore);
    if (!history)
        return gitFailure(history.error());
    load.history = std::move(*history);
    for (const auto& entry : load.history) {
        if (mode.kind == FileHistoryMode::Kind::file) {
            // A file-mode row shows only the commit's first changed file. A commit that lists none
            // still gets a row, with a null file.
            const auto& files = entry->changedFiles();
            load.revisions.push_back(std::make_shared<RevisionItem>(RevisionItem{
                RevisionItem::Kind::revision, entry, files.empty() ? nullptr : files.front(), {}}));
            continue;
        }
        // The folder row itself has no file; its children hold them and share the commit entry. A
        // commit without files stays in the list as a folder with no children.
        auto folder =
            std::make_shared<RevisionItem>(RevisionItem{RevisionItem::Kind::folder, entry, nullptr, {}});
        for (const auto& file : entry->changedFiles())
            folder->subItems.push_back(
                std::make_shared<RevisionItem>(RevisionItem{RevisionItem::Kind::file, entry, file, {}}));
        load.revisions.push_back(std::move(folder));
    }
    return load;
}

std::shared_ptr<RevisionItem> itemToSelect(const std::vector<std::shared_ptr<RevisionItem>>& revisions,
                                           const std::optional<Sha>& sha) {
    if (revisions.empty())
        return nullptr;
    // The newest row is the fallback, kept when sha is absent or matches nothing.
    std::shared_ptr<RevisionItem> chosen = revisions.front();
    // Comparing top-level rows is enough, since the children of a folder row have the same sha as
    // their parent.
    if (sha)
        for (const auto& item : revisions)
            if (item->sha() == *sha) {
                chosen = item;
                break;
            }
    if (chosen->kind == RevisionItem::Kind::folder)
        return chosen->subItems.empty() ? nullptr : chosen->subItems.front();
    return chosen;
}

std::optional<QString> separateWindowFile(const RevisionItem& row,
                                          const std::vector<std::shared_ptr<RevisionItem>>& selected) {
    if (row.kind != RevisionItem::Kind::folder)
        return row.changedFile ? std::optional<QString>(row.changedFile->path()) : std::nullopt;
    if (selected.size() != 1 || !selected.front()->changedFile)
        return std::nullopt;
    const ChangedFile& chosen = *selected.front()->changedFile;
    // Path alone is not enough, because the selected file may belong to another commit's row. A
    // file with the same path but a different change type or tree-ish gives no match.
    for (const auto& file : row.revision->changedFiles())
        if (file->path() == chosen.path() && file->changeType() == chosen.changeType() &&
            file->treeIsh() == chosen.treeIsh())
            return file->path();
    return std::nullopt;
}

std::shared_ptr<const RevisionDiffTarget>
diffTarget(const std::vector<std::shared_ptr<RevisionItem>>& selected) {
    if (selected.size() == 1)
        return std::make_shared<const RevisionDiffTarget::Revision>(selected[0]->sha());
    // The order of selected matters: rows come newest first, so with rows 3 and 7 selected, row 3
    // must be element 0 to be the newer side.
    if (selected.size() == 2)
        return std::make_shared<const RevisionDiffTarget::Range>(selected[0]->sha(), selected[1]->sha());
    return nullptr;
}

GitResult<std::shared_ptr<const DiffContent>> hunkContent(const QString& patch,
                                                          std::shared_ptr<const ChangedFile> changedFile,
                                                          std::shared_ptr<const GitModule> gitModule) {
    const auto parsed = PatchParser().parse(GetFileHistoryGitCommand::withParserPrefixes(patch),
                                            PatchParser::srcPrefix, PatchParser::dstPrefix);
    if (!parsed)
        return gitFailure(parsed.error());
    // Only the first diff of the patch is used. A patch that parses to no diffs is not an error:
    // the content is made with a null diff.
    std::shared_ptr<const Diff> diff = (*parsed)->diffs().empty() ? nullptr : (*parsed)->diffs().front();
    return std::make_shared<const ParsedDiffContent>(std::move(changedFile), std::move(gitModule),
                                                     std::move(diff), false);
}

QString manySelectedTitle() {
    return QStringLiteral("Select two commits to see difference between them");
}

QString manySelectedSubtitle(size_t count) {
    return QString::number(count) + QStringLiteral(" commits selected");
}

namespace {

using Action = MenuItem::Action;

MenuItem entry(const QString& title, Action action, bool enabled = true) {
    MenuItem item;
    item.title = title;
    item.action = action;
    item.enabled = enabled;
    return item;
}

// A custom-command item of the shared menu: a submenu stays one, a command runs with action.
MenuItem customCommandItem(const CustomCommandMenu::Item& item, Action action) {
    // A submenu title gets no action of its own, while the recursion below passes the caller's
    // action down, so nested commands run on the same target as top-level ones.
    MenuItem made = entry(item.title, item.isSubmenu ? Action::none : action, item.enabled);
    made.command = item.command;
    for (const CustomCommandMenu::Item& child : item.submenu)
        made.submenu.push_back(customCommandItem(child, action));
    return made;
}

void addFileSection(std::vector<MenuItem>& menu, const MenuInput& input, const ChangedFile& file) {
    if (!input.hasRepositoryData)
        return;
    // For a submodule the opening and external diff items are left out, and the section starts
    // with "Show in File Manager".
    if (!file.isSubmodule()) {
        menu.push_back(entry(QStringLiteral("Open"), Action::open));
        MenuItem openWith = entry(QStringLiteral("Open With"), Action::none);
        for (const auto& [id, name] : input.editors) {
            MenuItem application = entry(name, Action::openWith);
            application.argument = id;
            openWith.submenu.push_back(std::move(application));
        }
        menu.push_back(std::move(openWith));
        menu.push_back(entry(QStringLiteral("External Diff"), Action::externalDiff));
    }
    menu.push_back(entry(QStringLiteral("Show in File Manager"), Action::showInFileManager));
    menu.push_back(MenuItem::separatorItem());
    // In folder mode the item stays visible but disabled.
    menu.push_back(entry(QStringLiteral("Reset File to State at Commit\u2026"), Action::resetToCommit,
                         input.mode != FileHistoryMode::Kind::directory));
    menu.push_back(MenuItem::separatorItem());
    menu.push_back(entry(QStringLiteral("Save as\u2026"), Action::saveAs));
    // The separator is added only together with commands, so the section never ends in one.
    if (!input.fileCustomCommands.empty()) {
        menu.push_back(MenuItem::separatorItem());
        for (const CustomCommandMenu::Item& item : input.fileCustomCommands)
            menu.push_back(customCommandItem(item, Action::fileCustomCommand));
    }
}

void addCommitSection(std::vector<MenuItem>& menu, const MenuInput& input) {
    if (!input.hasRepositoryData)
        return;
    for (const CustomCommandMenu::Item& item : input.revisionCustomCommands)
        menu.push_back(customCommandItem(item, Action::revisionCustomCommand));
    // The separator follows the commands here, as the copy items come after them; without commands
    // the section starts directly with "Copy Commit SHA".
    if (!input.revisionCustomCommands.empty())
        menu.push_back(MenuItem::separatorItem());
    menu.push_back(entry(QStringLiteral("Copy Commit SHA"), Action::copySha));
    MenuItem info = entry(QStringLiteral("Copy Commit Info"), Action::copyInfo);
    // An alternate replaces the item just before it, so nothing may be inserted between the two
    // copy items.
    info.alternate = true;
    menu.push_back(std::move(info));
}

void addWindowItems(std::vector<MenuItem>& menu) {
    menu.push_back(entry(QStringLiteral("Open in Separate Window"), Action::openInSeparateWindow));
    menu.push_back(entry(QStringLiteral("Reveal in Tarn"), Action::revealInMainWindow));
    menu.push_back(MenuItem::separatorItem());
}

} // namespace

std::vector<MenuItem> buildMenu(const MenuInput& input) {
    std::vector<MenuItem> menu;
    // This tests the selection, not the clicked row. Since folder rows have no file, a selection
    // that starts with one gives an empty menu.
    if (input.selected.empty() || !input.selected.front()->changedFile)
        return menu;
    const bool submodule = input.selected.front()->changedFile->isSubmodule();
    const auto& rows = input.clickedOrSelected;
    // Two rows offer only their comparison, and for a submodule not even that; three or more get
    // an empty menu below.
    if (rows.size() == 2) {
        if (!submodule)
            menu.push_back(entry(QStringLiteral("External Diff"), Action::externalDiffOfTwo));
        return menu;
    }
    if (rows.size() != 1)
        return menu;
    const RevisionItem& row = *rows.front();
    switch (row.kind) {
    case RevisionItem::Kind::folder:
        addWindowItems(menu);
        addCommitSection(menu, input);
        break;
    case RevisionItem::Kind::file:
        if (row.changedFile)
            addFileSection(menu, input, *row.changedFile);
        break;
    case RevisionItem::Kind::revision:
        // Leaving here keeps the menu empty and protects the dereference of changedFile below.
        if (!row.changedFile)
            break;
        addWindowItems(menu);
        addFileSection(menu, input, *row.changedFile);
        menu.push_back(MenuItem::separatorItem());
        addCommitSection(menu, input);
        break;
    }
    return menu;
}

// Each title descends one level: {"Open With", "Editor"} looks for "Editor" in the submenu of
// "Open With". An empty title list gives null. The result points into items, so it is valid only
// while that vector is unchanged.
const MenuItem* findMenuItem(const std::vector<MenuItem>& items, const QStringList& titles) {
    const std::vector<MenuItem>* level = &items;
    const MenuItem* found = nullptr;
    for (const QString& title : titles) {
        found = nullptr;
        // The loop runs to the end, so of several items with the same title the last one is taken.
        for (const MenuItem& item : *level)
            if (!item.separator && item.title == title)
                found = &item;
        if (!found)
            return nullptr;
        level = &found->submenu;
    }
    return found;
}

} // namespace FileHistoryModel
