#include "UI/Sidebar/SidebarController.h"

#include <QVBoxLayout>

SidebarController::SidebarController() = default;

SidebarController::~SidebarController() { delete view_; }

QWidget* SidebarController::view() {
    if (!view_) {
        view_ = new QWidget;
        auto* layout = new QVBoxLayout(view_);
        layout->setContentsMargins(0, 0, 0, 0);
        outlineView_ = new InputEventHandlerOutlineView(view_);
        layout->addWidget(outlineView_);
    }
    return view_;
}

void SidebarController::update(const std::shared_ptr<const RepositoryData>&) {}

void SidebarController::update(const std::shared_ptr<const RepositoryStatus>&) {}
