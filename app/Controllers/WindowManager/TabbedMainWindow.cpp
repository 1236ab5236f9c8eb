/*
 * Keeps the tabs_ list, the tab bar's buttons and the stack's pages in step. tabs_ and the bar
 * share their indexes, so an index from the bar is checked against tabs_ before use; the stack is
 * addressed by page and its order does not matter. A change of selection goes through the bar,
 * whose signal leads to currentIndexChanged, which switches page, toolbar and title. The window
 * owns neither the controllers nor their pages, and it asks for closing by signal rather than
 * closing tabs itself.
 */
#include "Controllers/WindowManager/TabbedMainWindow.h"

#include <algorithm>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controls/ColorLabelView.h"
#include "UI/WindowManager/DetachableTabBar.h"

TabbedMainWindow::TabbedMainWindow(QWidget* parent)
    : QMainWindow(parent)
    , tabBar_(new DetachableTabBar())
    , stack_(new QStackedWidget())
    , toolbarManager_(std::make_unique<ToolbarManager>(nullptr)) {
    addToolBar(Qt::TopToolBarArea, toolbarManager_->toolBar());
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bar's plus button opens the repository browser as another tab of this window.
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addWidget(tabBar_, 1);
    newTabButton_ = new QToolButton();
    newTabButton_->setText(QStringLiteral("+"));
    newTabButton_->setAutoRaise(true);
    newTabButton_->setToolTip(QStringLiteral("New Tab"));
    newTabButton_->setAccessibleName(QStringLiteral("New Tab"));
    bar->addWidget(newTabButton_);
    layout->addLayout(bar);
    layout->addWidget(stack_, 1);
    setCentralWidget(central);
    setWindowTitle(QStringLiteral("Tarn"));

    connect(tabBar_, &QTabBar::currentChanged, this, &TabbedMainWindow::currentIndexChanged);
    connect(newTabButton_, &QToolButton::clicked, this, [this] {
        if (TarnWindowController* current = currentTab())
            emit newTabRequested(current);
    });
    tabBar_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabBar_, &QWidget::customContextMenuRequested, this, &TabbedMainWindow::showTabMenu);
    connect(tabBar_, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (index >= 0 && size_t(index) < tabs_.size())
            emit tabCloseRequested(tabs_[index]);
    });
    // The bar reports a move after making it, so tabs_ repeats it here, whoever started it.
    // Erasing first makes to the final position: moving 0 to 2 in A, B, C leaves B, C and then
    // gives B, C, A.
    connect(tabBar_, &QTabBar::tabMoved, this, [this](int from, int to) {
        if (from < 0 || to < 0 || size_t(from) >= tabs_.size() || size_t(to) >= tabs_.size())
            return;
        TarnWindowController* moved = tabs_[from];
        tabs_.erase(tabs_.begin() + from);
        tabs_.insert(tabs_.begin() + to, moved);
        if (!changingTabs_)
            emit tabsReordered();
    });
}

TabbedMainWindow::~TabbedMainWindow() {
    // The pages belong to their tabs' controllers, which may outlive the window.
    for (TarnWindowController* tab : tabs_) {
        // A page still in the stack would be deleted with it as a child widget once this body has
        // run.
        if (QWidget* page = tab->view(); page->parent()) {
            stack_->removeWidget(page);
            page->setParent(nullptr);
        }
    }
}

int TabbedMainWindow::indexOf(const TarnWindowController& tab) const {
    const auto found = std::find(tabs_.begin(), tabs_.end(), &tab);
    return found == tabs_.end() ? -1 : int(found - tabs_.begin());
}

TarnWindowController* TabbedMainWindow::currentTab() const {
    const int index = tabBar_->currentIndex();
    return index >= 0 && size_t(index) < tabs_.size() ? tabs_[index] : nullptr;
}

void TabbedMainWindow::setCurrentTab(TarnWindowController& tab) {
    const int index = indexOf(tab);
    if (index >= 0)
        tabBar_->setCurrentIndex(index);
}

