#pragma once

// The small images of the text controls, drawn in code so that they are sharp at any scale: the filter
// field's magnifier ("SidebarSearchIcon", and "SidebarSearchOnIcon" for a field with text), its clear
// button ("NSStopProgressFreestandingTemplate"), the path box's folder button ("Folder") and the status
// area's branch-filter toggle ("BranchFilterOffIcon", "BranchFilterOnIcon") and its activity button
// ("JobManagerIcon").

#include <QColor>
#include <QIcon>
#include <QString>

namespace ControlImages {

// The image of that name, its strokes in color; a null icon for any other name.
QIcon image(const QString& name, const QColor& color);

} // namespace ControlImages
