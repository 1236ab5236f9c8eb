/*
 * Builds the palette panel over the tab's window and drives it from the first keystroke to the
 * command that runs. Typing schedules refreshCommandList, which picks a provider for the argument
 * the field asks for, updates it and copies its items into the list one to one, so a list row
 * number is also an index into items(). Return or a click leads to chooseItem, which opens a
 * repository, hands a command to the field or completes an argument. close sets closing_ before
 * anything else, and refreshing, choosing and event filtering check it, because the object lives
 * on until its deferred deletion.
 */
#include "Controllers/QuickLaunch/QuickLaunchWindowController.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include "Controllers/QuickLaunch/CommandProviders/DefaultCommandProvider.h"
#include "Controllers/QuickLaunch/CommandProviders/GitFlowBranchProvider.h"
#include "Controllers/QuickLaunch/CommandProviders/ReferenceCommandProvider.h"
#include "Controllers/QuickLaunch/CommandProviders/RepositoryFileCommandProvider.h"
#include "Controllers/QuickLaunch/CommandProviders/WorkspaceCommandProvider.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/Shared/WindowHost.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Platform/Log.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "UI/NotificationNames.h"
#include "Utils/DelayedAction.h"
#include "Utils/FuzzyMatch.h"

namespace {

// Holds true for a header row and false for the others. reloadTable writes it and the row delegate
// reads it, for the height as well as for the drawing.
constexpr int kItemRole = Qt::UserRole + 1;
constexpr int kPanelWidth = 620;
constexpr int kPanelHeight = 380;

// font scaled by factor where it is sized in points (a font sized in pixels stays as it is).
QFont scaled(QFont font, double factor) {
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

// A row: the title and the second text, their matched characters in bold; a header row in small grey
// capitals of its own.
class QuickLaunchRowDelegate : public QStyledItemDelegate {
public:
    QuickLaunchRowDelegate(CommandTextField* field, QObject* parent)
        : QStyledItemDelegate(parent)
        , field_(field) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool header = index.data(kItemRole).toBool();
        // Header rows are lower than the others, which is why showWindow turns uniform item sizes
        // off; with them on, the view could apply one row's height to the rest.
        return QSize(option.rect.width(), header ? 17 : 25);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool header = index.data(kItemRole).toBool();
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString title = index.data(Qt::DisplayRole).toString();
        if (header) {
            painter->save();
            QFont font = scaled(opt.font, 0.85);
            font.setBold(true);
            painter->setFont(font);
            painter->setPen(opt.palette.color(QPalette::Disabled, QPalette::Text));
            painter->drawText(opt.rect.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
            painter->restore();
            return;
        }
        if (opt.state & QStyle::State_Selected)
            painter->fillRect(opt.rect, opt.palette.highlight());
        // The query is read from the field at paint time, not from the last refresh, so a repaint
        // between a keystroke and the delayed refresh already highlights by the new text.
        const QString query = field_ ? field_->queryTextField()->text().trimmed() : QString();
        int x = opt.rect.left() + 6;
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull())
            icon.paint(painter, QRect(x, opt.rect.top() + (opt.rect.height() - 16) / 2, 16, 16));
        // The text moves right by the same 22 pixels whether or not an icon was drawn, so titles
        // line up: 6 pixels of margin, 16 of icon and 6 of gap.
        x += 22;
        const QColor text =
            opt.palette.color(QPalette::Active, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text);
        x = drawHighlighted(painter, title, query, opt.font, text, x, opt.rect);
        // reloadTable stores the second text under the tooltip role, so the view also offers it as
        // the row's tooltip, which helps where the row is too narrow to show it all.
        const QString secondary = index.data(Qt::ToolTipRole).toString();
        if (!secondary.isEmpty()) {
            QColor grey = text;
            grey.setAlphaF(0.6f);
            drawHighlighted(painter, secondary, query, scaled(opt.font, 0.9), grey, x + 10, opt.rect);
        }
    }

private:
    // Draws text from x on, the characters that match query in bold; returns where it ended.
    static int drawHighlighted(QPainter* painter, const QString& text, const QString& query,
                               const QFont& font, const QColor& color, int x, const QRect& rect) {
        // The indexes count UTF-16 units of text, so the loop below has to advance in the same
        // units for the bold characters to fall in the right place.
        const QList<qsizetype> bold = fuzzyHighlightIndexes(query, text);
        painter->save();
        painter->setPen(color);
        QFont heavy = font;
        heavy.setBold(true);
        for (qsizetype index = 0; index < text.size() && x < rect.right(); ++index) {
            // A surrogate pair is measured and drawn as one piece, since half of it is not a
            // character. It is bold when the index of its first half is among the matches, and the
            // extra step at the end of the loop skips the second half.
            qsizetype length = text[index].isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
            const QString piece = text.mid(index, length);
            const QFont& used = bold.contains(index) ? heavy : font;
            painter->setFont(used);
            painter->drawText(QRect(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignVCenter, piece);
            // The pen moves by the width of the piece in the font it was drawn with. Measuring a
            // bold piece with the regular font would make the following text overlap it.
            x += QFontMetrics(used).horizontalAdvance(piece);
            index += length - 1;
        }
        painter->restore();
        return x;
    }

    // Guarded, because field and delegate are destroyed separately; once the field is gone, rows
    // are painted without highlights.
    QPointer<CommandTextField> field_;
};

// True for the container itself as well as for anything nested in it. A null widget is inside
// nothing.
bool isInside(const QWidget* widget, const QWidget* container) {
    for (const QWidget* at = widget; at; at = at->parentWidget())
        if (at == container)
            return true;
    return false;
}

} // namespace

// Starts with an empty provider so that commandProvider_ is never null; the first refresh without
// an argument replaces it. No widget is made until showWindow.
QuickLaunchWindowController::QuickLaunchWindowController(RepositoryTabHost* tab, bool showCheckout,
                                                         QuickLaunchHooks hooks)
    : tab_(tab)
    , hooks_(std::move(hooks))
    , showCheckout_(showCheckout)
    , commandProvider_(std::make_unique<DummyCommandProvider>()) {
    if (TabContext* controller = tab ? tab->tabContext() : nullptr)
        repositoryController_ = controller->weakHandle();
}

QuickLaunchWindowController::~QuickLaunchWindowController() {
    qApp->removeEventFilter(this);
    // The panel is a child of the host window, so it may already have been destroyed with that
    // window or by the deletion that close posts. The guarded pointer is then null and the delete
    // does nothing.
    delete panel_.data();
}

void QuickLaunchWindowController::showWindow() {
    // A second call while the panel exists changes nothing, so the filters and connections below
    // are not installed twice.
    if (panel_)
        return;
    QWidget* host = tab_ && tab_->sheetHostWidget() ? tab_->sheetHostWidget()->window() : nullptr;
    host_ = host;
    auto* panel = new QFrame(host);
    panel->setObjectName(QStringLiteral("QuickLaunchPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    panel->setGraphicsEffect(shadow);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    commandTextField_ = new CommandTextField(panel);
    commandTextField_->setCommandTextFieldDelegate(this);
    commandTextField_->queryTextField()->setFont(scaled(commandTextField_->queryTextField()->font(), 1.5));
    layout->addWidget(commandTextField_);
    tableView_ = new QListWidget(panel);
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setUniformItemSizes(false);
    tableView_->setItemDelegate(new QuickLaunchRowDelegate(commandTextField_, tableView_));
    // The list never takes the focus, so a click on a row leaves the cursor in the query field,
    // where the key handling of eventFilter expects it.
    tableView_->setFocusPolicy(Qt::NoFocus);
    connect(tableView_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        chooseItem(tableView_->row(item), QApplication::keyboardModifiers() & Qt::ControlModifier);
    });
    layout->addWidget(tableView_, 1);
    panel_ = panel;

    // The delayed action may outlive the controller, so it holds a guarded pointer and checks it
    // when it fires.
    QPointer<QuickLaunchWindowController> self(this);
    refreshCommandListAction_ = DelayedAction<>::create(0.1, [self](const std::monostate&) {
        if (self)
            self->refreshCommandList();
    });
    commandTextField_->queryTextField()->installEventFilter(this);
    if (host)
        host->installEventFilter(this);
    // Installed on the application to see mouse presses in every widget, not just in the host.
    // Both close and the destructor remove it.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus moving elsewhere is the panel losing its key status: it closes.
        if (now && panel_ && !isInside(now, panel_))
            close();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Tarn as a whole losing the focus (another application's window clicked, the desktop
        // switched) reports no focus widget above: the palette closes then too.
        if (state != Qt::ApplicationActive && panel_)
            close();
    });
    placePanel();
    panel->show();
    panel->raise();
    // The rescan reports back through the event loop, so its result cannot arrive before the
    // refresh on the next line has filled the list.
    rescanRepositoriesIfNeeded();
    refreshCommandList();
    commandTextField_->queryTextField()->setFocus(Qt::PopupFocusReason);
}

void QuickLaunchWindowController::placePanel() {
    if (!panel_)
        return;
    const QWidget* host = panel_->parentWidget();
    const QSize area = host ? host->size() : QSize(kPanelWidth, kPanelHeight);
    // In a 1000 by 700 window the panel is 620 by 380 at left 190 and top 350 + 126 - 380 = 96. In
    // one of 300 by 200 it shrinks to 260 by 180, and the computed top of 100 + 60 - 180 = -20 is
    // raised to 0.
    const int width = std::min(kPanelWidth, std::max(200, area.width() - 40));
    const int height = std::min(kPanelHeight, std::max(120, area.height() - 20));
    // Centred across; its lower edge a third of its height below the window's middle.
    const int left = (area.width() - width) / 2;
    const int top = std::max(0, area.height() / 2 + height / 3 - height);
    panel_->setGeometry(left, top, width, height);
}

bool QuickLaunchWindowController::isVisible() const {
    return panel_ && panel_->isVisible() && !closing_;
}

void QuickLaunchWindowController::close() {
    if (closing_)
        return;
    // Set first, because the steps below can lead back here: hiding the panel moves the focus, and
    // the focusChanged connection calls close again.
    closing_ = true;
    if (refreshCommandListAction_)
        refreshCommandListAction_->cancel();
    qApp->removeEventFilter(this);
    if (host_)
        host_->removeEventFilter(this);
    if (panel_) {
        panel_->hide();
        // Deletion is deferred for the panel and, at the end, for the controller, since close is
        // often called from an event or signal handler of one of the panel's own widgets.
        panel_->deleteLater();
    }
    // Runs while the controller still exists but already counts as closed, so isVisible returns
    // false inside the callback.
    if (onClosed)
        onClosed();
    deleteLater();
}

// Sees the events of the whole application besides those of the query field and the host.
// Returning true ends the delivery of an event, which is done only for Return, Enter and Escape
// typed in the query field.
bool QuickLaunchWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (closing_)
        return false;
    if (commandTextField_ && watched == commandTextField_->queryTextField() &&
        event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A refresh that the last keystrokes scheduled is dropped: the selected row is chosen.
            refreshCommandListAction_->cancel();
            // With no row selected the text can still be a settings command, which usually matches
            // nothing in the list.
            if (const int row = selectedRow(); row >= 0)
                chooseItem(row, key->modifiers() & Qt::ControlModifier);
            else
                chooseSettingsCommand();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        return false;
    }
    if (watched == host_ && event->type() == QEvent::Resize) {
        placePanel();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && panel_) {
        // A click anywhere outside the palette dismisses it.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && !isInside(widget, panel_))
            close();
    }
    return false;
}

