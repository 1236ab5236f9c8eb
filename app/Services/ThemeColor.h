#pragma once

// A colour of the user interface that has a light and a dark value. Which one shows is decided where it
// is drawn, from the palette in use: a widget's palette, or the application's (DesktopAppearance keeps
// that one light or dark as the desktop and the user want). Three kinds:
// - fixed: one RGB value for both appearances;
// - named: an entry of the application's colour table, with its own light and dark values;
// - platform: taken from the palette (text, accent, separator and the like), so it adapts by itself.

#include <optional>

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

class QWidget;

class ThemeColor {
public:
    enum class Kind { fixed, named, platform };

    // The platform's named colours, as the palette gives them.
    enum class PlatformColor {
        label,
        secondaryLabel,
        tertiaryLabel,
        controlAccent,
        separator,
        controlText,
        text,
        red,
        systemBlue,
        // The secondary selected control colour with alpha 0.8.
        secondarySelectedControl,
        // The control background colour as a hovered control shows it.
        controlBackgroundRollover,
    };

    struct Pair {
        QColor light;
        QColor dark;
    };

    static ThemeColor fixed(int red, int green, int blue, int alpha = 255);
    // An entry of the colour table; see namedColor() for the names it holds.
    static ThemeColor named(const QString& name);
    static ThemeColor platform(PlatformColor color);

    Kind kind() const { return kind_; }
    // The colour table's name of a named colour, else empty.
    const QString& name() const { return name_; }

    // The value for a palette: the dark one when the palette is dark.
    QColor resolve(const QPalette& palette) const;
    QColor resolve(const QWidget* widget) const;
    // The value for the application's palette.
    QColor color() const;
    // The values under the standard light and dark palettes.
    QColor light() const;
    QColor dark() const;

    // The colour table: light and dark value of every name; none for a name it does not hold.
    static std::optional<Pair> namedColor(const QString& name);
    static QStringList namedColorNames();

private:
    ThemeColor() = default;

    Kind kind_ = Kind::fixed;
    QString name_;
    Pair values_;
    PlatformColor platform_ = PlatformColor::label;
};
