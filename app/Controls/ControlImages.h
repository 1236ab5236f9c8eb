#pragma once

// The small images of the text controls, drawn in code so that they are sharp at any scale: the filter
// field's magnifier ("SidebarSearchIcon", and "SidebarSearchOnIcon" for a field with text), its clear
// button ("NSStopProgressFreestandingTemplate"), the path box's folder button ("Folder"), the branch-filter
// toggles of the status area and the reference menus ("BranchFilterOffIcon", "BranchFilterOnIcon"), the
// pin and hide toggles of the reference menus ("PinOffIcon", "PinOnIcon", "BranchHideOffIcon",
// "BranchHideOnIcon") and the status area's activity button ("JobManagerIcon").

#include <QColor>
#include <QIcon>
#include <QString>

namespace ControlImages {

// The image of that name, its strokes in color; a null icon for any other name.
QIcon image(const QString& name, const QColor& color);
// A toggle button's image: offName in offColor while off, onName in onColor while on (QIcon::State); a
// null icon when either name is unknown.
QIcon toggleImage(const QString& offName, const QColor& offColor, const QString& onName,
                  const QColor& onColor);

} // namespace ControlImages