// The index of the selected row, or -1 when there is no table or no selection. The callers count
// on -1: adding 1 to it gives the first row.
int QuickLaunchWindowController::selectedRow() const {
    if (!tableView_)
        return -1;
    const QList<QListWidgetItem*> selected = tableView_->selectedItems();
    return selected.isEmpty() ? -1 : tableView_->row(selected.front());
}

void QuickLaunchWindowController::commandTextDidChange() {
    if (refreshCommandListAction_)
        refreshCommandListAction_->schedule();
}

bool QuickLaunchWindowController::needsNewProvider(
    const std::optional<CommandDescriptor::Argument>& argument) const {
    // Without an argument the class is tested instead of the type, because DummyCommandProvider
    // also reports default_ by default and would pass for the command list. That is how the
    // initial empty provider gets replaced.
    if (!argument)
        return !dynamic_cast<const DefaultCommandProvider*>(commandProvider_.get());
    return argument->type != commandProvider_->type();
}

// Returns null when the data that the argument needs is not there, and refreshCommandList then
// keeps the provider it has.
std::unique_ptr<CommandProvider>
QuickLaunchWindowController::makeCommandProvider(const std::optional<CommandDescriptor::Argument>& argument) {
    using Type = CommandDescriptor::ArgumentType;
    const std::shared_ptr<TabContext> controller = repositoryController_.lock();
    if (!argument || argument->type == Type::default_) {
        const RepositoryData* data = controller ? controller->repositoryData().get() : nullptr;
        // Without any argument a missing repository is no obstacle: the provider is made with
        // empty command lists and still offers the repositories. Only an explicit default_
        // argument requires repository data.
        if (argument && !data)
            return nullptr;
        QList<CommandDescriptor> builtIn;
        QList<CommandDescriptor> custom;
        if (data && hooks_.builtInCommands)
            builtIn = hooks_.builtInCommands(data, tab_.get());
        if (data && hooks_.customCommands)
            custom = hooks_.customCommands(*data);
        return std::make_unique<DefaultCommandProvider>(std::move(builtIn), std::move(custom));
    }
    if (!controller || !controller->repositoryData() || !controller->gitModule())
        return nullptr;
    const RepositoryData& data = *controller->repositoryData();
    const auto& references = data.references();
    switch (argument->type) {
    case Type::repositoryFile:
        return std::make_unique<RepositoryFileCommandProvider>(controller->gitModule());
    case Type::reference:
    case Type::tag:
    case Type::branch:
    case Type::localBranch:
    case Type::remoteBranch:
        if (!references)
            return nullptr;
        return std::make_unique<ReferenceCommandProvider>(references->items(), references->pinnedReferences(),
                                                          *argument);
    case Type::workspace:
        return std::make_unique<WorkspaceCommandProvider>(tab_ && tab_->windowManager()
                                                              ? tab_->windowManager()->namedWorkspaces()
                                                              : std::vector<Workspace>());
    case Type::gitflowFeature:
    case Type::gitflowHotfix:
    case Type::gitflowRelease:
        // The empty provider reports default_, not the git-flow type asked for, so
        // needsNewProvider stays true and each refresh tries again. Once settings and references
        // are there, the branches appear.
        if (!data.gitFlowSettings() || !references)
            return std::make_unique<DummyCommandProvider>(Type::default_);
        return std::make_unique<GitFlowBranchProvider>(references->items(), *data.gitFlowSettings(),
                                                       argument->type);
    default:
        return nullptr;
    }
}

