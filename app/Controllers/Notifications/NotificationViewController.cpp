/*
 * Shows the notifications held by RemoteServiceNotificationManager as a scrolling list of cards,
 * usually in a popup at the cursor. The manager owns the data: reloadData rebuilds the list from
 * it, turning each notification into display text with NotificationRow::of and handing that to a
 * new cell. Two observers keep the view current, one for the manager's busy state and one for its
 * list. A click travels back by row number, so table rows and the manager's notifications must
 * keep the same order. The popup owns its controller, and a shared guarded pointer remembers the
 * latest one.
 */
#include "Controllers/Notifications/NotificationViewController.h"

#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include "Services/Hosting/RemoteServiceNotificationManager.h"
#include "Services/Theme.h"

namespace {

// Distance between the row's left and right edges and the card. The layouts add 6 more, so the
// content starts 11 pixels in.
constexpr int kCardInset = 5;
constexpr int kCardRadius = 5;
// Used both for the box that holds the header widgets and for the painted strip behind them, which
// must stay equally high.
constexpr int kHeaderHeight = 25;
constexpr int kShortIdLength = 7;

// A QPointer turns null by itself when the controller is destroyed, so closing the popup needs no
// code to clear it. Returned by reference because showNotificationsPopover assigns through it.
QPointer<NotificationViewController>& openController() {
    static QPointer<NotificationViewController> controller;
    return controller;
}

QColor blend(const QColor& colour, const QColor& towards, double fraction) {
    return QColor::fromRgbF(colour.redF() + (towards.redF() - colour.redF()) * fraction,
                            colour.greenF() + (towards.greenF() - colour.greenF()) * fraction,
                            colour.blueF() + (towards.blueF() - colour.blueF()) * fraction);
}

// The card and its header strip, after the window colour of the light or the dark look.
std::pair<QColor, QColor> cardColours(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    // The header ends up darker than the card in both looks. A dark window of 0.2 gives a card of
    // 0.16 and a header of 0.1; a light one of 0.8 gives 0.94 and 0.86.
    if (window.lightnessF() < 0.5)
        return {blend(window, Qt::black, 0.2), blend(window, Qt::black, 0.5)};
    return {blend(window, Qt::white, 0.7), blend(window, Qt::white, 0.3)};
}

QString targetIcon(GitServiceNotificationTargetType type) {
    switch (type) {
    case GitServiceNotificationTargetType::commit:
        return Theme::shared().resourceRevision;
    case GitServiceNotificationTargetType::issue:
        return Theme::shared().resourceIssue;
    case GitServiceNotificationTargetType::pullRequest:
        return Theme::shared().resourcePullRequest;
    }
    // Reached only for a value outside the cases above; the row then has an empty icon name.
    return {};
}

// Only pages of the web: a server-given address that is not http or https is never opened.
bool openable(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

// Counts calendar days in local time, not spans of 24 hours: something from 23:50 seen at 00:10 is
// already "Yesterday". A date on a later day gives a negative count and falls through to the full
// date.
QString NotificationRow::dateText(const QDateTime& date, const QDateTime& now) {
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    const qint64 days = local.date().daysTo(now.toLocalTime().date());
    const QString time = locale.toString(local.time(), QLocale::ShortFormat);
    if (days == 0)
        return QStringLiteral("Today, ") + time;
    if (days == 1)
        return QStringLiteral("Yesterday, ") + time;
    return locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral(", ") + time;
}

NotificationRow NotificationRow::of(const RemoteServiceNotification& notification, const QDateTime& now) {
    NotificationRow row;
    row.repositoryFullName = notification.repositoryFullName;
    row.repositoryAvatarUrl = notification.repositoryAvatarUrl;
    row.iconName = targetIcon(notification.targetType);
    row.title = notification.title;
    // Commit ids are cut to seven characters, and a shorter id stays whole. Issues and pull
    // requests get a number sign, so 42 shows as #42.
    row.targetId = notification.targetType == GitServiceNotificationTargetType::commit
                       ? notification.targetId.left(kShortIdLength)
                       : QStringLiteral("#") + notification.targetId;
    row.date = dateText(notification.date, now);
    row.unread = notification.unread;
    return row;
}

// Without a colour nothing is drawn, but the widget keeps its fixed size, so the header of a read
// row lines up with that of an unread one.
void UnreadBadgeView::paintEvent(QPaintEvent*) {
    if (!color)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(*color);
    const int side = std::min(width(), height());
    painter.drawEllipse(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side));
}

NotificationViewTableCellView::NotificationViewTableCellView(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(rowHeight);
    unreadBadgeView = new UnreadBadgeView(this);
    unreadBadgeView->setFixedSize(8, 8);
    repositoryIconImageView = new UrlImageView(this);
    repositoryIconImageView->setFixedSize(16, 16);
    textField = new QLabel(this);
    QFont bold = textField->font();
    bold.setBold(true);
    textField->setFont(bold);
    dateTextField = new QLabel(this);
    iconImageView = new ImageView(this);
    iconImageView->setFixedSize(16, 16);
    targetIdTextField = new QLabel(this);
    titleTextField = new QLabel(this);
    // The title comes from the service. A label left to detect the format itself would render text
    // that looks like HTML as markup.
    titleTextField->setTextFormat(Qt::PlainText);
    textField->setTextFormat(Qt::PlainText);
    QFont small = dateTextField->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    dateTextField->setFont(small);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(kCardInset + 6, 0, kCardInset + 6, 0);
    header->addWidget(unreadBadgeView);
    header->addWidget(repositoryIconImageView);
    header->addWidget(textField, 1);
    header->addWidget(dateTextField);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(kCardInset + 6, 0, kCardInset + 6, 0);
    body->setSpacing(6);
    body->addWidget(iconImageView);
    body->addWidget(targetIdTextField);
    body->addWidget(titleTextField, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // No margins and no spacing here, so that the header box lies exactly over the strip that
    // paintEvent fills from the top of the row.
    column->setSpacing(0);
    auto* headerBox = new QWidget(this);
    headerBox->setFixedHeight(kHeaderHeight);
    headerBox->setLayout(header);
    column->addWidget(headerBox);
    column->addLayout(body, 1);
}

void NotificationViewTableCellView::show(const NotificationRow& row,
                                         const std::shared_ptr<ImageCache>& avatarCache) {
    unreadBadgeView->color =
        row.unread ? std::optional<QColor>(Theme::shared().tableViewAheadBadgeColor.resolve(this))
                   : std::nullopt;
    // The colour is a plain field, so changing it does not repaint the badge by itself.
    unreadBadgeView->update();
    textField->setText(row.repositoryFullName);
    repositoryIconImageView->setImage(
        row.repositoryAvatarUrl.isEmpty() ? std::nullopt : std::optional<QUrl>(row.repositoryAvatarUrl),
        QIcon(), avatarCache);
    iconImageView->setImageName(row.iconName);
    titleTextField->setText(row.title);
    titleTextField->setToolTip(row.title);
    targetIdTextField->setText(row.targetId);
    dateTextField->setText(row.date);
}

void NotificationViewTableCellView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kCardInset, 0, -kCardInset, 0);
    QPainterPath clip;
    clip.addRoundedRect(card, kCardRadius, kCardRadius);
    // The clip rounds the corners of both fills, so the header strip follows the card's upper
    // corners without a path of its own.
    painter.setClipPath(clip);
    const auto [cardColour, headerColour] = cardColours(palette());
    painter.fillRect(card, cardColour);
    painter.fillRect(QRectF(card.left(), card.top(), card.width(), kHeaderHeight), headerColour);
}

