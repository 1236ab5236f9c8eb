#pragma once

// Dragging a branch row of the sidebar onto another branch row or onto a folder of branch names. Dropping
// a branch on a branch opens a small list next to the target row: merge the dragged branch into the
// target, or rebase it (plainly or interactively) onto the target; the chosen entry opens the merge sheet,
// the rebase sheet or the interactive-rebase window. Dropping a local branch on a folder opens the
// rename-branch sheet with a name that moves the branch into that folder. Nothing changes the repository
// before the user confirms in what opens.
//
// A dragged branch travels as one JSON object under the type "LocalBranch" or "RemoteBranch". Drops are
// taken only from the sidebar's own outline; the dropped branch must still be one of the repository's
// current references, and the current reference, not the payload, goes on. Names beginning with "-" are
// refused, so that none can reach git as an option. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include "Controls/DropdownPopoverController.h"
#include "Controls/InputEventHandlerOutlineView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Models/Reference.h"
#include "UI/Sidebar/SidebarHost.h"
#include "UI/Sidebar/SidebarOutline.h"
#include "UI/Sidebar/SidebarRows.h"

class QMimeData;
class RepositoryReferences;

class SidebarDragAndDrop : public QObject, public DropdownPopoverController::Delegate {
public:
    static const QString localBranchType;
    static const QString remoteBranchType;

    // One entry of the list shown after a drop on a branch: the dragged branch and the target.
    struct DropdownItem {
        enum class Action { merge, rebase, interactiveRebase };
        Action action;
        std::shared_ptr<const Branch> src;
        std::shared_ptr<const Branch> dst;
    };

    // The sheets the entries and the folder drop open; each does nothing while unset.
    struct Actions {
        std::function<void(const Branch& source, const LocalBranch& destination)> mergeBranch;
        std::function<void(const LocalBranch& source, const Branch& onto)> rebase;
        std::function<void(const LocalBranch& source, const Branch& destination)> rebaseInteractive;
        std::function<void(const LocalBranch& branch, const QString& newName)> renameLocalBranch;
    };

    // Handles the drops on the sidebar's reference outline. The sidebar's model starts drags with
    // mimeData() and offers the two types.
    explicit SidebarDragAndDrop(SidebarOutline& sidebar);
    ~SidebarDragAndDrop() override;

    // The tab's repository controller, as what the sidebar reads of it.
    std::weak_ptr<SidebarHost> repositoryController;
    Actions actions;

    // The payload of a branch; none when it cannot be written.
    static std::optional<QByteArray> encode(const LocalBranch& branch, const CommitStore& commitStore);
    static std::optional<QByteArray> encode(const RemoteBranch& branch, const CommitStore& commitStore);
    // A new branch object from a payload; none for anything that is not a well-formed payload.
    static std::shared_ptr<const LocalBranch> decodeLocalBranch(const QByteArray& data,
                                                                const CommitStore& commitStore);
    static std::shared_ptr<const RemoteBranch> decodeRemoteBranch(const QByteArray& data,
                                                                  const CommitStore& commitStore);

    // What a drag of items carries; null when they cannot be dragged (anything but one branch row, or no
    // repository open). The caller owns the result.
    QMimeData* mimeData(const std::vector<SidebarItemPtr>& items) const;
    // Whether data from source may be dropped on target (null for the root); childIndex -1 for a drop
    // onto the item itself, else between its children.
    bool validateDrop(const QMimeData& data, const QObject* source, const SidebarItem* target,
                      int childIndex) const;
    // Takes the drop; false when refused.
    bool acceptDrop(const QMimeData& data, const QObject* source, const SidebarItemPtr& target,
                    int childIndex);

    // Shows the list of what dropping branch on target can start, next to target's row.
    void showBranchDropdown(const SidebarItemPtr& target, const std::shared_ptr<const Branch>& branch);
    void didSelectItem(const DropdownPopoverController::Item& item) override;
    // The open list; null while none is open.
    DropdownPopoverController* dropdownPopover() const { return dropdownPopover_; }
    // The entries of the open list, in order.
    const std::vector<DropdownItem>& dropdownItems() const { return dropdownItems_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The current reference the dragged branch names, when it is still one and safe to hand on.
    std::shared_ptr<const Branch> currentBranch(const QMimeData& data, const RepositoryReferences& references,
                                                const CommitStore& commitStore) const;
    // The target and child index of a drop at a point of the viewport.
    std::pair<SidebarItemPtr, int> dropTarget(const QPoint& position) const;

    SidebarRows rows_;
    InputEventHandlerOutlineView& outlineView_;
    // The outline's viewport, whose events are watched; kept apart because the outline is no longer
    // whole while its children go away.
    QPointer<QWidget> viewport_;
    QPointer<DropdownPopoverController> dropdownPopover_;
    std::vector<DropdownItem> dropdownItems_;
};
