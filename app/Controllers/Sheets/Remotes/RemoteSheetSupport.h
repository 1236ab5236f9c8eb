#pragma once

// Small pieces that the remote sheets share: the remote menus with their hosting icons, the choice of the
// remote that a remote menu selects, and the tab that a shown sheet belongs to (for the sheets it opens on
// top of itself). Main thread only.

#include <vector>

#include <QComboBox>
#include <QIcon>
#include <QString>
#include <QStringList>

#include "Models/Remote.h"
#include "Models/ResultError.h"

class SheetHost;
class TarnSheetController;

namespace RemoteSheetSupport {

// The theme's branch image, for branch entries (shown at 14 by 14 points).
QIcon branchImage();
// The image of the remote's hosting type (shown at 16 by 16 points).
QIcon remoteImage(const Remote& remote);

// Empties box and lists remotes in order, each titled with its name and shown with its hosting image.
void fillRemotes(QComboBox& box, const std::vector<Remote>& remotes);

// The name that a remote menu selects: the first of candidates that a remote has, else the first remote's
// name, or the empty text without remotes. A sheet gives its own order (the opener's remote, the title
// chosen before a refill, "origin").
QString remoteNameToSelect(const std::vector<Remote>& remotes, const QStringList& candidates);

// Sets sheet's result to error and ends it once the main loop runs again: a sheet that fails while it loads
// is not on its tab yet, and ends as soon as it is.
void endWithError(TarnSheetController& sheet, ResultError error);

// The tab that sheet is shown on; none while it is not shown.
SheetHost* hostOf(const TarnSheetController& sheet);

} // namespace RemoteSheetSupport