void QuickLaunchWindowController::refreshCommandList() {
    if (!commandTextField_ || closing_)
        return;
    // A rebuild now supersedes one that the last keystrokes scheduled: that one would come later and
    // move the selection back to the first row.
    if (refreshCommandListAction_)
        refreshCommandListAction_->cancel();
    const std::optional<CommandDescriptor::Argument> argument = commandTextField_->currentArgument();
    if (needsNewProvider(argument)) {
        // A provider that cannot be made (no repository data yet) keeps the previous list.
        if (std::unique_ptr<CommandProvider> provider = makeCommandProvider(argument))
            commandProvider_ = std::move(provider);
    }
    // Spaces and tabs around the query go; line breaks stay.
    QString query = commandTextField_->queryTextField()->text();
    while (!query.isEmpty() && (query.front() == u' ' || query.front() == u'\t'))
        query.remove(0, 1);
    while (!query.isEmpty() && (query.back() == u' ' || query.back() == u'\t'))
        query.chop(1);
    commandProvider_->update(query);
    reloadTable();
    if (showCheckout_) {
        // Cleared before the search, so the shortcut is tried in the first refresh only, whether
        // or not the command is in the list.
        showCheckout_ = false;
        const QList<CommandProviderItem>& items = commandProvider_->items();
        for (int row = 0; row < items.size(); ++row) {
            if (items[row].kind == CommandProviderItem::Kind::command &&
                items[row].title == QStringLiteral("Checkout Branch")) {
                selectItem(row, true);
                chooseItem(row, false);
                // The loop has to end here, because items refers to the provider's own list, and
                // choosing a command can lead to another provider taking its place.
                break;
            }
        }
    }
    // Choosing the checkout command above may have closed the palette. Otherwise the selection
    // goes to the first row that is not a header.
    if (!closing_)
        selectItem(0, true);
}

