/*
 * Builds the pane with the button bar, the filter field and the two file lists, unstaged above
 * staged, and turns clicks, keys, double clicks and drops into calls on fileRequests; selection
 * reports, menu filling and errors go to delegate. It changes no files in the repository itself:
 * fresh files come in through updateFileLists. The widgets are made on the first call of view(),
 * so many entry points call it before they touch a list. A selection in one list clears the
 * other's, and the buttons take their titles and enabled state from the lists, so the lists have
 * to be changed before the buttons are updated.
 */
#include "Controllers/Commit/StageFileViewController.h"

#include <algorithm>

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controls/FileListView/PromisedFilesMimeData.h"
#include "Controls/ThemedSplitView.h"
#include "Platform/Log.h"
#include "Platform/NamedImage.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"

namespace {

// A widget counts as inside itself, and null on either side gives false. The walk follows
// parentWidget(), which also leads out of a dialog or popup to the widget it belongs to.
bool isInside(const QWidget* widget, const QWidget* ancestor) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

} // namespace

// --- KeyDownObservableView ---

KeyDownObservableView::KeyDownObservableView(QWidget* parent)
    : QWidget(parent) {
    // Keys are delivered to the focused list or text field, not to this view. A filter on the
    // application sees them before that child does, and also sees every other event of the main
    // thread, which is why eventFilter tests the type first.
    qApp->installEventFilter(this);
}

KeyDownObservableView::~KeyDownObservableView() {
    qApp->removeEventFilter(this);
}

// Returns true to stop an event. Qt asks with a ShortcutOverride before it sends the KeyPress, so
// a handled key would act twice. With Ctrl+S the override toggles the stage and sets swallowedKey_
// to Key_S; the press that follows finds the mark, clears it and is eaten without a second toggle.
// A press with no mark is offered to the delegate itself.
bool KeyDownObservableView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    // A key that a child does not accept is offered to its parents in turn and passes here for
    // each of them. Leaving out this view itself lets such a key reach keyPressEvent below.
    if (!receiver || receiver == this || !isInside(receiver, this))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Alt is only watched: returning false lets menus and children see it too. The
    // ShortcutOverride is left out because the press after it reports the same change.
    if (key->key() == Qt::Key_Alt) {
        if (type != QEvent::ShortcutOverride && onAltChanged)
            onAltChanged(type == QEvent::KeyPress);
        return false;
    }
    if (type == QEvent::KeyRelease)
        return false;
    // The mark is cleared by the next press whatever its key is, so one left over from a shortcut
    // check cannot eat a later press of that key.
    if (type == QEvent::KeyPress && swallowedKey_ != 0) {
        const int swallowed = std::exchange(swallowedKey_, 0);
        if (swallowed == key->key()) {
            key->accept();
            return true;
        }
    }
    if (!delegate || !delegate->handleKeyEquivalent(*key, receiver))
        return false;
    // Taken: the press that follows a shortcut check is this key's too.
    if (type == QEvent::ShortcutOverride)
        swallowedKey_ = key->key();
    // Accepting a ShortcutOverride tells Qt to send the key as an ordinary press instead of firing
    // a shortcut of the window, so a menu command on the same keys does not run as well.
    key->accept();
    return true;
}

// Reached by keys that no child took. onEscape says whether it had something to do; when it
// returns false, the base class leaves Escape to the parents, for example to a dialog that closes
// with it.
void KeyDownObservableView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && onEscape && onEscape()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- StageFileViewController ---

StageFileViewController::StageFileViewController(UserDefaults* defaults)
    : defaults_(defaults ? defaults : &UserDefaults::standard()) {}

// The order matters: first everything that could still call in is cut off (the filter action, the
// settings observer, the delegates), then the view is deleted, because deleting the lists can
// still change selections. The null checks cover a controller whose view was never loaded.
StageFileViewController::~StageFileViewController() {
    // A pending filter request keeps its action alive past this controller; it must not reach a gone one.
    if (updateFilter_)
        updateFilter_->cancel();
    layoutObserver_.reset();
    if (unstagedFileListView_)
        unstagedFileListView_->setDelegate(nullptr);
    if (stagedFileListView_)
        stagedFileListView_->setDelegate(nullptr);
    if (filterTextField_)
        filterTextField_->setDelegate(nullptr);
    if (view_) {
        view_->delegate = nullptr;
        delete view_.data();
    }
}

// Loads on first use. Calling it is also how other methods make sure that the lists exist before
// they use them without a null check.
QWidget* StageFileViewController::view() {
    if (!view_)
        loadView();
    return view_;
}

