#pragma once

// What a tab lends the sheets it carries and their presenter: the page they cover, the tab's job queue
// and the menu lock of the window that holds the tab. SheetHost adds the ways of presenting sheets on
// top of it. Main thread only.

#include <memory>

class JobQueue;
class QWidget;
class SheetMenuLock;

class SheetContainer {
public:
    virtual ~SheetContainer() = default;

    // The tab's page: sheets cover it, and its content takes no input while one is up.
    virtual QWidget* sheetHostWidget() const = 0;
    // The tab's job queue (TarnSheetController::jobQueue()); none where the tab has none.
    virtual std::shared_ptr<JobQueue> sheetJobQueue() const = 0;
    // The menu lock of the top-level window that holds the tab; none where no main menu must be locked.
    virtual std::shared_ptr<SheetMenuLock> sheetMenuLock() const = 0;
};
