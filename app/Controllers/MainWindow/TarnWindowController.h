#pragma once

// The controller of one repository tab of a main window: what the tab shows (a repository or the
// repository manager), its page widget, its job queue and its sheets. The window manager creates every
// controller and owns it while the tab is open; the window host places its page in a top-level window.
//
// The tab's page holds only a caption for now; the repository window fills it with its own views.

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>

#include "Controllers/Sheets/SheetHost.h"

class GitModule;
class JobQueue;
class QLabel;
class QWidget;

class TarnWindowController : public SheetHost {
public:
    TarnWindowController();
    ~TarnWindowController() override;

    // The queue on which every background job of this tab runs.
    const std::shared_ptr<JobQueue>& jobQueue() const { return jobQueue_; }

    // The repository the tab shows; none for the repository manager or an empty tab.
    const std::shared_ptr<const GitModule>& gitModule() const { return gitModule_; }
    bool showsRepositoryManager() const { return showsRepositoryManager_; }

    // Shows module in this tab (a repository tab changes repository in place); with focus the tab's
    // content takes the keyboard focus.
    virtual void showRepository(std::shared_ptr<const GitModule> module, bool focus);
    virtual void showRepositoryManager();

    // The tab's text: the repository folder's name, or "Repository Manager".
    QString title() const;
    // The tab's page, made on first use; it lives as long as the controller.
    QWidget* view() const;

    // Called after the content changed (the host retitles the tab).
    void setContentChangedHandler(std::function<void()> handler) { contentChanged_ = std::move(handler); }

    QWidget* sheetHostWidget() const override { return view(); }
    std::shared_ptr<JobQueue> sheetJobQueue() const override { return jobQueue_; }
    std::shared_ptr<SheetMenuLock> sheetMenuLock() const override { return nullptr; }

private:
    void updateView() const;

    std::shared_ptr<JobQueue> jobQueue_;
    std::shared_ptr<const GitModule> gitModule_;
    bool showsRepositoryManager_ = false;
    mutable QPointer<QWidget> view_;
    mutable QPointer<QLabel> caption_;
    std::function<void()> contentChanged_;
};