void StageFileViewController::loadView() {
    // Set before anything else: applyLayout at the end of this method calls view(), which would
    // start loading again if view_ were still null.
    view_ = new KeyDownObservableView();
    auto* layout = new QVBoxLayout(view_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(view_);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 3, 6, 3);
    toggleStageAllButton_ = new QToolButton(bar);
    toggleStageAllButton_->setAutoRaise(true);
    stageButton_ = new QPushButton(QStringLiteral("Stage"), bar);
    unstageButton_ = new QPushButton(QStringLiteral("Unstage"), bar);
    statusLabel_ = new QLabel(bar);
    // Disabled only to have the text drawn in the dim colour; the label takes no input.
    statusLabel_->setEnabled(false);
    settingsButton_ = new QToolButton(bar);
    settingsButton_->setAutoRaise(true);
    settingsButton_->setPopupMode(QToolButton::InstantPopup);
    // The pull-down's face is the list picture.
    settingsButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    settingsButton_->setIcon(NamedImage::image(QStringLiteral("NSListViewTemplate")));
    settingsButton_->setAccessibleName(QStringLiteral("File list settings"));
    settingsMenu_ = new QMenu(settingsButton_);
    settingsButton_->setMenu(settingsMenu_);
    quickLookButton_ = new QToolButton(bar);
    quickLookButton_->setAutoRaise(true);
    quickLookButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    quickLookButton_->setIcon(NamedImage::image(QStringLiteral("NSQuickLookTemplate")));
    quickLookButton_->setToolTip(QStringLiteral("Quick Look"));
    quickLookButton_->setAccessibleName(QStringLiteral("Quick Look"));
    barLayout->addWidget(toggleStageAllButton_);
    barLayout->addWidget(stageButton_);
    barLayout->addWidget(unstageButton_);
    barLayout->addWidget(statusLabel_, 1);
    barLayout->addWidget(quickLookButton_);
    barLayout->addWidget(settingsButton_);
    layout->addWidget(bar);

    filterPanel_ = new QWidget(view_);
    auto* filterLayout = new QHBoxLayout(filterPanel_);
    filterLayout->setContentsMargins(6, 0, 6, 0);
    filterTextField_ = new FilterTextField(filterPanel_);
    filterLayout->addWidget(filterTextField_);
    filterPanel_->setFixedHeight(kFilterPanelHeight);
    // Starts hidden, in step with filterPanelOpen_, which showFilterPanel and hideFilterPanel
    // change together with the panel's visibility.
    filterPanel_->hide();
    layout->addWidget(filterPanel_);

    auto* split = new ThemedSplitView(Qt::Vertical, view_, defaults_);
    split->setAccessibleName(QStringLiteral("Unstaged and Staged Files"));
    splitView_ = split;
    // Each list under a heading that says which side of the index it shows.
    const auto addList = [this, split](const QString& heading, const QString& name) {
        auto* pane = new QWidget(split);
        auto* column = new QVBoxLayout(pane);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* title = new QLabel(heading, pane);
        title->setObjectName(name + QStringLiteral("Heading"));
        QFont font = title->font();
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
        title->setForegroundRole(QPalette::PlaceholderText);
        title->setContentsMargins(6, 3, 6, 3);
        column->addWidget(title);
        auto* list = new FileListView(pane, defaults_);
        list->setObjectName(name);
        list->outlineView()->setAccessibleName(heading);
        column->addWidget(list, 1);
        split->addWidget(pane);
        return list;
    };
    // Added first, so it is the upper pane and index 0 of the splitter; constrainSplitter relies
    // on there being exactly these two panes.
    unstagedFileListView_ =
        addList(QStringLiteral("Unstaged Changes"), QStringLiteral("unstagedFileListView"));
    stagedFileListView_ = addList(QStringLiteral("Staged Changes"), QStringLiteral("stagedFileListView"));
    layout->addWidget(split, 1);

    // Wiring, in the order the pieces depend on each other.
    updateFilter_ =
        DelayedAction<QString>::create(kFilterDelay, [this](const QString& filter) { applyFilter(filter); });
    // Comes after updateFilter_ is made, since filterTextDidChange uses it without a null check.
    filterTextField_->setDelegate(this);
    filterTextField_->setPlaceholderString(QStringLiteral("Filter"));
    view_->delegate = this;
    view_->onAltChanged = [this](bool held) { setOptionKeyPressed(held); };
    // Claims Escape only while the filter panel is open; otherwise the key goes on to the parents.
    view_->onEscape = [this] {
        if (!filterPanelOpen_)
            return false;
        filterTextField_->clear();
        return true;
    };
    QObject::connect(split, &QSplitter::splitterMoved, view_, [this] { constrainSplitter(); });

    for (FileListView* list : {unstagedFileListView_.data(), stagedFileListView_.data()}) {
        list->setDelegate(this);
        // Each list takes only the other list's rows.
        list->dataSource()->dragHooks.acceptedTypes = {list == unstagedFileListView_ ? stagedFilesType()
                                                                                     : unstagedFilesType()};
        // The handler is given a guarded pointer and checks it before use, as the list may be gone
        // by the time it runs.
        QPointer<FileListView> weakList(list);
        list->outlineView()->onContextMenu = [this, weakList](const QList<int>& /*rows*/,
                                                              const QPoint& position) {
            if (!weakList)
                return;
            // The menu is looked up at the moment of the click, so one that is set after the view
            // was loaded is used as well. Null is handled in showContextMenu.
            QMenu* menu = weakList == unstagedFileListView_ ? unstagedFileListViewContextMenu.data()
                                                            : stagedFileListViewContextMenu.data();
            showContextMenu(*weakList, menu, position);
        };
    }

    // view_ is the context object of these connections, so they end with the view and cannot call
    // a deleted controller.
    QObject::connect(stageButton_, &QPushButton::clicked, view_, [this] { stageButtonClicked(); });
    QObject::connect(unstageButton_, &QPushButton::clicked, view_, [this] { unstageButtonClicked(); });
    QObject::connect(toggleStageAllButton_, &QToolButton::clicked, view_,
                     [this] { toggleStageAllButtonClicked(); });
    QObject::connect(quickLookButton_, &QToolButton::clicked, view_,
                     [this] { showQuickLookButtonClicked(); });
    // The delegate brings the settings menu up to date just before each opening, so its check
    // marks need no upkeep in between.
    QObject::connect(settingsMenu_, &QMenu::aboutToShow, view_, [this] {
        if (delegate)
            delegate->layoutMenuNeedsUpdate(*settingsMenu_);
    });

    // Later changes of the layout setting come through this observer; the stored value is applied
    // by the direct call below, which needs both lists to exist.
    layoutObserver_ =
        defaults_->observe(Settings::fileListLayout, [this](const Notification&) { applyLayout(); });
    applyLayout();
    updateToggleStageAllButton();
    updateStageButtonTitles();
}

