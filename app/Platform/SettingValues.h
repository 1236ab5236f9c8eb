#pragma once

// The values of the settings that hold one choice among a few (Settings::EnumSetting). Each value's number
// is what the user's settings file keeps, so a number never changes and a retired one is never reused.

#include <cstdint>

#include <QtGlobal>

// How a text diff lays out its two sides.
enum class DiffLayoutMode : int { split = 0, sideBySide = 1 };

// How the merge sheet merges (the numbers are also the rows of its pop-up, whose row 2 is a separator).
enum class MergeType : uint8_t { fastForward = 0, noFastForward = 1, squash = 3, noCommit = 4 };

// The order of the siblings of one sidebar group (local branches, remote branches, tags).
enum class ReferenceSortOrder : int {
    alphabetically = 0,
    recentlyUsed = 1,
    alphabeticallyPriorityFirst = 2,
    alphabeticallyBackward = 3,
    alphabeticallyBackwardPriorityFirst = 4,
};

// Light or dark.
enum class AppearanceType { light = 0, dark = 1 };

// Which jobs the activity window lists: every job, all of the tab's, the user's own, or the background ones.
enum class ActivityViewMode : int { everyJob = 0, allJobs = 1, userJobs = 2, backgroundJobs = 3 };

// Which feed of releases the updater follows.
enum class ApplicationUpdateChannel : qint64 { stable = 1, develop = 2 };

// Where git's PATH comes from: the parent process's, that with the package manager's folders, or the login
// shell's.
enum class EnvPathMode : uint8_t { parent = 0, brewAndParent = 1, shell = 2 };

// How the merger lays out its three panes: side by side, or one above the other.
enum class MergerLayoutOrientation : uint8_t { horizontal = 0, vertical = 1 };

// Which git executable runs: the system's /usr/bin/git, the one that comes with Tarn, one the user chose,
// or the package manager's.
enum class GitInstanceKind : uint8_t { system = 0, local = 1, custom = 2, brew = 3 };

// The tab a commit's details pane shows.
enum class RevisionDetailsTab : int { commit = 0, changes = 1, fileTree = 2 };
