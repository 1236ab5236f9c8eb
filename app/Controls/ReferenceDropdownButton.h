#pragma once

// A pop-up button that lists references of the repository (local branches, remote branches, tags and any
// other reference it is given) with an icon for each kind, narrowed by an optional filter of full-name
// prefixes separated by spaces. The owner sets references, remotes and filter, calls reloadMenu(), and
// later reads the chosen reference from the selected item (selectedReference()). Main thread.

#include <memory>
#include <vector>

#include <QComboBox>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Models/Reference.h"
#include "Models/RepositoryRemotes.h"

class ReferenceDropdownButton : public QWidget {
    Q_OBJECT
public:
    explicit ReferenceDropdownButton(QWidget* parent = nullptr);

    QPointer<QComboBox> referencesPopUpButton;
    QString filter;
    std::vector<std::shared_ptr<const Reference>> references;
    std::shared_ptr<const RepositoryRemotes> remotes;
    QIcon branchImage;
    QIcon tagImage;

    // Rebuilds the items from references, filter and remotes; nothing calls it by itself.
    void reloadMenu();
    // The icon of a remote's branches: its hosting service's image at 16 × 16, or the generic server image
    // for a remote that is not among remotes.
    QIcon image(const QString& remoteName) const;
    // The reference of the selected item; none when the list is empty.
    std::shared_ptr<const Reference> selectedReference() const;
    // The reference of item index.
    std::shared_ptr<const Reference> reference(int index) const;

private:
    void setupPopUpButton();
    // What the items hold, in their order.
    std::vector<std::shared_ptr<const Reference>> shown_;
};
