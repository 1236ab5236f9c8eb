#pragma once

// What the conflicted-file view offers for the sides the user has chosen: the title of its main button,
// whether that button is enabled, and what it does (take the local or the remote version, open the
// built-in merger, or nothing). A side that deleted the file is taken by deleting the file, and cannot
// be merged. A pure computation, tested without widgets.

#include <QString>

struct MergeConflictChoice {
    enum class Action : uint8_t { none, takeLocal, takeRemote, merge };

    QString title;
    bool enabled = false;
    // The external merge tool is offered with the built-in merger only.
    bool offersExternalTool = false;
    Action action = Action::none;

    // The names are the sides' points ("Local" and "Remote" without one).
    static MergeConflictChoice make(bool localChosen, bool remoteChosen, bool localDeleted,
                                    bool remoteDeleted, const QString& localName, const QString& remoteName);
};
