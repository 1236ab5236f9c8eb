#pragma once

// Sheets and tabs for the sheet tests: a main window with a menu bar (its tag-4 submenu holds items that
// sheets lock), a tab widget whose pages stand for repository tabs, and small sheets.

#include <memory>
#include <vector>

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "Controllers/SheetFramework/ErrorSheetProvider.h"
#include "Controllers/SheetFramework/GitOperationSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/SheetFramework/SheetMenuLock.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Jobs/JobQueue.h"
#include "UI/MainMenuItems.h"

namespace tarn::test {

// A sheet with a name field above the standard bottom row.
class TestSheet : public TarnSheetController {
public:
    QPointer<QLineEdit> nameField;

protected:
    QWidget* loadWindow() override {
        auto* window = new QWidget;
        auto* column = new QVBoxLayout(window);
        column->setContentsMargins(20, 20, 20, 20);
        nameField = new QLineEdit(window);
        column->addWidget(nameField);
        window->resize(360, 140);
        return window;
    }
    void windowDidLoad() override {
        TarnSheetController::windowDidLoad();
        setupStandardLayout();
    }
};

// A sheet whose main control is a text view that takes Return for itself.
class TestGitOperationSheet : public GitOperationSheetController {
public:
    QPointer<QPlainTextEdit> messageView;

protected:
    QWidget* loadWindow() override {
        auto* window = new QWidget;
        auto* column = new QVBoxLayout(window);
        messageView = new QPlainTextEdit(window);
        column->addWidget(messageView);
        window->resize(400, 220);
        return window;
    }
    void windowDidLoad() override {
        GitOperationSheetController::windowDidLoad();
        setupStandardLayout();
    }
};

// A sheet that has no window (as a sheet whose interface failed to load).
class WindowlessSheet : public TarnSheetController {};

// A window with sheets that is no repository tab and has no job queue: a sheet's job cannot run on it.
class QueuelessHost : public SheetHost {
public:
    QWidget* sheetHostWidget() const override { return page.get(); }
    std::shared_ptr<JobQueue> sheetJobQueue() const override { return nullptr; }
    std::shared_ptr<SheetMenuLock> sheetMenuLock() const override { return nullptr; }
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
};

// One page of a tab widget, standing for a repository tab.
class PlainTab : public SheetHost {
public:
    PlainTab(QTabWidget* tabs, const QString& title, std::shared_ptr<SheetMenuLock> menuLock,
             std::shared_ptr<JobQueue> jobQueue = JobQueue::create())
        : page_(new QWidget)
        , menuLock_(std::move(menuLock))
        , jobQueue_(std::move(jobQueue)) {
        auto* column = new QVBoxLayout(page_);
        button = new QPushButton(QStringLiteral("Content of ") + title, page_);
        field = new QLineEdit(page_);
        column->addWidget(button);
        column->addWidget(field);
        column->addStretch(1);
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        tabs->addTab(page_, title);
    }

    QWidget* sheetHostWidget() const override { return page_.data(); }
    std::shared_ptr<JobQueue> sheetJobQueue() const override { return jobQueue_; }
    std::shared_ptr<SheetMenuLock> sheetMenuLock() const override { return menuLock_; }

    QWidget* page() const { return page_.data(); }

    QPointer<QPushButton> button;
    QPointer<QLineEdit> field;
    int buttonClicks = 0;

private:
    QPointer<QWidget> page_;
    std::shared_ptr<SheetMenuLock> menuLock_;
    std::shared_ptr<JobQueue> jobQueue_;
};

// A top-level window with a tab widget and a main menu whose "Repository" submenu (tag 4) sheets lock.
class TestWindow {
public:
    TestWindow() {
        window.resize(900, 600);
        tabs = new QTabWidget(&window);
        window.setCentralWidget(tabs);
        QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
        fileItem = file->addAction(QStringLiteral("New Window"));
        QMenu* repository = window.menuBar()->addMenu(QStringLiteral("Repository"));
        setMenuTag(repository->menuAction(), sheetBlockedMenuTag);
        repositoryItems.push_back(repository->addAction(QStringLiteral("Fetch")));
        repositoryItems.push_back(repository->addAction(QStringLiteral("Pull")));
        QPointer<QMenuBar> menuBar = window.menuBar();
        menuLock = std::make_shared<SheetMenuLock>([menuBar](bool enabled) {
            if (menuBar)
                setMainMenuItemsEnabled(menuBar.data(), enabled);
        });
    }

    std::unique_ptr<PlainTab> addTab(const QString& title) {
        return std::make_unique<PlainTab>(tabs, title, menuLock);
    }

    // Shows the window and waits until it is the active one, so that keys and clicks reach it.
    bool showActive() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    bool repositoryItemsEnabled() const {
        for (QAction* item : repositoryItems) {
            if (!item->isEnabled())
                return false;
        }
        return true;
    }
    bool repositoryItemsDisabled() const {
        for (QAction* item : repositoryItems) {
            if (item->isEnabled())
                return false;
        }
        return true;
    }

    QMainWindow window;
    QTabWidget* tabs = nullptr;
    QAction* fileItem = nullptr;
    std::vector<QAction*> repositoryItems;
    std::shared_ptr<SheetMenuLock> menuLock;
};

// The error window as the tests see it: every error it was asked for, each shown as a plain sheet.
class RecordingErrorProvider : public ErrorSheetProvider {
public:
    class ErrorSheet : public TarnSheetController {
    public:
        explicit ErrorSheet(ResultError error)
            : error(std::move(error)) {}
        ResultError error;

    protected:
        QWidget* loadWindow() override {
            auto* window = new QWidget;
            window->resize(300, 120);
            return window;
        }
        void windowDidLoad() override {
            TarnSheetController::windowDidLoad();
            setupStandardLayout();
        }
    };

    std::shared_ptr<TarnSheetController> makeErrorSheet(const ResultError& error,
                                                        std::optional<ErrorSuggestion>) override {
        auto sheet = std::make_shared<ErrorSheet>(error);
        sheets.push_back(sheet);
        return sheet;
    }

    std::vector<std::shared_ptr<ErrorSheet>> sheets;
};

// Installs a recording error window for the life of the object.
class InstalledErrorProvider {
public:
    InstalledErrorProvider()
        : provider(std::make_shared<RecordingErrorProvider>()) {
        ErrorSheetProvider::setShared(provider);
    }
    ~InstalledErrorProvider() { ErrorSheetProvider::setShared(nullptr); }
    InstalledErrorProvider(const InstalledErrorProvider&) = delete;
    InstalledErrorProvider& operator=(const InstalledErrorProvider&) = delete;

    std::shared_ptr<RecordingErrorProvider> provider;
};

// The centre of widget in the coordinates of the top-level window that holds it.
inline QPoint centreInWindow(const QWidget* widget) {
    return widget->mapTo(widget->window(), widget->rect().center());
}

} // namespace tarn::test
