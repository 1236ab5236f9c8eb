#pragma once

// The text of a diff's display model with its look: the caller's base attributes (font, colour, paragraph
// style) over the whole text and, on top of them, the theme's diff attributes for the ranges the model
// names (line backgrounds per line kind, service lines, changed words). Run on the thread that shows the
// text.

#include <QPalette>
#include <QTextCharFormat>

#include "Models/Diff/VisualPatch.h"
#include "Platform/AttributedString.h"
#include "Services/Theme.h"

namespace DiffTextAttributes {

// The theme's format for one attribute of the model, resolved for palette.
QTextCharFormat format(VisualPatch::Attribute attribute, const Theme& theme, const QPalette& palette);

// The model's text with its attributes applied in order over base.
AttributedString attributedString(const VisualPatch& visualPatch, const QTextCharFormat& base,
                                  const QPalette& palette, const Theme& theme = Theme::shared());

} // namespace DiffTextAttributes
