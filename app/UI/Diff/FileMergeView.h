#pragma once

// The file diff view as the built-in merger holds it for a conflicted file that is not plain text: a
// binary file, an image, a pointer file of a large-file store or a submodule. It takes the two sides from
// git's text of the unmerged file (the one "id,id" pair of a binary file, the pointers of each side, the
// submodule's two commits), reads what they need in a background job and shows them without the header
// bar (an image keeps it) and without the text, large-diff and too-large notices. A text conflict, a
// pointer file whose sides hold no pointers and any content while no repository is set change nothing;
// a failure leaves a blank notice. Main thread.

#include "UI/Diff/FileDiffView.h"

class FileMergeView : public FileDiffView {
public:
    explicit FileMergeView(QWidget* parent = nullptr);

    void showDiff(const Content& content, bool loadLargeDiff = false) override;

protected:
    void showLoadedContent(const DiffContent& content) override;
    // A conflicted submodule: the commits between the two sides, without the title, the counts and the
    // button that opens the submodule, none of which says anything about the conflict.
    SubmoduleDiffView::Mode submoduleMode() const override { return SubmoduleDiffView::Mode::conflict; }
    // The merger's own side titles already name the two versions.
    bool showsVersionTitles() const override { return false; }

private:
    void showUnmerged(const std::shared_ptr<const UnmergedDiffContent>& content);
};
