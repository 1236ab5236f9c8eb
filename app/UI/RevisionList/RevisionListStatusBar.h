#pragma once

// The bar above the commit list of a repository tab. It follows the tab's snapshots: the controller
// calls repositoryDataUpdated() after every new snapshot of its own.

#include <memory>

#include <QWidget>

class RepositoryController;

class RevisionListStatusBar : public QWidget {
public:
    explicit RevisionListStatusBar(QWidget* parent = nullptr);

    std::weak_ptr<RepositoryController> repositoryController;

    // Builds the bar's contents once the controller is set.
    void setup();
    void repositoryDataUpdated();
};
