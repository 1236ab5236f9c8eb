#pragma once

// Images the application names by text (the theme's image names, "icon_128x128"): the desktop's icon
// theme where it has a fitting icon, else the style's standard icon, else one drawn here, so that every
// name the application uses gives an image.

#include <QIcon>
#include <QString>

QIcon namedImage(const QString& name);
