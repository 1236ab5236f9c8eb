#pragma once

// The base of every modal dialog shown as a sheet over a tab (create a branch, push, clone, the error
// window, alerts ...). It gives all of them one skeleton: outlets for the usual controls, a status area
// at the bottom left (spinner, status icon, status text), Cancel and Submit at the bottom right, the
// outcome as a TarnSheetResult, the way a sheet ends, and the job queue of the tab it belongs to.
//
// A sheet is made without a window; loadWindow() builds it (the sheet's own layout) on first use of
// window(), then windowDidLoad() runs, where sheets build the standard bottom row if they want it and
// fill their controls. A SheetHost presents the sheet and hands the controller back to the caller's
// completion once it has ended; the caller reads result.
//
// A sheet ends exactly once per presentation: submit, cancel() and endSheet() after that change nothing.
// Main thread only.

#include <memory>
#include <optional>

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "Controllers/SheetFramework/SheetStatus.h"
#include "Controls/ImageView.h"
#include "Controls/SpinningProgressIndicator.h"
#include "Controls/TruncatingLabel.h"
#include "Models/TarnSheetResult.h"

class JobQueue;
class SheetParent;
class SheetPresenter;

// The object name of a sheet's column of texts, which the standard layout with the icon moves right of
// the icon.
inline QString sheetTextColumnName() {
    return QStringLiteral("sheetTextColumn");
}

class TarnSheetController : public QObject {
    Q_OBJECT
public:
    // Where a sheet is in its presentation.
    enum class Presentation : uint8_t { notPresented, waiting, shown, ended };

    TarnSheetController();
    ~TarnSheetController() override;
    TarnSheetController(const TarnSheetController&) = delete;
    TarnSheetController& operator=(const TarnSheetController&) = delete;

    // Set by sheets while a long operation runs; they keep Submit disabled meanwhile. The base never
    // changes it.
    bool longOperationInProgress = false;
    // True exactly while the status is inProgress (setStatus()).
    bool isOperationInProgress = false;

    // Outlets: the controls live in the window's widget tree, which owns them.
    QPointer<QLabel> messageLabel;
    QPointer<QLabel> informativeLabel;
    QPointer<SpinningProgressIndicator> progressIndicator;
    QPointer<ImageView> statusImageView;
    QPointer<TruncatingLabel> statusLabel;
    QPointer<QPushButton> cancelButton;

    // The outcome; cancel until the sheet ends otherwise.
    TarnSheetResult result = TarnSheetResult::cancel();

    // The sheet's window (its panel), built on first use; none when the sheet has no window. The
    // controller owns it.
    QWidget* window();
    bool isWindowLoaded() const { return windowLoaded_; }
    // Where the controls lie: the window itself.
    QWidget* contentView() { return window(); }

    // Whether the input can be submitted; a sheet that checks its input overrides it and may explain a
    // problem with setStatus().
    virtual bool isValid();
    virtual void setupStandardLayoutWithIcon();
    virtual void setupStandardLayout();
    // Brings the controls up to date: with false from windowDidLoad (filling them from the sheet's data),
    // with true when that data changed later. The base does nothing.
    virtual void updateUI(bool isUpdate);
    // Reloads what the sheet shows, when its tab is refreshed while the sheet is up; nothing by default.
    virtual void refreshContent(bool force) { (void)force; }
    // The tab goes away while the sheet is up or waiting, so the sheet ends without its completion. A
    // sheet that writes the user's edits as it ends writes them here.
    virtual void tabWillGoAway() {}
    // Sets result to cancel and ends the sheet.
    virtual void cancel();
    virtual void setStatus(SheetStatus status, const std::optional<QString>& text = std::nullopt);
    virtual void hideStatus();

    // The Submit action: the base sets result to success and ends the sheet. Sheets override it to check
    // their input and run their operation, and end the sheet themselves when done.
    virtual void submit();
    // The Cancel action: calls cancel(), so that a sheet's own cancel() runs.
    void cancelAction();

    // Sets result and ends the sheet (the way a sheet whose own operation finished ends itself).
    void endSheet(TarnSheetResult result);
    // Ends the sheet with the result it has: the tab it is on removes it and runs the presenter's
    // completion. Nothing happens while the sheet is not on a tab.
    void endSheet();

    // The Submit button (an outlet like the ones above); reading it in a sheet without one is a defect of
    // that sheet, which stops the program.
    QPushButton& submitButton();
    bool hasSubmitButton() const { return !submitButton_.isNull(); }
    void setSubmitButton(QPushButton* button) { submitButton_ = button; }

    // The job queue of the tab that carries this sheet; none (with an error in the log) when the sheet
    // is on no tab or the tab has no queue.
    std::shared_ptr<JobQueue> jobQueue() const;
    // Expires when the sheet goes away; a job's thread reads it to know whether the sheet still waits for
    // its outcome (a QPointer may be read on the main thread only).
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

    Presentation presentation() const { return presentation_; }
    // The presenter of the tab the sheet is waiting on or shown on.
    SheetParent* sheetParent() const;

protected:
    // Whether Submit may be pressed, apart from a long operation: isValid() unless a sheet has its own rule
    // (a selection made, a request not yet sent).
    virtual bool canSubmit() { return isValid(); }
    // Enables Submit exactly when no long operation is in progress and canSubmit() holds; nothing when the
    // sheet has no Submit button. Sheets call it whenever an input or the operation's state changes.
    void updateSubmitButton();
    // Calls updateSubmitButton() whenever field (a pointer to it) emits changed, its edit or selection
    // signal.
    template <typename Field, typename Signal> void updateSubmitButtonOn(const Field& field, Signal changed) {
        connect(field, changed, this, [this] { updateSubmitButton(); });
    }

    // Builds the sheet's window; the base has none. Called once, by the first window().
    virtual QWidget* loadWindow();
    // After the window was built: applies the theme's appearance. Overrides call the base first.
    virtual void windowDidLoad();

private:
    friend class SheetPresenter;

    QPointer<QPushButton> submitButton_;
    QPointer<QWidget> window_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
    bool windowLoaded_ = false;
    Presentation presentation_ = Presentation::notPresented;
    // The presenter while the sheet waits or shows (set by it): its object, so that a presenter that goes
    // away leaves none, and the presenter as the sheet's parent.
    QPointer<QObject> parentObject_;
    SheetParent* parent_ = nullptr;
};
