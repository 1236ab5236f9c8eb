#pragma once

// The card above each source pane of the built-in merger: the side's point (branch, tag, commit or the
// applied stash or patch) and its checkbox, which chooses or clears every conflict line of that side. The
// card's border shows its state. The merger sets the state from the selection after every change (on,
// off or mixed); a click on the inner checkbox sets the card's own state (on only when the checkbox ended
// on) and then tells the delegate. Main thread only.

#include <memory>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>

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

    QCheckBox* checkbox() const { return checkbox_; }
    QLabel* startPointTextField() const { return startPointTextField_; }
    QLabel* stashTextField() const { return stashTextField_; }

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
};
