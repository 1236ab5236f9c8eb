#include "Services/PreferencesStore.h"

#include <cmath>
#include <optional>

#include <QFontDatabase>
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

MergeTool readTool(const UserDefaults& defaults, PreferenceKey codeKey, PreferenceKey pathKey,
                   PreferenceKey argumentsKey) {
    return MergeTool::fromPreferenceIndex(defaults.integerForKey(rawValue(codeKey)),
                                          defaults.stringForKey(rawValue(pathKey)),
                                          defaults.stringArrayForKey(rawValue(argumentsKey)));
}

void storeTool(UserDefaults& defaults, const MergeTool& tool, PreferenceKey codeKey, PreferenceKey pathKey,
               PreferenceKey argumentsKey) {
    store(static_cast<qint64>(tool.preferenceIndex()), codeKey, defaults);
    if (tool.kind() == MergeTool::Kind::custom) {
        store(tool.path(), pathKey, defaults);
        store(tool.arguments(), argumentsKey, defaults);
    } else {
        store(QVariant(), pathKey, defaults);
        store(QVariant(), argumentsKey, defaults);
    }
}

} // namespace

const std::vector<std::pair<QString, QVariant>>& registeredAppDefaults() {
    static const std::vector<std::pair<QString, QVariant>> defaults = [] {
        std::vector<std::pair<QString, QVariant>> list;
        for (const auto& [key, value] : registeredPreferenceDefaults())
            list.emplace_back(rawValue(key), value);
        return list;
    }();
    return defaults;
}

void registerAppDefaults(UserDefaults& defaults) {
    QVariantMap registration;
    for (const auto& [key, value] : registeredAppDefaults())
        registration.insert(key, value);
    defaults.registerDefaults(registration);
}

void store(const QVariant& value, PreferenceKey key, UserDefaults& defaults) {
    defaults.set(rawValue(key), value);
}

bool isInstalledFontFamily(const QString& family) {
    return !family.isEmpty() && QFontDatabase::families().contains(family);
}

QString diffFontFullName(const QFont& font) {
    const QString family = font.family();
    // The regular face is the family's own name.
    if (font.weight() == QFont::Normal && font.style() == QFont::StyleNormal)
        return family;
    const QString style = font.styleName().isEmpty() ? QFontDatabase::styleString(font) : font.styleName();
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
        if (family.size() <= longest || !name.startsWith(family + QLatin1Char(' ')))
            continue;
        const QString style = name.mid(family.size() + 1);
        if (!QFontDatabase::styles(family).contains(style))
            continue;
        QFont font(family);
        font.setStyleName(style);
        const QFont face = QFontDatabase::font(family, style, 11);
        font.setWeight(face.weight());
        font.setStyle(face.style());
        found = font;
        longest = family.size();
    }
    return found;
}

} // namespace

QFont readDiffFont(const UserDefaults& defaults) {
    if (const std::optional<QString> name = defaults.stringForKey(rawValue(PreferenceKey::diffFontName))) {
        double size = static_cast<float>(defaults.doubleForKey(rawValue(PreferenceKey::diffFontSize)));
        // A size the font cannot have counts as unset, as 0 does.
        if (size == 0.0 || !std::isfinite(size) || size < 0.0 || size > 1000.0)
            size = kDefaultDiffFontSize;
        if (std::optional<QFont> font = fontNamed(*name)) {
            font->setPointSizeF(size);
            return *font;
        }
    }
    const QFont fixed = fixedWidthFont(kDefaultDiffFontSize);
    if (!fixed.family().isEmpty())
        return fixed;
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPointSizeF(kSystemFontSize);
    return system;
}

QFont diffFont(UserDefaults& defaults) {
    std::optional<QFont>& cache = diffFontCache();
    if (!cache)
        cache = readDiffFont(defaults);
    return *cache;
}

void setDiffFont(const QFont& font, UserDefaults& defaults) {
    store(diffFontFullName(font), PreferenceKey::diffFontName, defaults);
    store(font.pointSizeF(), PreferenceKey::diffFontSize, defaults);
    diffFontCache() = font;
}

MergeTool mergeTool(const UserDefaults& defaults) {
    return readTool(defaults, PreferenceKey::mergeTool, PreferenceKey::externalMergeToolCustomPath,
                    PreferenceKey::externalMergeToolCustomArguments);
}

void setMergeTool(const MergeTool& tool, UserDefaults& defaults) {
    storeTool(defaults, tool, PreferenceKey::mergeTool, PreferenceKey::externalMergeToolCustomPath,
              PreferenceKey::externalMergeToolCustomArguments);
}

MergeTool diffTool(const UserDefaults& defaults) {
    return readTool(defaults, PreferenceKey::externalDiffTool, PreferenceKey::externalDiffToolCustomPath,
                    PreferenceKey::externalDiffToolCustomArguments);
}

void setDiffTool(const MergeTool& tool, UserDefaults& defaults) {
    storeTool(defaults, tool, PreferenceKey::externalDiffTool, PreferenceKey::externalDiffToolCustomPath,
              PreferenceKey::externalDiffToolCustomArguments);
}

std::optional<QList<ExpandedOutlineViewItem>> expandedRepositoryManagerItems(const UserDefaults& defaults) {
    return ExpandedOutlineViewItem::items(
        defaults.objectForKey(rawValue(PreferenceKey::expandedRepositoryManagerItems)));
}

void setRecentPatchDirectory(const std::optional<QString>& path, UserDefaults& defaults) {
    store(path ? QVariant(*path) : QVariant(), PreferenceKey::recentPatchDirectory, defaults);
}

std::optional<bool> enableRemoteServiceNotifications(const UserDefaults& defaults) {
    const QVariant value = defaults.objectForKey(rawValue(PreferenceKey::enableRemoteServiceNotifications));
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

namespace Settings {

const QFont& font() {
    static const QFont fixed = fixedWidthFont(12.0);
    return fixed;
}

} // namespace Settings