bool StageFileViewController::isEnabled() const {
    // The lists' own state, not the one a sheet over the tab lends them: buttons set while a sheet (an
    // error after a failed stage, say) blocks the tab would otherwise stay off after it has gone.
    const auto on = [](const FileListView* list) {
        // WA_ForceDisabled is set when a widget is switched off by its own setEnabled(false), not
        // when it is merely disabled along with a parent. A list that does not exist counts as
        // off.
        return list && !list->outlineView()->testAttribute(Qt::WA_ForceDisabled);
    };
    return on(unstagedFileListView_) && on(stagedFileListView_);
}

// The lists come first, because both update methods ask isEnabled(), which reads the state just
// set on them. Filter, settings and Quick Look stay usable while the lists are off.
void StageFileViewController::setEnabled(bool enabled) {
    view();
    unstagedFileListView_->outlineView()->setEnabled(enabled);
    stagedFileListView_->outlineView()->setEnabled(enabled);
    updateStageButtonTitles();
    updateToggleStageAllButton();
}

// The staged selection wins if there is one. With nothing selected in either list the result comes
// from the unstaged list's empty selection.
std::vector<FileListView::Component> StageFileViewController::selectedComponents() {
    view();
    if (!stagedFileListView_->selectedRows().isEmpty())
        return stagedFileListView_->components(stagedFileListView_->selectedRows());
    return unstagedFileListView_->components(unstagedFileListView_->selectedRows());
}

// Replaces the contents of both lists. Reloading can change the selection in each, and in between
// one list is new and the other still old, so the delegate's reports are held back and a single
// one is sent when both are done. That report goes out even if the selection is the same as
// before, since the files behind it may have changed.
void StageFileViewController::updateFileLists(const Files& unstaged, const Files& staged) {
    view();
    stopThrowingSelectionDidChangeEvents_ = true;
    unstagedFileListView_->reloadItems(unstaged, !unstaged.empty(), true);
    stagedFileListView_->reloadItems(staged, !staged.empty(), true);
    stopThrowingSelectionDidChangeEvents_ = false;
    if (delegate)
        delegate->fileSelectionDidChange();
    updateToggleStageAllButton();
    updateStageButtonTitles();
}

