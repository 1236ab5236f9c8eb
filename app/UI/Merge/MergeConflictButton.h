#pragma once

// The card of one side of a conflicted file, a large toggle: the side's point (icon and short name) and the
// kind of change on that side in the top row, a line, then the author's avatar, the subject and the author
// date of the side's commit. The whole card takes clicks; only its rounded border shows whether it is
// chosen. Names and subjects shrink and end in "…" before the change kind and the date do. Main thread only.

#include <memory>
#include <optional>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

#include "Controls/GitAvatarImageView.h"
#include "Controls/ImageView.h"
#include "Controls/ThemedLine.h"
#include "Git/Commands/Merge/GetCommitSummaryGitCommand.h"
#include "Models/GitPoint.h"

class MergeConflictButton : public QAbstractButton {
public:
    explicit MergeConflictButton(QWidget* parent = nullptr);

    // None: no icon and no name.
    void setGitPoint(std::shared_ptr<const GitPoint> point);
    const std::shared_ptr<const GitPoint>& gitPoint() const { return gitPoint_; }
    // None: no avatar, date or subject; the change kind stays.
    void setCommit(const std::optional<CommitSummary>& commit);
    void setChangeType(const QString& text);
    // One of the theme's image names; empty shows none.
    void setChangeTypeIcon(const QString& imageName);

    QLabel* gitPointTextField() const { return gitPointTextField_; }
    ImageView* gitPointImageView() const { return gitPointImageView_; }
    QLabel* changeTypeTextField() const { return changeTypeTextField_; }
    ImageView* changeTypeImageView() const { return changeTypeImageView_; }
    GitAvatarImageView* avatarImageView() const { return avatarImageView_; }
    QLabel* authorDateTextField() const { return authorDateTextField_; }
    QLabel* subjectTextField() const { return subjectTextField_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    // Sets a label's text shortened to width, with the whole text as its tooltip.
    static void fit(QLabel& label, const QString& text, int width, Qt::TextElideMode mode);

    std::shared_ptr<const GitPoint> gitPoint_;
    QString gitPointName_;
    QString subject_;
    // The whole texts of the change kind and the author date (and the date's day alone); their labels show
    // what fits.
    QString changeType_;
    QString authorDate_;
    QString authorDay_;
    QPointer<ImageView> gitPointImageView_;
    QPointer<QLabel> gitPointTextField_;
    QPointer<ImageView> changeTypeImageView_;
    QPointer<QLabel> changeTypeTextField_;
    QPointer<ThemedLine> horizontalLine_;
    QPointer<GitAvatarImageView> avatarImageView_;
    QPointer<QLabel> authorDateTextField_;
    QPointer<QLabel> subjectTextField_;
};

// The small drawing between the two cards and the result: an arm from the left edge for the remote side,
// one from the right edge for the local side, each along the top, and a stem down the middle when either
// side flows into the result.
class MergeConflictGraph : public QWidget {
public:
    explicit MergeConflictGraph(QWidget* parent = nullptr);

    bool remote() const { return remote_; }
    bool local() const { return local_; }
    // Both redraw.
    void setRemote(bool remote);
    void setLocal(bool local);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool remote_ = false;
    bool local_ = false;
};
