#pragma once

// Small path operations shared by the views and sheets: relative paths for display, image file names,
// and the components that tell two same-named items apart.

#include <optional>
#include <utility>

#include <QString>

namespace PathUtilities {

// target relative to base, starting with prefix and stepping up with "../" where needed; target as it is
// when it has fewer components than base or none in common with it. With base the home directory and
// prefix "~/", a path inside home reads "~/" and its path below home.
QString relativePath(const QString& target, const QString& base, const QString& prefix);

// The last components at which the two paths differ, compared from their ends; absent on the side that
// ran out of components first.
std::pair<std::optional<QString>, std::optional<QString>> distinguishingPathComponents(const QString& first,
                                                                                       const QString& second);

} // namespace PathUtilities

// A name whose lower-cased form ends in an image extension (".png", ".svg", ".pdf" and the others that
// the image views show).
bool isImageFile(const QString& path);
