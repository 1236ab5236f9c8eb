#pragma once

// Avatars are shown as small squares with rounded corners.

#include <QImage>

namespace ImageExtensions {

// The side of a rounded image, in pixels.
inline constexpr int side = 94;

// image stretched to a 94 by 94 pixel square (its aspect ratio is not kept) and clipped to a rounded
// rectangle with the given corner radii along the horizontal and vertical edges; outside the corners the
// result is transparent. Radii above half the side act as half the side, so equal radii of 47 or more
// give the inscribed circle; 0 gives square corners. Answers image itself when it cannot draw. Safe on
// any thread.
QImage rounded(const QImage& image, double xRadius, double yRadius);

} // namespace ImageExtensions