void QuickLaunchWindowController::reloadTable() {
    if (!tableView_)
        return;
    tableView_->clear();
    // Adds one list row per item, headers included and in the same order. selectedRow and
    // chooseItem use list rows as indexes into items(), so leaving an item out here would make
    // them pick the wrong one.
    for (const CommandProviderItem& item : commandProvider_->items()) {
        auto* row = new QListWidgetItem(item.title, tableView_);
        row->setData(kItemRole, item.isHeader());
        row->setData(Qt::ToolTipRole, item.secondaryText);
        row->setData(Qt::DecorationRole, item.icon);
        if (item.isHeader())
            row->setFlags(Qt::ItemIsEnabled);
    }
}

// Skips headers in the given direction and returns false, leaving the selection alone, when it
// runs off the list. With the rows header, A, header, B, index 2 forward selects B at 3, while
// index 0 backward reaches -1 and fails.
bool QuickLaunchWindowController::selectItem(int index, bool forward) {
    const QList<CommandProviderItem>& items = commandProvider_->items();
    if (index < 0)
        return false;
    while (index >= 0 && index < items.size() && items[index].isHeader())
        index += forward ? 1 : -1;
    if (index < 0 || index >= items.size() || !tableView_)
        return false;
    tableView_->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    tableView_->scrollToItem(tableView_->item(index));
    return true;
}