void TabbedMainWindow::insertTab(int index, TarnWindowController& tab) {
    index = std::clamp(index, 0, int(tabs_.size()));
    changingTabs_ = true;
    // tabs_ grows before the bar does, because the bar emits currentChanged from within insertTab
    // for a first tab, and the slot looks that index up in tabs_.
    tabs_.insert(tabs_.begin() + index, &tab);
    stack_->addWidget(tab.view());
    tabBar_->insertTab(index, tab.title());
    // The bar owns its tab buttons and deletes them with the tab.
    auto* label = new ColorLabelView();
    tabBar_->setTabButton(index, QTabBar::LeftSide, label);
    changingTabs_ = false;
    // Inserting before the selected tab shifts its index without a signal from the bar, and
    // nothing was reported while the flag was set. This call refreshes page, toolbar and title and
    // emits currentTabChanged once, even if the same tab is still current.
    currentIndexChanged(tabBar_->currentIndex());
}

void TabbedMainWindow::removeTab(TarnWindowController& tab) {
    const int index = indexOf(tab);
    if (index < 0)
        return;
    changingTabs_ = true;
    tabs_.erase(tabs_.begin() + index);
    QWidget* page = tab.view();
    stack_->removeWidget(page);
    // removeWidget leaves the page a child of the stack, so without this it would be deleted along
    // with the window.
    page->setParent(nullptr);
    tabBar_->removeTab(index);
    changingTabs_ = false;
    currentIndexChanged(tabBar_->currentIndex());
}

void TabbedMainWindow::moveTab(int from, int to) {
    changingTabs_ = true;
    // The tabMoved handler reorders tabs_ during this call; the flag only holds back
    // tabsReordered, so the caller has to announce the move.
    tabBar_->moveTab(from, to);
    changingTabs_ = false;
}

void TabbedMainWindow::retitle(const TarnWindowController& tab) {
    const int index = indexOf(tab);
    if (index < 0)
        return;
    tabBar_->setTabText(index, tab.title());
    updateTitle();
}

// Also runs with -1 once the last tab has gone: the stack is left alone, the toolbar gets null and
// the title falls back to the plain name.
void TabbedMainWindow::currentIndexChanged(int index) {
    if (index >= 0 && size_t(index) < tabs_.size())
        stack_->setCurrentWidget(tabs_[index]->view());
    toolbarManager_->setTarnWindowController(currentTab());
    updateTitle();
    if (!changingTabs_)
        emit currentTabChanged();
}

void TabbedMainWindow::updateTitle() {
    const TarnWindowController* current = currentTab();
    const QString title = current ? current->title() : QString();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Tarn") : title + QStringLiteral(" - Tarn"));
}

void TabbedMainWindow::closeEvent(QCloseEvent* event) {
    if (tabs_.empty()) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The tabs close one by one; the window closes with its last tab.
    emit windowCloseRequested();
    // The handler has run by now, so tabs_ shows the outcome. Tabs that stay, because the user
    // declined or the close has to wait, keep the window open.
    if (tabs_.empty())
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

bool TabbedMainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        emit activated();
    else if (event->type() == QEvent::WindowDeactivate)
        emit deactivated();
    return QMainWindow::event(event);
}

ColorLabelView* TabbedMainWindow::colorLabel(const TarnWindowController& tab) const {
    const int index = indexOf(tab);
    if (index < 0)
        return nullptr;
    return dynamic_cast<ColorLabelView*>(tabBar_->tabButton(index, QTabBar::LeftSide));
}

QToolBar* TabbedMainWindow::shownToolBar() const {
    return toolbarManager_->toolBar();
}

void TabbedMainWindow::showTabMenu(const QPoint& position) {
    const int index = tabBar_->tabAt(position);
    if (index < 0 || size_t(index) >= tabs_.size())
        return;
    QMenu* menu = tabs_[index]->tabBarMenu(this);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(tabBar_->mapToGlobal(position));
}
