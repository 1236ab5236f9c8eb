#pragma once

// The application's folders: where it keeps what belongs to the user, its settings and its logs.

#include <QString>

namespace Consts {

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