// Keeps the selection in one list at a time. Clearing the other list reports back into this
// method, and stopHandlingSelectionEvents_ ends that nested call at once. Selecting a staged row
// while an unstaged one is selected therefore clears the unstaged list and tells the delegate
// once, not twice.
void StageFileViewController::fileListViewSelectionDidChange(FileListView* list) {
    if (stopHandlingSelectionEvents_)
        return;
    stopHandlingSelectionEvents_ = true;
    FileListView* other = list == stagedFileListView_     ? unstagedFileListView_.data()
                          : list == unstagedFileListView_ ? stagedFileListView_.data()
                                                          : nullptr;
    if (other)
        other->outlineView()->selectionModel()->clearSelection();
    // Lifted before the delegate is told, so that a selection the delegate makes in answer is
    // handled like any other.
    stopHandlingSelectionEvents_ = false;
    if (!stopThrowingSelectionDidChangeEvents_ && delegate)
        delegate->fileSelectionDidChange();
    updateStageButtonTitles();
}

// The same flag is read by the click handlers, so a button does what its title says at that
// moment. Repeated reports of the same state do no harm.
void StageFileViewController::setOptionKeyPressed(bool pressed) {
    optionKeyPressed_ = pressed;
    updateStageButtonTitles();
}

// With Alt held a button needs files in its list, without it selected rows. With three unstaged
// files and none selected, "Stage" is off, and holding Alt turns it into an enabled "Stage All".
// The null check is for calls before the view is loaded.
void StageFileViewController::updateStageButtonTitles() {
    if (!stageButton_ || !unstageButton_)
        return;
    const bool enabled = isEnabled();
    if (optionKeyPressed_) {
        stageButton_->setText(QStringLiteral("Stage All"));
        stageButton_->setEnabled(enabled && !unstagedFileListView_->dataSource()->changedFiles().empty());
        unstageButton_->setText(QStringLiteral("Unstage All"));
        unstageButton_->setEnabled(enabled && !stagedFileListView_->dataSource()->changedFiles().empty());
        return;
    }
    stageButton_->setText(QStringLiteral("Stage"));
    stageButton_->setEnabled(enabled && !unstagedFileListView_->selectedRows().isEmpty());
    unstageButton_->setText(QStringLiteral("Unstage"));
    unstageButton_->setEnabled(enabled && !stagedFileListView_->selectedRows().isEmpty());
}

// Unstaged files decide the direction: 2 unstaged and 5 staged show "Stage All", 0 and 5 show
// "Unstage All". This has to agree with the choice that toggleStageAll makes when the button is
// clicked. With both lists empty the button is only switched off and keeps its last picture and
// name.
void StageFileViewController::updateToggleStageAllButton() {
    if (!toggleStageAllButton_)
        return;
    const bool hasUnstaged = !unstagedFileListView_->dataSource()->changedFiles().empty();
    const bool hasStaged = !stagedFileListView_->dataSource()->changedFiles().empty();
    if (!hasUnstaged && !hasStaged) {
        toggleStageAllButton_->setEnabled(false);
        return;
    }
    const Theme& theme = Theme::shared();
    toggleStageAllImage_ = hasUnstaged ? theme.resourceStageAll : theme.resourceUnstageAll;
    toggleStageAllButton_->setEnabled(isEnabled());
    toggleStageAllButton_->setIcon(NamedImage::image(toggleStageAllImage_));
    const QString action = hasUnstaged ? QStringLiteral("Stage All") : QStringLiteral("Unstage All");
    toggleStageAllButton_->setToolTip(action);
    // Named outright, not through its tooltip: a change of name reaches assistive technologies only so.
    toggleStageAllButton_->setAccessibleName(action);
    toggleStageAllButton_->setProperty("imageName", toggleStageAllImage_);
}

// Picks the list that has a selection, else the first that has files, the unstaged one before the
// staged one each time. With both lists empty nothing happens.
void StageFileViewController::focusFileList() {
    view();
    // Without a visible window the keyboard focus is left alone, but a first file is still
    // selected, so there is something to show once the window appears.
    const bool hasWindow = view_->window() && view_->window()->isVisible();
    const auto focus = [&](FileListView* list) {
        if (hasWindow)
            list->outlineView()->setFocus(Qt::OtherFocusReason);
        if (list->selectedRows().isEmpty())
            list->selectFirstFile();
    };
    if (!unstagedFileListView_->selectedRows().isEmpty())
        focus(unstagedFileListView_);
    else if (!stagedFileListView_->selectedRows().isEmpty())
        focus(stagedFileListView_);
    else if (!unstagedFileListView_->dataSource()->changedFiles().empty())
        focus(unstagedFileListView_);
    else if (!stagedFileListView_->dataSource()->changedFiles().empty())
        focus(stagedFileListView_);
}

