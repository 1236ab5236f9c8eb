#pragma once

// The names under which the application's parts tell each other about changed settings and refreshed
// data on NotificationCenter::defaultCenter(). Each name's text is the name itself.
//
// What each carries (object) and who posts it:
// - commitSubjectLimitChanged, compactBranchLabelsChanged, diffShowChangeMarksChanged,
//   diffDisableSyntaxHighlightingChanged, enableCommitSpellCheckingChanged, pushAutomaticallyOnCommitChanged,
//   pageGuideLinePositionChanged, revisionOrderingChanged, showBugtrackerHyperlinksChanged,
//   updateRepoStatusAutomaticallyChanged: the preference panes; no object.
// - diffFontChanged: the general preferences pane; the new font (QFont).
// - diffIgnoreWhitespacesChanged, diffTextViewWordWrapChanged, diffShowHiddenSymbolsChanged,
//   imageDiffHighlightPixelsChanged: a diff's file-view header, after storing the setting; the new value
//   (bool). diffContextSizeChanged, diffLayoutModeChanged: the same; the new value (integer).
// - fileListModeChanged: the commit changes tab; no object.
// - referenceSortOrderChanged: the commit list's sort-order actions; no object.
// - repositoryDataUpdated, repositoryStatusUpdated: a repository controller, with itself as sender;
//   observers follow their own controller only.
// - repositoryInfoChanged: after renaming a repository; the repository's path.
// - repositoryManagerDataUpdated: whenever the repository list changed; no object.
// - tabListSidebarVisibilityChanged: the main window when its tab list is toggled; no object.
// - welcomeCompleted: the welcome window when its first-run set-up is done; no object.
// - workspaceDidChange: the window manager after workspace changes and a session restore; no object.

#include <QString>
#include <QStringList>

#define TARN_NOTIFICATION_NAME(name)                                                                         \
    inline const QString& name() {                                                                           \
        static const QString value = QStringLiteral(#name);                                                  \
        return value;                                                                                        \
    }

namespace NotificationName {

TARN_NOTIFICATION_NAME(commitSubjectLimitChanged)
TARN_NOTIFICATION_NAME(compactBranchLabelsChanged)
TARN_NOTIFICATION_NAME(diffShowChangeMarksChanged)
TARN_NOTIFICATION_NAME(diffIgnoreWhitespacesChanged)
TARN_NOTIFICATION_NAME(diffContextSizeChanged)
TARN_NOTIFICATION_NAME(diffTextViewWordWrapChanged)
TARN_NOTIFICATION_NAME(diffShowHiddenSymbolsChanged)
TARN_NOTIFICATION_NAME(diffLayoutModeChanged)
TARN_NOTIFICATION_NAME(diffFontChanged)
TARN_NOTIFICATION_NAME(diffDisableSyntaxHighlightingChanged)
TARN_NOTIFICATION_NAME(enableCommitSpellCheckingChanged)
TARN_NOTIFICATION_NAME(fileListModeChanged)
TARN_NOTIFICATION_NAME(imageDiffHighlightPixelsChanged)
TARN_NOTIFICATION_NAME(pushAutomaticallyOnCommitChanged)
TARN_NOTIFICATION_NAME(pageGuideLinePositionChanged)
TARN_NOTIFICATION_NAME(referenceSortOrderChanged)
TARN_NOTIFICATION_NAME(repositoryDataUpdated)
TARN_NOTIFICATION_NAME(repositoryInfoChanged)
TARN_NOTIFICATION_NAME(repositoryManagerDataUpdated)
TARN_NOTIFICATION_NAME(repositoryStatusUpdated)
TARN_NOTIFICATION_NAME(revisionOrderingChanged)
TARN_NOTIFICATION_NAME(showBugtrackerHyperlinksChanged)
TARN_NOTIFICATION_NAME(tabListSidebarVisibilityChanged)
TARN_NOTIFICATION_NAME(updateRepoStatusAutomaticallyChanged)
TARN_NOTIFICATION_NAME(welcomeCompleted)
TARN_NOTIFICATION_NAME(workspaceDidChange)

// Every name above, in this order.
inline const QStringList& all() {
    static const QStringList names{
        commitSubjectLimitChanged(),
        compactBranchLabelsChanged(),
        diffShowChangeMarksChanged(),
        diffIgnoreWhitespacesChanged(),
        diffContextSizeChanged(),
        diffTextViewWordWrapChanged(),
        diffShowHiddenSymbolsChanged(),
        diffLayoutModeChanged(),
        diffFontChanged(),
        diffDisableSyntaxHighlightingChanged(),
        enableCommitSpellCheckingChanged(),
        fileListModeChanged(),
        imageDiffHighlightPixelsChanged(),
        pushAutomaticallyOnCommitChanged(),
        pageGuideLinePositionChanged(),
        referenceSortOrderChanged(),
        repositoryDataUpdated(),
        repositoryInfoChanged(),
        repositoryManagerDataUpdated(),
        repositoryStatusUpdated(),
        revisionOrderingChanged(),
        showBugtrackerHyperlinksChanged(),
        tabListSidebarVisibilityChanged(),
        updateRepoStatusAutomaticallyChanged(),
        welcomeCompleted(),
        workspaceDidChange(),
    };
    return names;
}

} // namespace NotificationName

#undef TARN_NOTIFICATION_NAME
