#pragma once

// Colours shared by several controls.

#include <QColor>

class NSColorHelper {
public:
    // Grey 154/255 in red, green and blue, opaque: the background of the command field's badges.
    static const QColor& badgeGray();
};