// Moves within the list that holds the selection; with none at all the unstaged list is asked.
void StageFileViewController::selectNextFile() {
    view();
    FileListView* list = stagedFileListView_->selectedRows().isEmpty() ? unstagedFileListView_.data()
                                                                       : stagedFileListView_.data();
    list->selectNextFile();
}

void StageFileViewController::selectPreviousFile() {
    view();
    FileListView* list = stagedFileListView_->selectedRows().isEmpty() ? unstagedFileListView_.data()
                                                                       : stagedFileListView_.data();
    const int selected = list->selectedRow();
    // A negative row means that nothing is selected, so there is nothing to go back from.
    if (selected < 0)
        return;
    // Folder rows are skipped, looking at most ten rows up. From row 14 it tries 13 down to 4,
    // from row 3 it tries 2, 1 and 0. If these are all folders the selection stays where it is.
    for (int row = selected - 1; row >= 0 && row >= selected - 10; --row) {
        const FileListViewItem* item = list->itemAtRow(row);
        if (item && !item->isFolder()) {
            list->selectRows({row});
            return;
        }
    }
}

// The hint about hidden untracked files takes precedence when both settings are on; with neither
// the label is emptied but keeps its room in the bar.
void StageFileViewController::updateStatusLabel(bool hideUntrackedFiles, bool showIgnoredFiles) {
    view();
    if (hideUntrackedFiles)
        statusLabel_->setText(QStringLiteral("untracked files hidden"));
    else if (showIgnoredFiles)
        statusLabel_->setText(QStringLiteral("ignored files included"));
    else
        statusLabel_->setText(QString());
}

// On an open panel this only moves the focus back to the filter field, so Find can be pressed
// again from a list.
void StageFileViewController::showFilterPanel() {
    view();
    if (!filterPanelOpen_) {
        filterPanelOpen_ = true;
        filterPanel_->show();
    }
    filterTextField_->textField()->setFocus(Qt::OtherFocusReason);
}

// The focus goes to the unstaged list, because a hidden field cannot hold it. When the panel is
// already closed the method returns early and so does not take the focus from where the user is
// working.
void StageFileViewController::hideFilterPanel() {
    view();
    if (!filterPanelOpen_)
        return;
    filterPanelOpen_ = false;
    filterPanel_->hide();
    if (view_->window() && view_->window()->isVisible())
        unstagedFileListView_->outlineView()->setFocus(Qt::OtherFocusReason);
}

// An open panel is not hidden from here: the field is cleared, and hiding is left to
// filterDidCancel.
void StageFileViewController::toggleFilterPanel() {
    view();
    if (!filterPanelOpen_)
        showFilterPanel();
    else
        filterTextField_->clear();
}

// Does not filter at once: the text goes to the delayed action made in loadView, which calls
// applyFilter after kFilterDelay.
void StageFileViewController::filterTextDidChange(FilterTextField* field) {
    updateFilter_->schedule(field->textField()->text());
}

void StageFileViewController::filterDidCancel() {
    hideFilterPanel();
}

// The files stay the same; each list is given its own files again so that the new filter string
// decides which of them are shown.
void StageFileViewController::applyFilter(const QString& filter) {
    for (FileListView* list : {unstagedFileListView_.data(), stagedFileListView_.data()}) {
        if (!list)
            continue;
        list->setFilterString(filter);
        list->reloadItems(list->dataSource()->changedFiles(), true, true);
    }
}

// Reads the stored mode once and gives it to both lists, so they cannot differ. The rows depend on
// the mode, hence the reload with the same files.
void StageFileViewController::applyLayout() {
    view();
    const auto mode = ChangedFileOutlineView::storedLayoutMode(*defaults_);
    for (FileListView* list : {unstagedFileListView_.data(), stagedFileListView_.data()}) {
        list->outlineView()->setLayoutMode(mode);
        list->reloadItems(list->dataSource()->changedFiles(), true, false);
    }
}

// Keeps the columns of the two lists alike. The flag drops the report the other list may send
// while it adjusts, which would otherwise bounce between the two.
void StageFileViewController::fileListViewColumnDidResize(FileListView* list) {
    if (stopHandlingColumnSizeChangedEvents_)
        return;
    stopHandlingColumnSizeChangedEvents_ = true;
    FileListView* other =
        list == stagedFileListView_ ? unstagedFileListView_.data() : stagedFileListView_.data();
    if (other)
        other->updateColumnAutosave();
    stopHandlingColumnSizeChangedEvents_ = false;
}

