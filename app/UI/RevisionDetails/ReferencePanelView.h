#pragma once

// The references that point at one commit as a row of small framed badges (ReferencePanelView), one
// ReferenceView each: the reference's short name and, for a remote branch or a tag, an icon in a cell at
// its left end. The caller chooses the references and their order (referencesPointingAt gives those of
// the commit details: every reference of the snapshot at the commit, in the snapshot's order, remote
// branches with their hosting service's icon). Main thread.

#include <memory>
#include <optional>
#include <vector>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "Extensions/Bt/CommitStore.h"
#include "Models/RepositoryData.h"
#include "Models/Sha.h"
#include "UI/RevisionList/DecoratedRevision.h"

// One badge. Its label starts 24 points in when the reference has an icon cell (remote branches, tags),
// else 4.
class ReferenceView : public QWidget {
public:
    static constexpr int iconBackgroundWidth = 20;
    static constexpr int badgeHeight = 18;

    explicit ReferenceView(QWidget* parent = nullptr);

    const std::optional<DecoratedReference>& decoratedReference() const { return decoratedReference_; }
    void setDecoratedReference(std::optional<DecoratedReference> reference);

    QLabel* label() const { return label_; }
    // The icon's image name, empty without one.
    const QString& imageName() const { return imageName_; }
    int labelLeadingConstant() const { return labelLeading_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void update();
    void placeLabel();

    std::optional<DecoratedReference> decoratedReference_;
    QPointer<QLabel> label_;
    QString name_;
    QString imageName_;
    QIcon image_;
    int labelLeading_ = 4;
};

class ReferencePanelView : public QWidget {
public:
    explicit ReferencePanelView(QWidget* parent = nullptr);

    // The badges to show, in display order; reload() makes them.
    std::optional<std::vector<DecoratedReference>> references;
    void reload();

    std::vector<ReferenceView*> badges() const;
    QSize sizeHint() const override;

private:
    QHBoxLayout* container_ = nullptr;
};

// Every reference of data whose handle is sha's (the handle is numbered when sha is new to store), in the
// order of data's references; remote branches get the image of their remote's hosting service, or the
// theme's remote-server image when the remote is gone. None when there are none.
std::optional<std::vector<DecoratedReference>>
referencesPointingAt(const Sha& sha, const RepositoryData& data, const CommitStore& store);
