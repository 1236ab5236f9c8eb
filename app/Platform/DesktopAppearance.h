#pragma once

// Whether the desktop wants a light or a dark interface, and the palette that shows it. The desktop's
// wish comes from the freedesktop portal's "color-scheme" setting over D-Bus where a portal answers;
// otherwise the lightness of the palette that the platform theme gave the application stands for it.
// The user's own choice ("light", "dark" or "system") is applied on top by apply().

#include <optional>

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QPalette>
#include <QString>

class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kPortalInterface = "org.freedesktop.portal.Settings";

    // Follows the portal at service on connection; reads its setting once now.
    DesktopAppearance(const QDBusConnection& connection, const QString& service, QObject* parent = nullptr);

    // The application's instance, on the session bus. Create it on the main thread.
    static DesktopAppearance& shared();

    // The portal's wish: true for dark, false for light; none without a portal or without a preference.
    std::optional<bool> portalPrefersDark() const { return portalPrefersDark_; }
    // The portal's wish, else whether the palette the application started with is dark.
    bool systemPrefersDark() const;

    // The portal's "color-scheme" value: 1 prefers dark, 2 prefers light, anything else no preference.
    static std::optional<bool> prefersDarkFromColorScheme(uint value);
    // Reads "color-scheme" of "org.freedesktop.appearance"; none when nothing answers in time.
    static std::optional<bool> readPortalColorScheme(const QDBusConnection& connection,
                                                     const QString& service, int timeoutMilliseconds = 1000);

    // Whether a palette shows a dark interface (its window colour is darker than middle grey).
    static bool isDark(const QPalette& palette);
    static QPalette lightPalette();
    static QPalette darkPalette();

    // Applies the user's choice: "light" and "dark" fix the appearance, anything else ("system") follows
    // the desktop from now on. The application palette is replaced only where the platform's palette does
    // not already show the wanted appearance.
    void apply(const QString& themeSetting);
    bool appliedDark() const { return appliedDark_; }

signals:
    // The appearance shown changed (after apply() or a portal change while following the desktop).
    void appearanceChanged(bool dark);

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void applyDark(bool dark);

    QPalette startPalette_;
    std::optional<bool> portalPrefersDark_;
    bool followsDesktop_ = true;
    bool appliedDark_ = false;
};