// The manager is kept by reference and must outlive the controller. The avatar cache is only
// locked when the rows are built, so the controller does not keep it alive.
NotificationViewController::NotificationViewController(RemoteServiceNotificationManager& manager,
                                                       std::shared_ptr<ImageCache> avatarCache,
                                                       QWidget* parent)
    : manager_(manager)
    , avatarCache_(avatarCache)
    , view_(new QWidget(parent)) {
    openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // Must be set before reloadData runs at the end of this constructor, since that calls it.
    now = [] { return QDateTime::currentDateTime(); };
    view_->resize(360, 420);
    auto* title = new QLabel(QStringLiteral("Notifications"), view_);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    refreshButton = new QPushButton(QStringLiteral("Refresh"), view_);
    busyIndicator = new QProgressBar(view_);
    // An empty range makes the bar show endless activity instead of a percentage.
    busyIndicator->setRange(0, 0);
    busyIndicator->setTextVisible(false);
    busyIndicator->setFixedWidth(60);
    busyIndicator->setVisible(false);
    tableView = new QListWidget(view_);
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setFocusPolicy(Qt::NoFocus);
    tableView->setFrameShape(QFrame::NoFrame);
    tableView->setSpacing(2);

    auto* top = new QHBoxLayout;
    top->addWidget(title, 1);
    top->addWidget(busyIndicator);
    top->addWidget(refreshButton);
    auto* column = new QVBoxLayout(view_);
    column->addLayout(top);
    column->addWidget(tableView, 1);

    connect(refreshButton, &QPushButton::clicked, this, [this] { refreshButtonClicked(); });
    connect(tableView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { clickRow(tableView->row(item)); });
    updatingObserver_ = NotificationCenter::defaultCenter().addObserver(
        RemoteServiceNotificationManager::isUpdatingChangedNotification(),
        [this](const Notification&) { updateBusyState(); });
    changedObserver_ = NotificationCenter::defaultCenter().addObserver(
        RemoteServiceNotificationManager::notificationsChangedNotification(),
        [this](const Notification&) { reloadData(); });
    reloadData();
}

