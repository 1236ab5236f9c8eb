#pragma once

// What the parts of a repository tab's sidebar (its rows, its selection, its drag and drop) reach of the
// sidebar that owns them: the reference outline with its model and its group rows, and the flag that marks
// the selection changes the sidebar makes itself. SidebarController implements it, and the parts are
// handed it in place of their owner. Main thread only.

#include <memory>

#include "Controls/InputEventHandlerOutlineView.h"
#include "UI/Sidebar/SidebarItems.h"

class SidebarOutlineModel;

class SidebarOutline {
public:
    virtual ~SidebarOutline() = default;

    // The reference outline; the sidebar's view is made first when there is none yet.
    virtual InputEventHandlerOutlineView& referenceOutlineView() = 0;
    // The outline's model; its items are the root rows.
    virtual SidebarOutlineModel& model() = 0;
    // The row of a group, also while the outline does not show it.
    virtual const std::shared_ptr<SidebarGroupItem>& groupItem(SidebarGroup group) const = 0;

    // True while the sidebar changes the outline's selection itself.
    bool outlineViewSelectionChangingInProgress = false;
};
