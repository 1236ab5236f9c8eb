#pragma once

// The small commands of the sidebar and the commit list that need no sheet and no job: copying reference
// names, commit ids and commit summaries to the clipboard (its plain text, nothing else), pinning and
// unpinning a reference in the sidebar, and showing how the working tree differs from a commit in the
// commit details. Each has one shared object; the commit list's closures hold the tab weakly. Main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include <QSet>
#include <QString>

#include "Git/RepositoryConfig.h"
#include "Models/Reference.h"
#include "Models/RevisionClipboardText.h"

class TabContext;
class TabViews;

class CopyReferenceName {
public:
    static CopyReferenceName& shared();
    // The short names, in order, one per line; an empty list copies the empty text.
    static QString text(const std::vector<std::shared_ptr<const Reference>>& references);
    void execute(const std::vector<std::shared_ptr<const Reference>>& references) const;
};

class CopyRevisionSha {
public:
    static CopyRevisionSha& shared();
    // The full ids, one per line (revisionIdLines).
    void execute(const std::vector<Revision>& revisions) const;
};

class CopyRevisionInfo {
public:
    static CopyRevisionInfo& shared();
    // "<seven digits> - <message>", one per line (revisionSummaryLines).
    void execute(const std::vector<Revision>& revisions) const;
};

class PinReference {
public:
    static PinReference& shared();
    // The repository settings with the pins replaced by pinned (in the set's order) and every other field
    // kept; a tab width outside 0 to 4294967295 is brought inside.
    static RepositoryConfig::Fields withPins(RepositoryConfig::Fields fields, const QSet<QString>& pinned);
    // Pins (or unpins) the reference with the full name: the settings file is written first, then the
    // reference settings are read again. False without settings.
    bool execute(TabContext& controller, const QString& fullReference, bool pin) const;
};

class CompareRevisionToWorkingDirectory {
public:
    static CompareRevisionToWorkingDirectory& shared();
    // The commit details show the working tree against the commit; nothing without a repository or a
    // details pane.
    bool execute(TabViews& controller, const Sha& sha) const;
};
