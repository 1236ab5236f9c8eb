#include "UI/RevisionList/GraphTooltipContent.h"

#include <QWidget>

GraphTooltipContent::GraphTooltipContent(QWidget* view, Make make)
    : QObject(view)
    , make_(std::move(make)) {}

void GraphTooltipContent::attach(QWidget* view, Make make) {
    if (!view)
        return;
    // The class has no meta-object of its own, so it is told from the view's other children by type.
    for (QObject* child : view->children())
        if (auto* attached = dynamic_cast<GraphTooltipContent*>(child)) {
            delete attached;
            break;
        }
    new GraphTooltipContent(view, std::move(make));
}

QWidget* GraphTooltipContent::make(const QWidget* view, OidHandle merge) {
    if (!view)
        return nullptr;
    for (QObject* child : view->children())
        if (const auto* attached = dynamic_cast<const GraphTooltipContent*>(child))
            return attached->make_ ? attached->make_(merge) : nullptr;
    return nullptr;
}
