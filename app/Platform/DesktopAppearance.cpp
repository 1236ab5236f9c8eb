/*
 * Decides between a light and a dark palette from the user's setting, the desktop portal and the
 * palette the application started with, and installs the result. The constructor saves the
 * starting palette and reads the portal once, then portalSettingChanged() keeps the portal's wish
 * up to date. apply() and that slot both end in applyDark(), the one place that sets the
 * application palette and emits appearanceChanged().
 */
#include "Platform/DesktopAppearance.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusReply>

#include "Platform/Log.h"

namespace {

constexpr const char* kAppearanceGroup = "org.freedesktop.appearance";
constexpr const char* kColorSchemeKey = "color-scheme";

// The portal wraps the value in one variant, older versions of its Read method in two.
QVariant unwrap(QVariant value) {
    // The type check stops at the first value that is not a D-Bus variant, and the depth limit
    // ends the loop for deeper nesting.
    for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>() &&
                        value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<uint> colorSchemeValue(const QVariant& wrapped) {
    const QVariant value = unwrap(wrapped);
    bool ok = false;
    const uint number = value.toUInt(&ok);
    // toUInt() also converts other types, such as a string with digits, so the type is checked as
    // well.
    if (!ok || (value.typeId() != QMetaType::UInt && value.typeId() != QMetaType::Int))
        return std::nullopt;
    return number;
}

QPalette makePalette(QColor window, QColor text, QColor base, QColor alternateBase, QColor button,
                     QColor highlight, QColor disabledText, QColor link) {
    // This constructor derives the shades that are not set below, such as those for bevels, from
    // the button and window colours.
    QPalette palette(button, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, alternateBase);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, link);
    palette.setColor(QPalette::BrightText, Qt::red);
    // setColor() without a group writes all groups, so the disabled colours have to come after the
    // general ones.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace

// Has to run before anything replaces the application palette, because the palette found here
// stands for the platform's own from then on. Reading the portal blocks for up to the default
// timeout of one second.
DesktopAppearance::DesktopAppearance(const QDBusConnection& connection, const QString& service,
                                     QObject* parent)
    : QObject(parent)
    , startPalette_(QGuiApplication::palette()) {
    portalPrefersDark_ = readPortalColorScheme(connection, service);
    if (connection.isConnected()) {
        QDBusConnection(connection)
            .connect(service, QString::fromLatin1(kPortalPath), QString::fromLatin1(kPortalInterface),
                     QStringLiteral("SettingChanged"), this,
                     SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    }
    // Starting from what is already shown, the first apply() emits a signal only if it really
    // changes the appearance.
    appliedDark_ = isDark(startPalette_);
}

DesktopAppearance& DesktopAppearance::shared() {
    // As a child of qApp the instance is destroyed with the application object, so that object has
    // to exist first.
    static DesktopAppearance* instance =
        new DesktopAppearance(QDBusConnection::sessionBus(), QString::fromLatin1(kPortalService), qApp);
    return *instance;
}

bool DesktopAppearance::systemPrefersDark() const {
    return portalPrefersDark_.value_or(isDark(startPalette_));
}

std::optional<bool> DesktopAppearance::prefersDarkFromColorScheme(uint value) {
    if (value == 1)
        return true;
    if (value == 2)
        return false;
    return std::nullopt;
}

std::optional<bool> DesktopAppearance::readPortalColorScheme(const QDBusConnection& connection,
                                                             const QString& service,
                                                             int timeoutMilliseconds) {
    if (!connection.isConnected())
        return std::nullopt;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QString::fromLatin1(kPortalPath),
                                       QString::fromLatin1(kPortalInterface), QStringLiteral("Read"));
    call << QString::fromLatin1(kAppearanceGroup) << QString::fromLatin1(kColorSchemeKey);
    const QDBusMessage reply = connection.call(call, QDBus::Block, timeoutMilliseconds);
    // A missing service or a timeout arrives as an error message, not as a reply, and ends here
    // without a preference.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        TARN_LOG_DEBUG("no colour scheme from the desktop portal: {}", reply.errorMessage());
        return std::nullopt;
    }
    const std::optional<uint> value = colorSchemeValue(reply.arguments().first());
    if (!value)
        return std::nullopt;
    return prefersDarkFromColorScheme(*value);
}

// lightnessF() is the mean of the largest and smallest colour channel. The window colour of
// darkPalette() gives (48 + 45) / 2 / 255, about 0.18, that of lightPalette() about 0.94; exactly
// 0.5 counts as light.
bool DesktopAppearance::isDark(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5;
}

QPalette DesktopAppearance::lightPalette() {
    // The text's alpha of 217 out of 255 makes it about 85 percent opaque, so a little of the
    // background shows through.
    return makePalette(QColor(239, 239, 239), QColor(0, 0, 0, 217), QColor(255, 255, 255),
                       QColor(245, 245, 245), QColor(246, 246, 246), QColor(0, 100, 225),
                       QColor(160, 160, 160), QColor(0, 104, 218));
}

QPalette DesktopAppearance::darkPalette() {
    return makePalette(QColor(45, 45, 48), QColor(255, 255, 255, 217), QColor(30, 30, 30), QColor(38, 38, 40),
                       QColor(60, 60, 63), QColor(10, 110, 230), QColor(110, 110, 110), QColor(78, 161, 255));
}

// The comparison is exact, so "Dark" also follows the desktop. followsDesktop_ is set before
// applyDark(), so listeners to its signal already run under the new choice.
void DesktopAppearance::apply(const QString& themeSetting) {
    if (themeSetting == QLatin1String("dark")) {
        followsDesktop_ = false;
        applyDark(true);
    } else if (themeSetting == QLatin1String("light")) {
        followsDesktop_ = false;
        applyDark(false);
    } else {
        followsDesktop_ = true;
        applyDark(systemPrefersDark());
    }
}

void DesktopAppearance::applyDark(bool dark) {
    // The starting palette is preferred whenever it has the wanted lightness, which brings back
    // the platform's own colours after a switch there and back.
    const QPalette wanted = isDark(startPalette_) == dark ? startPalette_
                            : dark                        ? darkPalette()
                                                          : lightPalette();
    // Compared before appliedDark_ is overwritten. The signal comes last, so listeners find the
    // new palette and appliedDark() in place.
    const bool changed = appliedDark_ != dark;
    appliedDark_ = dark;
    if (QGuiApplication::palette() != wanted) {
        // Widgets follow only the widget application's palette.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setPalette(wanted);
        else
            QGuiApplication::setPalette(wanted);
    }
    if (changed)
        emit appearanceChanged(dark);
}

void DesktopAppearance::portalSettingChanged(const QString& group, const QString& key,
                                             const QDBusVariant& value) {
    // The portal sends this signal for its other settings too.
    if (group != QLatin1String(kAppearanceGroup) || key != QLatin1String(kColorSchemeKey))
        return;
    const std::optional<uint> scheme = colorSchemeValue(QVariant::fromValue(value));
    // Stored even while the user's choice is fixed, so a later return to "system" uses the latest
    // wish. An unusable value clears it, and the starting palette decides again.
    portalPrefersDark_ = scheme ? prefersDarkFromColorScheme(*scheme) : std::nullopt;
    TARN_LOG_INFO("desktop colour scheme changed: {}",
                  portalPrefersDark_ ? (*portalPrefersDark_ ? "dark" : "light") : "no preference");
    if (followsDesktop_)
        applyDark(systemPrefersDark());
}