// Gives the height of the upper list for a proposed divider position. With a height of 405 and a
// divider of 5 the middle is 200, and a proposal within kSnapDistance of it becomes exactly 200.
// Other positions leave each list at least kMinimumListHeight; the limit for the lower list is
// applied last and wins when the pane is too low for both.
int StageFileViewController::constrainSplitPosition(int height, int dividerThickness, int proposed) {
    const int middle = (height - dividerThickness) / 2;
    if (std::abs(proposed - middle) <= kSnapDistance)
        return middle;
    return std::min(height - dividerThickness - kMinimumListHeight, std::max(kMinimumListHeight, proposed));
}

// Corrects the divider after the splitter has moved it. For sizes of 190 and 210 with a divider of
// 5 the height is 405; if 10 is within the snap distance, the sizes become 200 and 200. The flag
// drops a call that comes in while setSizes runs.
void StageFileViewController::constrainSplitter() {
    if (constrainingSplitter_ || !splitView_ || splitView_->count() != 2)
        return;
    const QList<int> sizes = splitView_->sizes();
    const int divider = splitView_->handleWidth();
    const int height = sizes[0] + sizes[1] + divider;
    const int position = constrainSplitPosition(height, divider, sizes[0]);
    // Nothing to correct, so the splitter is not laid out again for each step of a drag.
    if (position == sizes[0])
        return;
    constrainingSplitter_ = true;
    splitView_->setSizes({position, height - divider - position});
    constrainingSplitter_ = false;
}

// --- buttons ---

void StageFileViewController::stageButtonClicked() {
    // Clicks are ignored while updateFileLists replaces the contents, when the selection may
    // belong to neither the old nor the new files.
    if (stopThrowingSelectionDidChangeEvents_ || !fileRequests)
        return;
    fileRequests->stageFiles(optionKeyPressed_ ? unstagedFileListView_->dataSource()->changedFiles()
                                               : unstagedFileListView_->selectedFiles());
}

void StageFileViewController::unstageButtonClicked() {
    if (stopThrowingSelectionDidChangeEvents_ || !fileRequests)
        return;
    // As for staging: with Alt the list's files, otherwise the selected ones, in step with
    // updateStageButtonTitles.
    fileRequests->unstageFiles(optionKeyPressed_ ? stagedFileListView_->dataSource()->changedFiles()
                                                 : stagedFileListView_->selectedFiles());
}

void StageFileViewController::stageFileButtonClicked() {
    if (stopThrowingSelectionDidChangeEvents_ || !fileRequests)
        return;
    // With Alt this asks for stageAll(false), which covers what the unstaged list shows; passing
    // true would take in every change of the working tree, hidden untracked files included.
    if (optionKeyPressed_)
        fileRequests->stageAll(false);
    else
        fileRequests->stageFiles(unstagedFileListView_->selectedFiles());
}

void StageFileViewController::toggleButtonClicked() {
    if (fileRequests)
        fileRequests->toggleStageOfSelection();
}

void StageFileViewController::toggleStageAllButtonClicked() {
    if (fileRequests)
        fileRequests->toggleStageAll();
}

void StageFileViewController::resetButtonClicked() {
    // No question is asked here; that belongs to discardSelectedFiles, so the button and the keys
    // share one confirmation.
    if (fileRequests)
        fileRequests->discardSelectedFiles();
}

void StageFileViewController::showQuickLookButtonClicked() {
    if (delegate)
        delegate->showQuickLook();
}

// --- keys ---

bool StageFileViewController::handleKeyEquivalent(const QKeyEvent& event, QWidget* receiver) {
    // A key that is recognised gives true even when fileRequests is null, so it never falls
    // through to another meaning. eventFilter calls this for shortcut checks and for presses, with
    // the widget the key was meant for as receiver.
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool option = modifiers.testFlag(Qt::AltModifier);
    // Keys without Ctrl belong to the text fields; only the lists take them as commands.
    const bool inList = isInside(receiver, unstagedFileListView_) || isInside(receiver, stagedFileListView_);
    const int key = event.key();
    // The tab's Find, while the local changes show, narrows the lists.
    if (event.matches(QKeySequence::Find)) {
        showFilterPanel();
        return true;
    }
    // Ctrl+Shift+Alt+S toggles everything. The next test demands that Shift is up, so the two
    // cannot both match: Ctrl+Alt+S still toggles the selection, and Ctrl+Shift+S matches neither
    // and is passed on.
    if (key == Qt::Key_S && command && shift && option) {
        if (fileRequests)
            fileRequests->toggleStageAll();
        return true;
    }
    if (key == Qt::Key_S && command && !shift) {
        if (fileRequests)
            fileRequests->toggleStageOfSelection();
        return true;
    }
    // Return needs a list as receiver, so in the filter field it keeps its usual meaning.
    // Key_Enter is the one on the number pad.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !command && inList) {
        if (fileRequests)
            fileRequests->toggleStageOfSelection();
        return true;
    }
    // Works with the focus anywhere in the pane, the filter field included, since Ctrl and Shift
    // together do not type text.
    if ((key == Qt::Key_D || event.text() == QStringLiteral("d")) && command && shift) {
        if (fileRequests)
            fileRequests->discardSelectedFiles();
        return true;
    }
    // Only from a list: in the filter field these keys have to delete characters, not discard
    // files. Modifiers are not looked at.
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && inList) {
        if (fileRequests)
            fileRequests->discardSelectedFiles();
        return true;
    }
    return false;
}

