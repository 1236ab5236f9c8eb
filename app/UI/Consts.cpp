#include "UI/Consts.h"

#include <QDir>
#include <QFontDatabase>
#include <QStandardPaths>

namespace Consts {

namespace {

constexpr const char* kApplicationFolder = "/Tarn";

QUrl url(const char* text) {
    return QUrl(QString::fromLatin1(text));
}

QFont systemFont(double pointSize, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

std::vector<ThemeColor> namedPalette(const char* prefix) {
    std::vector<ThemeColor> colors;
    for (int index = 0; index < 13; ++index)
        colors.push_back(ThemeColor::named(QString::fromLatin1(prefix) + QString::number(index)));
    return colors;
}

} // namespace

const QUrl& websiteUrl() {
    static const QUrl value = url("https://tarn.oskelo.com/");
    return value;
}

const QUrl& issueTrackerUrl() {
    static const QUrl value = url("https://tarn.oskelo.com/issues");
    return value;
}

const QUrl& leanBranchingHelpUrl() {
    static const QUrl value = url("https://tarn.oskelo.com/issues/lean-branching");
    return value;
}

const QUrl& socialMediaUrl() {
    static const QUrl value = url("https://social.oskelo.com/@tarn");
    return value;
}

const QUrl& gitHubProfileSettingsUrl() {
    static const QUrl value = Services::gitHubWebUrl().resolved(QUrl(QStringLiteral("/settings/profile")));
    return value;
}

namespace Git {

const QString& brewGitPath() {
    static const QString value = QStringLiteral("/home/linuxbrew/.linuxbrew/bin/git");
    return value;
}

const QStringList& gpgSearchPaths() {
    static const QStringList value{QStringLiteral("/home/linuxbrew/.linuxbrew/bin/gpg"),
                                   QStringLiteral("/usr/local/bin/gpg"), QStringLiteral("/usr/bin/gpg")};
    return value;
}

} // namespace Git

namespace Design {

const QFont& digitsHeavyFont() {
    static const QFont value = systemFont(13, QFont::Black);
    return value;
}

const QFont& digitsFont() {
    static const QFont value = systemFont(13, QFont::Normal);
    return value;
}

const QFont& editorFont() {
    static const QFont value = [] {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (fixed.family().isEmpty())
            return systemFont(12, QFont::Normal);
        fixed.setPointSizeF(11);
        return fixed;
    }();
    return value;
}

const QFont& tableFont() {
    static const QFont value = systemFont(12, QFont::Normal);
    return value;
}

const QFont& tableSmallFont() {
    static const QFont value = systemFont(10, QFont::Normal);
    return value;
}

const QFont& tableSemiboldFont() {
    static const QFont value = systemFont(12, QFont::DemiBold);
    return value;
}

const QFont& tableBoldFont() {
    static const QFont value = systemFont(12, QFont::Bold);
    return value;
}

const std::vector<QColor>& graphColors() {
    static const std::vector<QColor> value{
        QColor(255, 149, 2),  QColor(255, 204, 0),  QColor(255, 59, 48),   QColor(162, 132, 94),
        QColor(100, 218, 56), QColor(28, 173, 248), QColor(203, 115, 225), QColor(142, 142, 145),
        QColor(255, 41, 104), QColor(48, 213, 200), QColor(88, 86, 214),   QColor(180, 212, 53),
        QColor(255, 111, 97),
    };
    return value;
}

const std::vector<ThemeColor>& referenceLabelBorderColors() {
    static const std::vector<ThemeColor> value = namedPalette("ReferenceLabelBorderColor");
    return value;
}

const std::vector<ThemeColor>& referenceLabelBackgroundColors() {
    static const std::vector<ThemeColor> value = namedPalette("ReferenceLabelBackgroundColor");
    return value;
}

const std::vector<std::pair<QColor, QColor>>& avatarColorPairs() {
    static const std::vector<std::pair<QColor, QColor>> value{
        {QColor(55, 159, 239), QColor(117, 212, 250)},  {QColor(210, 114, 232), QColor(223, 163, 241)},
        {QColor(249, 169, 104), QColor(251, 203, 120)}, {QColor(250, 84, 107), QColor(249, 137, 99)},
        {QColor(88, 202, 107), QColor(170, 220, 145)},
    };
    return value;
}

} // namespace Design

namespace Services {

const QUrl& bitbucketWebUrl() {
    static const QUrl value = url("https://bitbucket.org");
    return value;
}

const QUrl& gitHubWebUrl() {
    static const QUrl value = url("https://github.com");
    return value;
}

const QUrl& gitLabWebUrl() {
    static const QUrl value = url("https://gitlab.com");
    return value;
}

namespace Api {

const QUrl& bitbucketApiUrl() {
    static const QUrl value = url("https://api.bitbucket.org");
    return value;
}

const QUrl& gitHubApiUrl() {
    static const QUrl value = url("https://api.github.com");
    return value;
}

const QUrl& gitLabApiUrl() {
    return gitLabWebUrl();
}

} // namespace Api

} // namespace Services

namespace Folders {

QString applicationSupport() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1String(kApplicationFolder);
}

QString configuration() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String(kApplicationFolder);
}

QString logs() {
    // Qt 6.4 has no state location; follow the XDG rule (an absolute $XDG_STATE_HOME, else
    // ~/.local/state) and keep test runs in Qt's private test folders.
    QString state;
    if (QStandardPaths::isTestModeEnabled()) {
        state = QDir::homePath() + QStringLiteral("/.qttest/state");
    } else {
        state = qEnvironmentVariable("XDG_STATE_HOME");
        if (state.isEmpty() || !QDir::isAbsolutePath(state))
            state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return QDir::cleanPath(state) + QLatin1String(kApplicationFolder);
}

} // namespace Folders

} // namespace Consts
