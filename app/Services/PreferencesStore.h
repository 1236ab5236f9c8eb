#pragma once

// The application's settings on top of UserDefaults: the registration of the built-in defaults that
// Platform/Settings.h declares, and the accessors of the settings that are more than one plain value (the
// diff font, the external diff and merge tools, the repository browser's expanded items, the last patch
// folder, the legacy notification switch). Plain settings are read directly with UserDefaults::value of
// their declaration in Platform/Settings.h.

#include <optional>
#include <utility>
#include <vector>

#include <QFont>
#include <QList>
#include <QString>
#include <QVariant>

#include "Models/ExpandedOutlineViewItem.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/MergeTool.h"

// The built-in defaults, in registration order: Booleans as bool, integers as qint64.
const std::vector<std::pair<QString, QVariant>>& registeredAppDefaults();
// Registers them on defaults (in memory only; values the user stored win). Once per launch, before any
// window exists.
void registerAppDefaults(UserDefaults& defaults = UserDefaults::standard());

// The font of the diff and text-content views; never fails. The first read is kept for the whole run
// and only setDiffFont() changes it. Use on the main thread.
QFont diffFont(UserDefaults& defaults = UserDefaults::standard());
void setDiffFont(const QFont& font, UserDefaults& defaults = UserDefaults::standard());
// What the stored keys give, without the kept font: the stored font name ("diffFontName") at the stored
// size ("diffFontSize", 0 counting as 11), else the fixed-width system font at 11 points.
QFont readDiffFont(const UserDefaults& defaults);
// The name of font's face that "diffFontName" holds: the family followed by the style ("DejaVu Sans Mono
// Bold"), or the family alone for a style the family does not list. A family alone names its regular face.
QString diffFontFullName(const QFont& font);
// Whether a font family of that name is installed.
bool isInstalledFontFamily(const QString& family);
// The style name of the installed face of family with that weight and slant (italic or oblique), at the
// family's plainest width when it has several ("Book" rather than "Condensed"); none when it has no such
// face. The names differ from family to family ("Book", "Regular", "Roman"), so faces are matched by what
// they are, not by name.
std::optional<QString> fontFaceStyle(const QString& family, int weight, bool slanted);
// font with the style name of its installed face set ("Book" for a plain DejaVu Sans Mono), so that a
// font panel opened on it shows that face; font itself when its family has no such face.
QFont withFaceStyle(const QFont& font);

// The external merge tool and diff tool.
MergeTool mergeTool(const UserDefaults& defaults = UserDefaults::standard());
void setMergeTool(const MergeTool& tool, UserDefaults& defaults = UserDefaults::standard());
MergeTool diffTool(const UserDefaults& defaults = UserDefaults::standard());
void setDiffTool(const MergeTool& tool, UserDefaults& defaults = UserDefaults::standard());

// The repository browser's expanded sidebar items; none when nothing usable is stored.
std::optional<QList<ExpandedOutlineViewItem>>
expandedRepositoryManagerItems(const UserDefaults& defaults = UserDefaults::standard());

// Stores the folder's path; none removes the key.
void setRecentPatchDirectory(const std::optional<QString>& path,
                             UserDefaults& defaults = UserDefaults::standard());

// The legacy global switch of hosting-service notifications; none when absent or not a Boolean.
std::optional<bool> enableRemoteServiceNotifications(const UserDefaults& defaults = UserDefaults::standard());

// The fixed-width font of the read-only text views (command output, tag details, the error window).
namespace Settings {
const QFont& font();
}
