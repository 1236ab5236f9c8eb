#pragma once

// What the local changes view offers around its lists, as plain values: the texts of its context menu
// (which LocalChangesFileListMenu builds) and of the questions asked before work is thrown away; the names
// of the staging jobs; and the hooks through which the view starts what other features own (external
// diff, blame, history, submodules, stashes, patches, the ignore and LFS sheets, LFS locks, the diff
// pop-up window, in Controllers/Shared/LocalChangesHooks.h). A hook that is not installed leaves its item
// off. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include "Controllers/Shared/LocalChangesHooks.h"
#include "Controllers/Shared/MenuEntry.h"
#include "Models/ChangedFile.h"

class DiffTextView;
class QMenu;
class QWidget;
class TabContext;

// A question before work is thrown away: the first button acts, the second is "Cancel".
struct LocalChangesConfirmation {
    QString message;
    QString informativeText;
    QStringList buttons;
    friend bool operator==(const LocalChangesConfirmation&, const LocalChangesConfirmation&) = default;
};

namespace LocalChangesTexts {
// The question before files (not submodules) are discarded: restored and deleted are their distinct
// paths, those written again from the index and those deleted from disk (git holds no copy of them). One
// file is named; an untracked one is said to be deleted.
LocalChangesConfirmation discardFiles(const QStringList& restored, const QStringList& deleted);
// count changed lines to discard.
LocalChangesConfirmation discardLines(int count);
// "Stage 1 File", "Unstage 3 Files" (fewer than two files: singular).
QString stageJobName(bool unstage, qsizetype count);
// "Stash 1 File…", "Stash 3 Files…".
QString stashTitle(qsizetype count);
} // namespace LocalChangesTexts
