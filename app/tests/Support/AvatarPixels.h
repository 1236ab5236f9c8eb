#pragma once

// Whether a drawn picture shows a person's placeholder avatar in a rectangle: the gradient's colours at
// the middle of its top and bottom rows (above and below the initials).

#include <cstdlib>

#include <QColor>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include "Models/UserIdentity.h"
#include "Services/DesignConsts.h"
#include "Services/Hosting/AvatarManager.h"

namespace tarn::test {

// The gradient's colour at row y of side rows.
inline QColor avatarGradientColor(const UserIdentity& identity, int y, int side) {
    const auto& [top, bottom] = Consts::Design::avatarColorPairs().at(
        static_cast<size_t>(AvatarManager::gradientIndex(identity.email())));
    const double t = (y + 0.5) / side;
    const auto mix = [t](int from, int to) { return static_cast<int>(from + (to - from) * t + 0.5); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                  mix(top.blue(), bottom.blue()));
}

inline ::testing::AssertionResult showsPlaceholderAvatar(const QImage& image, const QRect& rect,
                                                         const UserIdentity& identity) {
    const int x = rect.left() + rect.width() / 2;
    for (const int y : {1, rect.height() - 2}) {
        const QColor actual = image.pixelColor(x, rect.top() + y);
        const QColor expected = avatarGradientColor(identity, y, rect.height());
        const int distance = std::abs(actual.red() - expected.red()) +
                             std::abs(actual.green() - expected.green()) +
                             std::abs(actual.blue() - expected.blue());
        if (distance > 24)
            return ::testing::AssertionFailure()
                   << "at (" << x << ", " << rect.top() + y << ") " << actual.name().toStdString()
                   << " is not " << expected.name().toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace tarn::test
