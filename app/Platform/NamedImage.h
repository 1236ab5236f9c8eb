#pragma once

// The application's named images: the image names of the theme (Services/Theme.h) and the system's folder
// image "NSFolder", as icons that draw sharply at any size. Each image is made once, on first use, and
// kept for the life of the process. Main thread only.

#include <QIcon>
#include <QString>
#include <QStringList>

class NamedImage {
public:
    // The image of that name; a null icon for a name the application has no image for.
    static QIcon image(const QString& name);
    static bool exists(const QString& name);
    // Every name with an image.
    static QStringList names();
};
