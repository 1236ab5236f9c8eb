/*
 * Translates between stored settings and the values the application works with, mainly the diff
 * font and the two external tools. A font is stored as a full name and a size: diffFontFullName
 * builds the name and fontNamed takes it apart again, so the two must agree. Both tools pass
 * through one read and one store helper that differ only in the settings they are given. The diff
 * font is the one preference cached here; the others are read from the given defaults at each
 * call.
 */
#include "Services/PreferencesStore.h"
#include "Platform/Settings.h"

#include <cmath>
#include <optional>

#include <QFontDatabase>
#include <QFontInfo>
#include <QVariantMap>

namespace {

constexpr double kDefaultDiffFontSize = 11.0;
constexpr double kSystemFontSize = 12.0;

// The process-wide diff font, kept from its first read.
std::optional<QFont>& diffFontCache() {
    static std::optional<QFont> cache;
    return cache;
}

QFont fixedWidthFont(double pointSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(pointSize);
    return font;
}

// The settings of one external tool: its code in the tool table, and the path and arguments of a custom one.
struct ToolSettings {
    // References to the settings themselves; the values are looked up in the defaults at each read
    // or store.
    const Settings::Setting<qint64>& code;
    const Settings::OptionalSetting<QString>& path;
    const Settings::OptionalSetting<QStringList>& arguments;
};

const ToolSettings kMergeTool{Settings::mergeTool, Settings::externalMergeToolCustomPath,
                              Settings::externalMergeToolCustomArguments};
const ToolSettings kDiffTool{Settings::externalDiffTool, Settings::externalDiffToolCustomPath,
                             Settings::externalDiffToolCustomArguments};

MergeTool readTool(const UserDefaults& defaults, const ToolSettings& tool) {
    // Unset paths and arguments are passed on as empty optionals. Code 8 gives the custom tool
    // only when both are present, otherwise fileMerge.
    return MergeTool::fromPreferenceIndex(defaults.value(tool.code), defaults.value(tool.path),
                                          defaults.value(tool.arguments));
}

void storeTool(UserDefaults& defaults, const MergeTool& tool, const ToolSettings& settings) {
    defaults.set(settings.code, static_cast<qint64>(tool.preferenceIndex()));
    if (tool.kind() == MergeTool::Kind::custom) {
        defaults.set(settings.path, tool.path());
        defaults.set(settings.arguments, tool.arguments());
    } else {
        // Choosing a listed tool discards the custom path and arguments, so switching back to a
        // custom tool needs both again.
        defaults.reset(settings.path);
        defaults.reset(settings.arguments);
    }
}

} // namespace

const std::vector<std::pair<QString, QVariant>>& registeredAppDefaults() {
    return Settings::registeredSettings();
}

void registerAppDefaults(UserDefaults& defaults) {
    defaults.registerSettingDefaults();
}

bool isInstalledFontFamily(const QString& family) {
    // The comparison is exact, including case.
    return !family.isEmpty() && QFontDatabase::families().contains(family);
}

std::optional<QString> fontFaceStyle(const QString& family, int weight, bool slanted) {
    std::optional<QString> found;
    for (const QString& style : QFontDatabase::styles(family)) {
        // The size has no bearing on the result; the face is built only to read its weight and
        // slant. Italic and oblique both count as slanted.
        const QFont face = QFontDatabase::font(family, style, 11);
        if (face.weight() != weight || (face.style() != QFont::StyleNormal) != slanted)
            continue;
        // A width other than the plain one adds a word to the name ("Condensed Bold").
        if (!found || style.size() < found->size())
            found = style;
    }
    return found;
}

QFont withFaceStyle(const QFont& font) {
    if (!font.styleName().isEmpty())
        return font;
    // A name that is no installed family (the fixed-width system font's "Monospace") stands for the family
    // it resolves to.
    QString family = font.family();
    if (QFontDatabase::styles(family).isEmpty())
        family = QFontInfo(font).family();
    const std::optional<QString> style =
        fontFaceStyle(family, font.weight(), font.style() != QFont::StyleNormal);
    if (!style)
        return font;
    QFont face = font;
    // The family is set along with the style because the style was looked up in the resolved
    // family, which may differ from the name the font came with.
    face.setFamily(family);
    face.setStyleName(*style);
    return face;
}

QString diffFontFullName(const QFont& font) {
    const QString family = font.family();
    // The regular face is the family's own name.
    if (font.weight() == QFont::Normal && font.style() == QFont::StyleNormal)
        return family;
    const QString style = font.styleName().isEmpty() ? QFontDatabase::styleString(font) : font.styleName();
    // A style the family does not list is left out, as fontNamed could not find it again. A bold
    // "Foo Mono" is stored as "Foo Mono Bold" if "Bold" is listed, else as "Foo Mono".
    if (!style.isEmpty() && QFontDatabase::styles(family).contains(style))
        return family + QLatin1Char(' ') + style;
    return family;
}

