#pragma once

// The card above each source pane of the built-in merger: the side's point (branch, tag, commit or the
// applied stash or patch) with its icon, the author's avatar, the subject and the date of the side's commit,
// and its checkbox, which chooses or clears every conflict line of that side. The
// card's border shows its state. The merger sets the state from the selection after every change (on,
// off or mixed); a click on the inner checkbox sets the card's own state (on only when the checkbox ended
// on) and then tells the delegate. Main thread only.

#include <memory>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>

#include "Controls/GitAvatarImageView.h"
#include "Controls/ImageView.h"
#include "Git/Commands/Merge/GetCommitSummaryGitCommand.h"
#include "Models/GitPoint.h"
#include "Utils/WeakDelegate.h"

class MergerSelectAllCheckbox;

class MergerSelectAllCheckboxDelegate {
public:
    virtual ~MergerSelectAllCheckboxDelegate() = default;
    virtual void selectAllCheckboxChanged(MergerSelectAllCheckbox& checkbox) = 0;
};

class MergerSelectAllCheckbox : public QFrame {
public:
    explicit MergerSelectAllCheckbox(QWidget* parent = nullptr);

    WeakDelegate<MergerSelectAllCheckboxDelegate> delegate;

    Qt::CheckState state() const { return state_; }
    void setState(Qt::CheckState state);

    std::shared_ptr<const GitPoint> gitPoint() const { return gitPoint_; }
    void setGitPoint(std::shared_ptr<const GitPoint> point);
    // The side's commit; none hides the avatar and empties the subject and the date.
    void setCommit(const std::optional<CommitSummary>& commit);

    QCheckBox* checkbox() const { return checkbox_; }
    QLabel* startPointTextField() const { return startPointTextField_; }
    QLabel* stashTextField() const { return stashTextField_; }
    ImageView* startPointImageView() const { return startPointImageView_; }
    GitAvatarImageView* avatarImageView() const { return avatarImageView_; }
    QLabel* subjectTextField() const { return subjectTextField_; }
    QLabel* authorDateTextField() const { return authorDateTextField_; }

    // The inner checkbox's action.
    void checkboxChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Qt::CheckState state_ = Qt::Unchecked;
    bool updateInProgress_ = false;
    std::shared_ptr<const GitPoint> gitPoint_;
    QPointer<QCheckBox> checkbox_;
    QPointer<QLabel> startPointTextField_;
    QPointer<QLabel> stashTextField_;
    QPointer<ImageView> startPointImageView_;
    QPointer<GitAvatarImageView> avatarImageView_;
    QPointer<QLabel> subjectTextField_;
    QPointer<QLabel> authorDateTextField_;
    QPointer<QWidget> commitRow_;
};
