#pragma once

// The Git LFS track sheet: the user types patterns, one a line (each non-empty line exactly as typed), and
// sees which files of the working tree they match, read again 0.2 seconds after the last edit in the
// background (a read that a newer one overtook is dropped). Submit runs "git lfs track" with the patterns
// as a job of the tab and ends the sheet with its outcome. It opens empty from the main menu, or with a
// prepared pattern from the file lists ("folder/**", "*.psd"). Main thread, but for the git runs.

#include <memory>

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/PlaceHolderTextView.h"
#include "Models/GitModule.h"

class Job;

class GitLfsTrackController : public TarnSheetController {
    Q_OBJECT
public:
    GitLfsTrackController(std::shared_ptr<const GitModule> gitModule, QString initialPattern);

    QPointer<PlaceHolderTextView> patternTextView;
    QPointer<PlaceHolderTextView> previewTextView;
    QPointer<QLabel> matchesLabel;

    // The non-empty lines of the pattern view, as typed.
    QStringList patterns() const;
    // With false (at load) the initial pattern fills the pattern view first; then the preview is read
    // again and Submit follows the patterns.
    void refresh(bool isUpdate);
    void refreshContent(bool force) override { refresh(force); }
    // Reads the preview now (also the timer's action).
    void updatePreview();
    bool isPreviewPending() const { return timer_.isActive(); }
    // Whether a preview read runs in the background.
    bool isPreviewReading() const { return previewReading_; }
    void submit() override;
    // The job the last submit scheduled; none when it scheduled nothing.
    const std::shared_ptr<Job>& trackJob() const { return trackJob_; }

protected:
    // A pattern is given and no operation of the sheet runs.
    bool canSubmit() override;
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void textDidChange();

    QTimer timer_;
    std::shared_ptr<const GitModule> gitModule_;
    QString initialPattern_;
    // Counts the preview reads; only the newest one's answer is shown.
    uint64_t previewGeneration_ = 0;
    bool previewReading_ = false;
    std::shared_ptr<Job> trackJob_;
};
