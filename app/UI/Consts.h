#pragma once

// The application's shared constants: web pages, where a package manager puts git and gpg, fonts and
// colour palettes used by several views, the hosting services' base addresses, and the application's
// folders. Each is made once, on first use (safe from any thread), and never changes.

#include <utility>
#include <vector>

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "Services/ThemeColor.h"

namespace Consts {

// Web pages.
const QUrl& websiteUrl();
const QUrl& issueTrackerUrl();
const QUrl& leanBranchingHelpUrl();
const QUrl& socialMediaUrl();
// The GitHub web address with "/settings/profile".
const QUrl& gitHubProfileSettingsUrl();

namespace Git {
// Linuxbrew's git; its prefix is the same on every machine.
const QString& brewGitPath();
// The gpg programs looked for, first existing one first.
const QStringList& gpgSearchPaths();
} // namespace Git

namespace Design {
// The system font with the given size and weight (the digits font of the lists).
const QFont& digitsHeavyFont();
const QFont& digitsFont();
// The system fixed-width font at 11 points; the digits font at 12 points when there is none.
const QFont& editorFont();
const QFont& tableFont();
const QFont& tableSmallFont();
const QFont& tableSemiboldFont();
const QFont& tableBoldFont();

// The 13 opaque colours of the commit graph and the statistics charts.
const std::vector<QColor>& graphColors();
// "ReferenceLabelBorderColor0" to "ReferenceLabelBorderColor12" and the background ones of the colour
// table, in index order.
const std::vector<ThemeColor>& referenceLabelBorderColors();
const std::vector<ThemeColor>& referenceLabelBackgroundColors();
// The colour pairs of placeholder avatars.
const std::vector<std::pair<QColor, QColor>>& avatarColorPairs();
} // namespace Design

namespace Services {
const QUrl& bitbucketWebUrl();
const QUrl& gitHubWebUrl();
const QUrl& gitLabWebUrl();
namespace Api {
const QUrl& bitbucketApiUrl();
const QUrl& gitHubApiUrl();
// For GitLab the API base is the web address itself.
const QUrl& gitLabApiUrl();
} // namespace Api
} // namespace Services

// The application's folders in the user's XDG folders (private test folders while
// QStandardPaths::isTestModeEnabled()). Computed anew on each call so that they follow the environment.
namespace Folders {
// What the application keeps for the user (the session, the repository list, the accounts):
// $XDG_DATA_HOME/Tarn.
QString applicationSupport();
// Settings: $XDG_CONFIG_HOME/Tarn.
QString configuration();
// The log files: $XDG_STATE_HOME/Tarn (by default ~/.local/state/Tarn).
QString logs();
} // namespace Folders

} // namespace Consts
