#pragma once

// A window's frame kept in the user defaults under a name, as "x y width height", where it comes back
// from when the window is made again (the separate commit window, the commit pop-up window).

#include <optional>

#include <QRect>
#include <QString>

class QWidget;
class UserDefaults;

// Stores window's frame under name.
void saveWindowFrame(const QWidget& window, UserDefaults& defaults, const QString& name);
// The frame stored under name; none when there is none or it does not read as four numbers with a
// positive width and height.
std::optional<QRect> savedWindowFrame(const UserDefaults& defaults, const QString& name);
// Gives window the frame stored under name; false (nothing changed) when there is none.
bool restoreWindowFrame(QWidget& window, const UserDefaults& defaults, const QString& name);
