#pragma once

// A preview window of one file's diff, opened by the local-changes view over its file lists: a window
// without title bar controls (moved by dragging its background, closed by its small close button) that
// hosts one file diff view in its pop-up form. While it is the active window, Escape, Space and Ctrl+W
// close it and the Up and Down arrows ask the owner for the previous or next file (both are taken even
// when the owner set no callback); every other key, and every key while another window is active, goes
// on as usual. The window's frame is kept in the user defaults under "DiffPopUpWindowFrame" and comes
// back when it is opened again. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QToolButton>
#include <QWidget>

#include "UI/Diff/FileDiffView.h"

class UserDefaults;

class DiffPopUpWindowController : public QObject {
public:
    static QString frameAutosaveName() { return QStringLiteral("DiffPopUpWindowFrame"); }

    DiffPopUpWindowController(std::shared_ptr<const GitModule> gitModule, std::shared_ptr<JobQueue> jobQueue,
                              UserDefaults& defaults);
    ~DiffPopUpWindowController() override;
    DiffPopUpWindowController(const DiffPopUpWindowController&) = delete;
    DiffPopUpWindowController& operator=(const DiffPopUpWindowController&) = delete;

    std::function<void()> onSelectPrevious;
    std::function<void()> onSelectNext;
    // The "Load Diff" button of a file too large to read.
    std::function<void()> onShowLargeUntrackedChanges;

    // The window, made on first use; showWindow() shows it and starts taking its keys.
    QWidget* window();
    void showWindow();
    bool isVisible() const { return window_ && window_->isVisible(); }
    // Shows content (none: an empty area) with the tab width in character cells.
    void show(const std::optional<FileDiffView::Content>& content, int tabWidth);
    // Saves the frame, stops taking keys and closes the window.
    void close();

    FileDiffView* fileDiffView() const { return fileDiffView_; }
    QToolButton* closeButton() const { return closeButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadWindow();

    UserDefaults& defaults_;
    QPointer<QWidget> window_;
    QPointer<FileDiffView> fileDiffView_;
    QPointer<QToolButton> closeButton_;
    bool monitoringKeys_ = false;
};
