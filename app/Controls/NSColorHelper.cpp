/*
 * Builds the shared colour on first use; the reference stays valid afterwards.
 */
#include "Controls/NSColorHelper.h"

const QColor& NSColorHelper::badgeGray() {
    static const QColor color = QColor::fromRgbF(154 / 255.0f, 154 / 255.0f, 154 / 255.0f, 1.0f);
    return color;
}
