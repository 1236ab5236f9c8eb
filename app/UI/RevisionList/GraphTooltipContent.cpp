#include "UI/RevisionList/GraphTooltipContent.h"

#include <QWidget>

GraphTooltipContent::GraphTooltipContent(QWidget* view, Make make)
    : QObject(view)
    , make_(std::move(make)) {}

void GraphTooltipContent::attach(QWidget* view, Make make) {
    if (!view)
        return;
    for (auto* attached : view->findChildren<GraphTooltipContent*>(QString(), Qt::FindDirectChildrenOnly))
        delete attached;
    new GraphTooltipContent(view, std::move(make));
}

QWidget* GraphTooltipContent::make(const QWidget* view, OidHandle merge) {
    if (!view)
        return nullptr;
    const auto* attached = view->findChild<GraphTooltipContent*>(QString(), Qt::FindDirectChildrenOnly);
    return attached && attached->make_ ? attached->make_(merge) : nullptr;
}