void QuickLaunchWindowController::selectPreviousItem() {
    // Going back from the first selectable row fails at the header above it and wraps to the end
    // of the list. With no selection the index is -2, which wraps the same way.
    if (!selectItem(selectedRow() - 1, false))
        selectItem(int(commandProvider_->items().size()) - 1, false);
}

void QuickLaunchWindowController::selectNextItem() {
    // Past the last row the search starts again from the top. If the list holds headers only, the
    // second attempt fails too and nothing is selected.
    if (!selectItem(selectedRow() + 1, true))
        selectItem(0, true);
}

// Returns true only when the setting was stored, and then the palette is closed. Text that does
// not start with "settings " is left to the caller without a log entry; a malformed settings
// command is logged and the palette stays open.
bool QuickLaunchWindowController::chooseSettingsCommand() {
    if (!commandTextField_ || closing_)
        return false;
    const QString text = commandTextField_->queryTextField()->text();
    if (!text.startsWith(QStringLiteral("settings ")) || !handleSettingsCommand(text))
        return false;
    close();
    return true;
}

void QuickLaunchWindowController::chooseItem(int index, bool cmdPressed) {
    // The settings command is tried before the row is looked at, so such text takes effect even
    // when Return or a click lands on a valid row.
    if (!commandTextField_ || closing_ || chooseSettingsCommand())
        return;
    const QList<CommandProviderItem>& items = commandProvider_->items();
    if (index < 0 || index >= items.size() || items[index].isHeader())
        return;
    // A copy, not a reference: a refresh clears or replaces the provider's list, and the row is
    // still needed while the field is being changed.
    const CommandProviderItem item = items[index];
    // Stored before the field is touched, because runCommand reads it to tell the converter
    // whether Ctrl was held.
    cmdPressed_ = cmdPressed;
    if (commandTextField_->commandDescriptor()) {
        if (item.kind == CommandProviderItem::Kind::argument)
            commandTextField_->completeArgument(item.value, item.title);
        close();
        return;
    }
    if (item.kind == CommandProviderItem::Kind::repository && item.repository) {
        // A plain choice asks for a new tab; with Ctrl held the repository takes the place of the
        // one in the current tab.
        openRepository(*item.repository, !cmdPressed);
        close();
        return;
    }
    if (item.kind == CommandProviderItem::Kind::command && item.descriptor) {
        commandTextField_->setCommandDescriptor(*item.descriptor);
        if (!closing_)
            commandTextField_->queryTextField()->setFocus(Qt::OtherFocusReason);
    }
}

