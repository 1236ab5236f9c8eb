#pragma once

// Shows the sheets of one tab over its page and keeps their order. At most one ordinary sheet is up at a
// time; later ones wait in a queue and come up one after another as each ends. A critical sheet goes on
// top of whatever is up at once (several critical ones stack, the newest on top); the sheets below it
// stay up but take no input until it ends. While any sheet is up the page's content is disabled and
// covered, and every sheet counts once in the window's SheetMenuLock from presentation to the end of its
// completion.
//
// Made by SheetHost::sheetPresenter(); the sheets reach it as their sheet parent. Main thread only.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "Controllers/SheetFramework/SheetParent.h"

class QFrame;
class SheetContainer;
class SheetMenuLock;
class SheetOverlay;
class TarnSheetController;

class SheetPresenter : public QObject, public SheetParent {
    Q_OBJECT
public:
    using Completion = std::function<void(TarnSheetController&)>;

    explicit SheetPresenter(SheetContainer& host);
    // Sheets still up or waiting are dropped without their completions (the tab is going away), each told
    // first (TarnSheetController::tabWillGoAway); their windows go back to their controllers and the menu
    // lock forgets them.
    ~SheetPresenter() override;

    SheetContainer& host() const override { return host_; }

    // See SheetHost::showSheet(). Returns whether the sheet was taken.
    bool present(std::shared_ptr<TarnSheetController> sheet, bool critical, Completion completion);
    // Removes sheet, shows the next waiting one, then runs sheet's completion and tells the menu lock.
    // Nothing happens for a sheet that is not on this tab.
    void endSheet(TarnSheetController& sheet) override;
    // Ends every sheet of the tab with cancel, the waiting ones first, then from the top down.
    void cancelAllSheets();
    // The tab moved to another top-level window: every open sheet now counts in the new window's lock.
    void sheetMenuLockChanged();

    // The sheet that takes input now (the top one); none without sheets.
    TarnSheetController* currentSheet() const;
    // The sheets that are up, bottom to top, and the ones waiting, first to last.
    std::vector<TarnSheetController*> shownSheets() const;
    std::vector<TarnSheetController*> waitingSheets() const;
    bool hasSheets() const { return !shown_.empty() || !waiting_.empty(); }

    // The layer over the page while sheets are up; none before the first sheet.
    QWidget* overlay() const;
    // The frame that carries a shown sheet's window; none for any other sheet.
    QWidget* frameOf(const TarnSheetController& sheet) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        std::shared_ptr<TarnSheetController> sheet;
        bool critical = false;
        Completion completion;
        std::shared_ptr<SheetMenuLock> menuLock;
        QPointer<QFrame> frame;
    };

    void updatePresentation();
    void promoteWaitingSheet();
    bool hasOrdinarySheetShown() const;
    void attachFrame(Entry& entry);
    void detachFrame(Entry& entry);
    void layOutFrame(const Entry& entry);
    void layOutFrames();
    void blockContent();
    void unblockContent();
    void disableContentWidget(QWidget* widget);
    void focusSheet(TarnSheetController& sheet);
    // Ends every sheet without its completion; restoreContent false while the page itself goes away.
    void dropAllSheets(bool restoreContent);

    SheetContainer& host_;
    QPointer<QWidget> page_;
    QPointer<SheetOverlay> overlay_;
    std::vector<Entry> shown_;
    std::deque<Entry> waiting_;
    std::vector<QPointer<QWidget>> disabledContent_;
    bool contentBlocked_ = false;
    bool layingOut_ = false;
    QPointer<TarnSheetController> focusedSheet_;
};