namespace {

// The face a stored name gives: an installed family at its regular face, or the longest installed family
// that the name starts with, followed by one of that family's styles.
std::optional<QFont> fontNamed(const QString& name) {
    if (isInstalledFontFamily(name))
        return QFont(name);
    std::optional<QFont> found;
    qsizetype longest = 0;
    for (const QString& family : QFontDatabase::families()) {
        // The longest family wins because a name can split in two ways: "Foo Mono Bold" may be
        // "Foo" with "Mono Bold" or "Foo Mono" with "Bold", and the second is taken. The added
        // space keeps "Foo" from matching "Foobar Bold".
        if (family.size() <= longest || !name.startsWith(family + QLatin1Char(' ')))
            continue;
        const QString style = name.mid(family.size() + 1);
        if (!QFontDatabase::styles(family).contains(style))
            continue;
        QFont font(family);
        font.setStyleName(style);
        const QFont face = QFontDatabase::font(family, style, 11);
        // Weight and slant are copied from the real face because a style name alone leaves them at
        // normal, and diffFontFullName would then take a bold font for the regular face.
        font.setWeight(face.weight());
        font.setStyle(face.style());
        found = font;
        longest = family.size();
    }
    return found;
}

} // namespace

QFont readDiffFont(const UserDefaults& defaults) {
    if (const std::optional<QString> name = defaults.value(Settings::diffFontName)) {
        // A missing size becomes 0 and so ends up as the default of 11.
        double size = static_cast<float>(defaults.value(Settings::diffFontSize).value_or(0.0));
        // A size the font cannot have counts as unset, as 0 does.
        if (size == 0.0 || !std::isfinite(size) || size < 0.0 || size > 1000.0)
            size = kDefaultDiffFontSize;
        if (std::optional<QFont> font = fontNamed(*name)) {
            font->setPointSizeF(size);
            return *font;
        }
    }
    // Reached when no name is stored or the named font is not installed. The stored size is then
    // ignored too: a missing font saved at 14 gives the system's fixed-width font at 11.
    const QFont fixed = fixedWidthFont(kDefaultDiffFontSize);
    if (!fixed.family().isEmpty())
        return fixed;
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPointSizeF(kSystemFontSize);
    return system;
}

QFont diffFont(UserDefaults& defaults) {
    std::optional<QFont>& cache = diffFontCache();
    // The cache belongs to the process, not to the defaults passed in: after the first call the
    // argument is no longer read, and only setDiffFont changes the result.
    if (!cache)
        cache = readDiffFont(defaults);
    return *cache;
}

void setDiffFont(const QFont& font, UserDefaults& defaults) {
    // Kept first, so that the views that follow the font's notice read the new one.
    diffFontCache() = font;
    defaults.set(Settings::diffFontName, diffFontFullName(font));
    defaults.set(Settings::diffFontSize, font.pointSizeF());
}

MergeTool mergeTool(const UserDefaults& defaults) {
    return readTool(defaults, kMergeTool);
}

void setMergeTool(const MergeTool& tool, UserDefaults& defaults) {
    storeTool(defaults, tool, kMergeTool);
}

MergeTool diffTool(const UserDefaults& defaults) {
    return readTool(defaults, kDiffTool);
}

void setDiffTool(const MergeTool& tool, UserDefaults& defaults) {
    storeTool(defaults, tool, kDiffTool);
}

std::optional<QList<ExpandedOutlineViewItem>> expandedRepositoryManagerItems(const UserDefaults& defaults) {
    // An unset value is handed on as an invalid QVariant, leaving the decision to the parser.
    return ExpandedOutlineViewItem::items(
        defaults.value(Settings::expandedRepositoryManagerItems).value_or(QVariant()));
}

void setRecentPatchDirectory(const std::optional<QString>& path, UserDefaults& defaults) {
    if (path)
        defaults.set(Settings::recentPatchDirectory, *path);
    else
        defaults.reset(Settings::recentPatchDirectory);
}

std::optional<bool> enableRemoteServiceNotifications(const UserDefaults& defaults) {
    const QVariant value = defaults.value(Settings::enableRemoteServiceNotifications).value_or(QVariant());
    // Checks the stored type and converts nothing: toBool would turn a string such as "true" into
    // an answer, while here anything but a real boolean counts as no choice made.
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

namespace Settings {

const QFont& font() {
    // Independent of the diff font preference, so changing that leaves output text at 12 points.
    // The first call needs a running QGuiApplication, as the font database does.
    static const QFont fixed = fixedWidthFont(12.0);
    return fixed;
}

} // namespace Settings