void QuickLaunchWindowController::runCommand(const QVariantList& arguments) {
    const std::shared_ptr<TabContext> controller = repositoryController_.lock();
    if (!controller || !commandTextField_ || !commandTextField_->commandDescriptor())
        return;
    // The converter and the flag are copied out here, since the field and this controller are both
    // about to be deleted and the timer's lambda must not refer to either.
    const CommandDescriptor::Converter converter = commandTextField_->commandDescriptor()->converter;
    const std::weak_ptr<TabContext> weak = controller;
    const bool cmdPressed = cmdPressed_;
    // The converter runs once the panel has gone, so that the sheet it opens takes the focus.
    QTimer::singleShot(0, qApp, [converter, arguments, weak, cmdPressed] {
        // The tab may close before the timer fires, in which case nothing runs. The locked pointer
        // keeps the context alive during the call, as the converter receives only a raw pointer.
        if (const std::shared_ptr<TabContext> target = weak.lock(); target && converter)
            converter(arguments, target.get(), cmdPressed);
    });
    close();
}

bool QuickLaunchWindowController::handleSettingsCommand(const QString& text) {
    // Empty parts are kept by split, so exactly one space must stand between the words: a doubled
    // or trailing space makes four parts and is refused.
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 3) {
        TARN_LOG_ERROR("Cannot parse '{}' command", text);
        return false;
    }
    if (parts[0] != QStringLiteral("settings")) {
        TARN_LOG_ERROR("unsupported command '{}'", parts[0]);
        return false;
    }
    if (parts[1] != Settings::maxCommitCount.key) {
        TARN_LOG_ERROR("unsupported subcommand '{}'", parts[1]);
        return false;
    }
    // An optional sign, then digits only, within 64 bits.
    const QString& number = parts[2];
    const qsizetype digitsFrom = number.startsWith(u'+') || number.startsWith(u'-') ? 1 : 0;
    // A sign on its own is refused, since "-" has size 1 and its digits would start at 1.
    bool digitsOnly = number.size() > digitsFrom;
    for (qsizetype index = digitsFrom; index < number.size(); ++index)
        digitsOnly = digitsOnly && number[index] >= u'0' && number[index] <= u'9';
    bool ok = false;
    // The plus sign is cut off before parsing, so "+50" is read as "50". The digit check is still
    // needed: "+-5" would leave "-5", which parses, but its minus sign fails that check. A value
    // beyond 64 bits leaves ok false.
    const qlonglong value = (number.startsWith(u'+') ? number.mid(1) : number).toLongLong(&ok);
    if (!digitsOnly || !ok) {
        TARN_LOG_ERROR("Cannot parse integer value in '{}'", number);
        return false;
    }
    UserDefaults::standard().set(Settings::maxCommitCount, qint64(value));
    TARN_LOG_INFO("Changed settings maxCommitCount={}", value);
    return true;
}

void QuickLaunchWindowController::openRepository(const RepositoryManager::Repository& repository,
                                                 bool inNewTab) {
    if (!inNewTab && tab_) {
        openRepositoryInCurrentWindow(repository);
        return;
    }
    // Without a tab there is no window manager, and that case is reported in the same way as a
    // repository the manager could not open.
    WindowManagerInterface* manager = tab_ ? tab_->windowManager() : nullptr;
    if (!manager || !manager->openRepository(repository.path)) {
        if (showRepositoryNotFound)
            showRepositoryNotFound(repository);
        else
            defaultRepositoryNotFound(repository);
    }
}