// --- list reports ---

void StageFileViewController::fileListViewCopy(FileListView* list, bool optionKeyPressed) {
    // The Alt state becomes the fullPaths argument: with Alt the full paths are copied.
    if (fileRequests)
        fileRequests->copyPaths(list->components(list->selectedRows()), optionKeyPressed);
}

// A double click moves files to the other side of the index: staged ones are unstaged, unstaged
// ones staged. Rows that yield no files make no request.
void StageFileViewController::fileListViewDidDoubleClickRow(FileListView* list, int row) {
    const Files files = list->files(list->items(list->selectedItemIndexes(row)));
    if (files.empty() || !fileRequests)
        return;
    if (list == stagedFileListView_)
        fileRequests->unstageFiles(files);
    else if (list == unstagedFileListView_)
        fileRequests->stageFiles(files);
}

// One external diff at a time: of several selected rows only the first is opened.
void StageFileViewController::fileListViewOpenExternalDiff(FileListView* list) {
    const auto components = list->components(list->selectedRows());
    if (!components.empty() && fileRequests)
        fileRequests->openExternalDiff(components.front());
}

void StageFileViewController::fileListViewOpenFile(FileListView* list) {
    if (fileRequests)
        fileRequests->openWithDefaultApplications(list->components(list->selectedRows()));
}

void StageFileViewController::fileListViewCommandUpArrow(FileListView* /*list*/) {
    if (delegate)
        delegate->selectPreviousChange();
}

void StageFileViewController::fileListViewCommandDownArrow(FileListView* /*list*/) {
    if (delegate)
        delegate->selectNextChange();
}

// The menu is emptied and filled by the delegate at each opening, so it fits the current
// selection; if the delegate adds nothing, no empty menu appears. popup() returns at once, without
// waiting for a choice.
void StageFileViewController::showContextMenu(FileListView& list, QMenu* menu, const QPoint& globalPosition) {
    if (!menu || !delegate)
        return;
    menu->clear();
    delegate->contextMenuNeedsUpdate(*menu, list);
    if (!menu->isEmpty())
        menu->popup(globalPosition);
}

// --- drag and drop ---

std::optional<QString> StageFileViewController::absolutePath(const FileListViewItem& item,
                                                             const FileListView& list) const {
    if (!delegate)
        return std::nullopt;
    // There may be no working tree, and then there is no path; callers leave such items out.
    const std::optional<QString> top = delegate->workingTreePath();
    if (!top)
        return std::nullopt;
    // A folder row stands for a directory and has only its own path, while a file row takes the
    // path of its changed file. "src/main.cpp" under "/work/repo" becomes
    // "/work/repo/src/main.cpp".
    const QString relative = item.isFolder() ? item.path() : list.dataSource()->file(item)->path();
    return *top + QLatin1Char('/') + relative;
}

