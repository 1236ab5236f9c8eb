#pragma once

// A folder's colour label, kept where the desktop keeps file tags: the extended attribute "user.xdg.tags",
// a comma-separated list of tag names. The colour is the tag named after it (the label names below); the
// user's other tags stay as they are, in their order. Tags that cannot be read count as none when shown;
// a colour is never written over tags that exist but cannot be read. Safe from any thread.

#include <optional>

#include <QColor>
#include <QString>
#include <QStringList>

#include "Extensions/Foundation/TabColor.h"

namespace FinderColorLabel {

inline constexpr const char* kTagsAttribute = "user.xdg.tags";

// The label names, indexed by label number: "None", then the seven colours.
const QStringList& fileLabels();
// The label number of a colour: none 0, red 6, orange 7, yellow 5, green 2, blue 4, purple 3, graphite 1.
int labelNumber(TabColor color);
// The entry of fileLabels() at the colour's label number; "None" for TabColor::none.
QString labelName(TabColor color);
// The drawing colour of a label number 1 to 7; none otherwise.
std::optional<QColor> labelColor(int labelNumber);

// The file's tags, in order; empty when it has none or they cannot be read.
QStringList tags(const QString& path);
// Writes the tags; an empty list removes the attribute. False when the file system refuses.
bool setTags(const QString& path, const QStringList& tags);

// The label number of the file's colour tag (the last one when there are several); none without one.
std::optional<int> labelNumber(const QString& path);
std::optional<QColor> labelColor(const QString& path);

// Makes color the file's only colour tag (none removes every colour tag), keeping its other tags. False,
// changing nothing, when the existing tags cannot be read; false when the file system refuses the write.
bool setFinderColorLabel(const QString& path, TabColor color);

} // namespace FinderColorLabel