// Returns true when the repository is shown, be it in this tab or in another that already had it,
// and false when it could not be opened.
bool QuickLaunchWindowController::openRepositoryInCurrentWindow(
    const RepositoryManager::Repository& repository) {
    if (!tab_)
        return false;
    const GitResult<std::shared_ptr<const GitModule>> opened =
        OpenRepositoryGitCommand::execute(repository.path);
    if (!opened) {
        // A folder that is gone offers to forget it; any other failure is shown rather than dropped.
        if (opened.error().is(ResultError::Kind::gitWorkingDirectoryNotExists) ||
            !QFileInfo::exists(repository.path)) {
            if (showRepositoryNotFound)
                showRepositoryNotFound(repository);
            else
                defaultRepositoryNotFound(repository);
        } else {
            tab_->showErrorSheet(opened.error());
        }
        return false;
    }
    if (WindowManagerInterface* manager = tab_->windowManager()) {
        // Two parallel lists, where an index stands for the same tab in both; the loop stops at
        // the end of the shorter one. A tab without a repository has a null entry.
        const std::vector<WindowManagerInterface::Window*> tabs = manager->managedWindows();
        const std::vector<std::shared_ptr<const GitModule>> repositories = manager->tabRepositories();
        for (std::size_t index = 0; index < tabs.size() && index < repositories.size(); ++index) {
            // Compares the modules themselves, not the pointers, because the module just opened is
            // a new object. On a match that tab comes to the front and this one keeps its
            // repository.
            if (repositories[index] && *repositories[index] == **opened) {
                manager->host().makeKeyAndOrderFront(*tabs[index]);
                return true;
            }
        }
    }
    // The tab's secondary windows are closed before it turns to the other repository. Entries
    // whose window is already gone are null and are skipped.
    for (const QPointer<QWidget>& window : tab_->subWindowControllers())
        if (window)
            window->close();
    tab_->showRepository(*opened, true);
    return true;
}

void QuickLaunchWindowController::defaultRepositoryNotFound(const RepositoryManager::Repository& repository) {
    if (!tab_)
        return;
    auto alert = AlertSheetController::destructive(
        QStringLiteral("Repository Not Found"),
        QStringLiteral("'") + repository.path +
            QStringLiteral(
                "' was deleted or moved. Do you want to remove the repository reference from Tarn?"),
        QStringList{QStringLiteral("Remove repository"), QStringLiteral("Cancel")});
    // The path is copied for the sheet's callback, which runs when the sheet ends; by then the
    // palette and the row that supplied the repository may be gone.
    const QString path = repository.path;
    tab_->showSheet(alert, false, [path](AlertSheetController& ended) {
        if (ended.response() != AlertSheetController::firstButtonReturn)
            return;
        RepositoryManager& manager = RepositoryManager::shared();
        // The list is changed and saved before the notification goes out, so that observers
        // reading the manager find the entry already removed.
        manager.removeRepository(path);
        manager.save();
        NotificationCenter::defaultCenter().post(NotificationName::repositoryManagerDataUpdated());
    });
}

void QuickLaunchWindowController::rescanRepositoriesIfNeeded() {
    // Nothing is scanned without source folders or without a hook to do it.
    const RepositoryManager& manager = RepositoryManager::shared();
    if (manager.sourceDirs.isEmpty() || !hooks_.rescanRepositories)
        return;
    // The home folder is not walked each time the palette opens.
    const QString home = QDir::homePath();
    for (const QString& folder : manager.sourceDirs)
        if (QDir::cleanPath(folder) == QDir::cleanPath(home))
            return;
    QPointer<QuickLaunchWindowController> self(this);
    // Copied out of hooks_, since the palette may be deleted while the scan is still running on
    // the pool.
    const std::function<void()> rescan = hooks_.rescanRepositories;
    // On the shared pool: a closed palette neither waits for the walk nor sees its result.
    QThreadPool::globalInstance()->start([self, rescan] {
        rescan();
        // Posted to the main thread, where the palette lives; the guarded pointer is tested only
        // there.
        QMetaObject::invokeMethod(qApp, [self] {
            // The result matters only while the first list is showing. If a command was chosen in
            // the meantime, its argument list is left as it is.
            if (!self || self->closing_ ||
                !dynamic_cast<DefaultCommandProvider*>(self->commandProvider_.get()))
                return;
            // Putting the empty provider in place makes needsNewProvider true when there is no
            // argument, so the refresh builds a new first list instead of updating the old one.
            self->commandProvider_ = std::make_unique<DummyCommandProvider>();
            self->refreshCommandList();
        });
    });
}