// Puts two things into the drag: the row numbers, for a drop on the other list, and a promise of
// file copies, for other programs. False refuses the drag, which happens only for a list that is
// neither of the two.
bool StageFileViewController::fileListViewWriteRows(FileListView* list, const QList<int>& rows,
                                                    PromisedFilesMimeData& data) {
    if (list != unstagedFileListView_ && list != stagedFileListView_)
        return false;
    QStringList numbers;
    for (int row : rows)
        numbers.push_back(QString::number(row));
    // Rows 0, 2 and 5 are written as "0 2 5", which fileListViewAcceptDrop splits again. The type
    // names the list they come from, and that is how a list tells the other's rows from its own.
    data.setData(list == unstagedFileListView_ ? unstagedFilesType() : stagedFilesType(),
                 numbers.join(QLatin1Char(' ')).toUtf8());
    QStringList sources;
    for (const FileListViewItem* item : list->items(rows)) {
        if (const std::optional<QString> path = absolutePath(*item, *list))
            sources.push_back(*path);
    }
    // Without paths there is nothing to promise to other programs, but the rows can still be
    // dropped on the other list, so the drag goes on.
    if (sources.isEmpty())
        return true;
    // Other programs get copies, made when a drop target asks for them.
    QPointer<FileListView> weakList(list);
    // Runs when a drop target asks, which may be after this controller has gone. The paths are
    // held by value, and weakList guards this as well: the destructor deletes the view and the
    // lists with it, so a live list means a live controller.
    data.setFilePromise([this, weakList, sources]() -> QStringList {
        const std::optional<QString> folder = PromisedFilesMimeData::makeDragFolder();
        if (!folder) {
            if (weakList)
                reportCopyFailures(
                    {QStringLiteral("The temporary folder for dragged files cannot be made.")});
            return {};
        }
        const PromisedFilesMimeData::CopyResult result = PromisedFilesMimeData::copyItems(sources, *folder);
        if (weakList)
            reportCopyFailures(result.failures);
        QStringList copied;
        for (qsizetype i = 0; i < result.destinations.size(); ++i) {
            // Some copies can have failed, so only files that are really there are handed to the
            // drop target.
            if (QFileInfo::exists(result.destinations[i]))
                copied.push_back(result.destinations[i]);
        }
        return copied;
    });
    return true;
}

// Here the destination is already known, so the copies are made at once, without a temporary
// folder, and failures are reported before the destinations are returned.
QStringList StageFileViewController::fileListViewNamesOfPromisedFilesDroppedAt(
    FileListView* list, const QString& destination, const std::vector<const FileListViewItem*>& items) {
    QStringList sources;
    for (const FileListViewItem* item : items) {
        if (const std::optional<QString> path = absolutePath(*item, *list))
            sources.push_back(*path);
    }
    const PromisedFilesMimeData::CopyResult result = PromisedFilesMimeData::copyItems(sources, destination);
    reportCopyFailures(result.failures);
    return result.destinations;
}

// Logs each failure on its own but shows them joined in one message, so a drag of many files does
// not bring up an error for each. An empty list does nothing, which lets callers pass their result
// without checking.
void StageFileViewController::reportCopyFailures(const QStringList& failures) {
    if (failures.isEmpty())
        return;
    for (const QString& failure : failures)
        TARN_LOG_ERROR("Dragged file not copied: {}", failure);
    if (delegate)
        delegate->presentError(ResultError::generic(failures.join(QLatin1Char('\n'))));
}

Qt::DropAction StageFileViewController::fileListViewValidateDrop(FileListView* /*list*/,
                                                                 const QMimeData& /*data*/,
                                                                 const FileListViewItem* /*proposedItem*/,
                                                                 int proposedChildIndex) {
    // An index of -1 is a drop on the list or a row as a whole. Positions between rows are
    // refused, since a drop cannot choose where a file is placed in the list.
    return proposedChildIndex == -1 ? Qt::MoveAction : Qt::IgnoreAction;
}

// The rows belong to the list opposite the target, so they are looked up there. Dropping on the
// unstaged list unstages, dropping on the staged list stages. False means that nothing was
// requested.
bool StageFileViewController::fileListViewAcceptDrop(FileListView* list, const QMimeData& data,
                                                     const FileListViewItem* /*item*/, int /*childIndex*/) {
    FileListView* source = nullptr;
    QString type;
    if (list == unstagedFileListView_) {
        source = stagedFileListView_;
        type = stagedFilesType();
    } else if (list == stagedFileListView_) {
        source = unstagedFileListView_;
        type = unstagedFilesType();
    }
    if (!source || !data.hasFormat(type))
        return false;
    const QStringList pieces = QString::fromUtf8(data.data(type)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<int> rows;
    for (const QString& piece : pieces) {
        bool ok = false;
        const int row = piece.toInt(&ok);
        // Pieces that are no number, or lie outside the source list, are skipped, so they never
        // reach items(). With 5 rows in the source, "0 2 9" gives rows 0 and 2.
        if (ok && row >= 0 && row < source->numberOfRows())
            rows.push_back(row);
    }
    const Files files = source->files(source->items(rows));
    // A drop made up only of unmerged files is refused. If at least one other file is among them
    // the whole set is passed on, the unmerged ones included.
    const bool allUnmerged = std::all_of(files.begin(), files.end(), [](const auto& file) {
        return file->changeType() == ChangedFile::ChangeType::unmerged;
    });
    if (files.empty() || allUnmerged)
        return false;
    if (fileRequests) {
        if (list == unstagedFileListView_)
            fileRequests->unstageFiles(files);
        else
            fileRequests->stageFiles(files);
    }
    return true;
}