NotificationViewController::~NotificationViewController() {
    // The observers' callbacks use this and the widgets, so they are dropped before the view goes.
    updatingObserver_.reset();
    changedObserver_.reset();
    if (ownsView_)
        delete view_.data();
}

// The indicator and the button take turns, so a second refresh can't be started from here while
// one is running.
void NotificationViewController::updateBusyState() {
    const bool updating = manager_.isUpdating();
    busyIndicator->setVisible(updating);
    refreshButton->setVisible(!updating);
}

void NotificationViewController::refreshButtonClicked() {
    manager_.refresh();
}

void NotificationViewController::reloadData() {
    tableView->clear();
    const std::shared_ptr<ImageCache> cache = avatarCache_.lock();
    // Read once, so that "Today" and "Yesterday" mean the same day for the whole list even if
    // midnight passes during the loop.
    const QDateTime current = now();
    for (const RemoteServiceNotification& notification : manager_.notifications()) {
        auto* item = new QListWidgetItem(tableView);
        item->setSizeHint(QSize(0, NotificationViewTableCellView::rowHeight));
        item->setFlags(Qt::ItemIsEnabled);
        auto* cell = new NotificationViewTableCellView;
        cell->show(NotificationRow::of(notification, current), cache);
        tableView->setItemWidget(item, cell);
    }
}

NotificationViewTableCellView* NotificationViewController::cell(int row) const {
    return qobject_cast<NotificationViewTableCellView*>(tableView->itemWidget(tableView->item(row)));
}

void NotificationViewController::clickRow(int row) {
    const auto& notifications = manager_.notifications();
    // The table may be older than the manager's list, so a row that no longer exists there is
    // ignored.
    if (row < 0 || size_t(row) >= notifications.size())
        return;
    // Taken as a copy, so that the steps below don't depend on the list staying as it is while the
    // address is opened and the entry is marked.
    const RemoteServiceNotification notification = notifications[size_t(row)];
    if (openable(notification.targetUrl) && openUrl)
        openUrl(notification.targetUrl);
    // Happens even when the address was not opened.
    manager_.markAsRead(notification.id);
    // Only a view that is its own window, such as the popup, closes after a click; one embedded in
    // a parent stays.
    if (view_ && view_->isWindow())
        view_->close();
}

NotificationViewController* NotificationViewController::openPopover() {
    return openController().data();
}

NotificationViewController*
NotificationViewController::showNotificationsPopover(RemoteServiceNotificationManager& manager) {
    // Closing deletes the old popup later, from the event loop, so its controller can still exist
    // while the new one is built. The pointer is overwritten below, and the old one's destruction
    // then leaves it alone.
    if (NotificationViewController* open = openController())
        open->view()->close();
    auto* controller = new NotificationViewController(manager, manager.avatarCache());
    QWidget* popup = controller->view();
    // The controller goes with its popup: a popup closes on any click outside it.
    controller->ownsView_ = false;
    // Destroying the popup now deletes the controller as its child. With ownsView_ cleared, the
    // controller's destructor does not delete the popup a second time.
    controller->setParent(popup);
    popup->setWindowFlags(Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // Centres the popup under the cursor: at 360 wide and a cursor at x 1000, the left edge is
    // 820.
    QPoint at = QCursor::pos() - QPoint(popup->width() / 2, 0);
    if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
        const QRect area = screen->availableGeometry();
        // With an area from 0 to 1919 and a width of 360, the left edge stops at 1559. The inner
        // max keeps the upper bound from falling below the lower one, which std::clamp does not
        // allow, when the popup is wider than the screen.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup->width())));
        // Flips the popup above the cursor when it would pass the bottom: at 420 high, a cursor at
        // y 900 and a bottom of 1079, 1320 is too far, so the top becomes 480. It never goes above
        // the area's top.
        if (at.y() + popup->height() > area.bottom())
            at.setY(std::max(area.top(), QCursor::pos().y() - popup->height()));
    }
    popup->move(at);
    popup->show();
    popup->activateWindow();
    openController() = controller;
    return controller;
}
