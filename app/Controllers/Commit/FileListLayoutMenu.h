#pragma once

// The menu of the pop-up above the unstaged and staged lists: how both lists lay out their rows (tree,
// flat list, combined list; one user setting for every window, Settings::fileListLayout, which every list
// observes)
// and whether untracked files are hidden (a setting of the working tree, kept in its settings file) or
// ignored files shown (kept here, for the life of the view). The two switches exclude each other. Rebuilt
// from nothing each time it opens. The layout items are the file lists' own (addFileListLayoutItems of
// Controllers/Shared/FileListLayoutItems.h), which the commit changes tab's menu shows too. Main thread.

#include <functional>

#include <QMenu>

class RepositorySettings;
class UserDefaults;

class FileListLayoutMenu {
public:
    struct Hooks {
        // The tab's settings; null when the tab is gone.
        std::function<RepositorySettings*()> settings;
        std::function<bool()> hasWorkingTree;
        // Reads the working-tree status again.
        std::function<void()> refreshStatus;
        std::function<void(bool hideUntrackedFiles, bool showIgnoredFiles)> updateStatusLabel;
    };

    explicit FileListLayoutMenu(Hooks hooks, UserDefaults* defaults = nullptr);

    void layoutMenuNeedsUpdate(QMenu& menu);
    void toggleHideUntrackedFiles();
    void toggleShowIgnoredFiles();

    bool showIgnoredFiles() const { return showIgnoredFiles_; }
    bool hideUntrackedFiles() const;

private:
    void finish();

    Hooks hooks_;
    UserDefaults* defaults_;
    bool showIgnoredFiles_ = false;
};
