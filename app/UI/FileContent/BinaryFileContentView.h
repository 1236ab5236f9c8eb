#pragma once

// One binary file of a commit as a whole: a BinaryContentView with its load, cancel and Save As actions.
// An LFS image comes from the repository's local LFS store when the object is there; otherwise the load
// button fetches it through git's smudge filter on the view's own job queue. A failed load or save is
// shown to the user (showError, or a message box without one). Another file shown stops the previous
// one's fetch, whose bytes are not its own, and lets its save go on out of sight. Main thread; only the
// smudge runs elsewhere.

#include <functional>
#include <memory>

#include <QWidget>

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/Content.h"
#include "Models/GitModule.h"
#include "Models/ResultError.h"
#include "UI/FileContent/BinaryContentActions.h"

class BinaryContentView;

class BinaryFileContentView : public QWidget {
public:
    using QWidget::show;

    explicit BinaryFileContentView(QWidget* parent = nullptr);
    ~BinaryFileContentView() override;

    std::function<void(const ResultError& error)> showError;

    void show(std::shared_ptr<const BinaryContent> content, std::shared_ptr<const GitModule> gitModule);

    void load();
    void cancel();
    void saveAs();

    BinaryContentView* binaryContentView = nullptr;
    const std::shared_ptr<Job>& activeSmudgeJob() const { return smudge_.job(); }
    const std::shared_ptr<const BinaryContent>& binaryContent() const { return binaryContent_; }

private:
    void showBytes(const QByteArray& bytes);
    void reportError(const ResultError& error);

    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const BinaryContent> binaryContent_;
    BinaryContentActions::PaneSmudge smudge_;
    std::shared_ptr<JobQueue> jobQueue_ = JobQueue::create();
};
