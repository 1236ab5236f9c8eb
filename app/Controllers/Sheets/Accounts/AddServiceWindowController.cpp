/*
 * Shows a grid of hosting services and hands the chosen one to its sign-in sheet. windowDidLoad()
 * stores each RemoteType in its list item under serviceRole, submit() reads it back from the
 * selected item, and openLogin() shows the matching sheet on the same host. The result comes back
 * through the callback given to showSheet(), which may run long after openLogin() has returned.
 */
#include "Controllers/Sheets/Accounts/AddServiceWindowController.h"

#include <QVBoxLayout>

#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/SheetFramework/SheetParent.h"
#include "Controllers/Sheets/Accounts/LoginSheets.h"
#include "Platform/NamedImage.h"
#include "Services/ThemeImages.h"

namespace {
// Item data key for the service; it starts above Qt::UserRole, so it cannot clash with the roles
// Qt uses for text and icon.
constexpr int serviceRole = Qt::UserRole + 1;
}

QWidget* AddServiceWindowController::loadWindow() {
    auto* window = new QWidget;
    auto* message = new QLabel(QStringLiteral("Choose the service to log in to"), window);
    messageLabel = message;
    collectionView = new QListWidget(window);
    collectionView->setViewMode(QListView::IconMode);
    collectionView->setIconSize(QSize(32, 32));
    collectionView->setGridSize(QSize(76, 90));
    collectionView->setMovement(QListView::Static);
    collectionView->setWordWrap(true);
    collectionView->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(message);
    column->addWidget(collectionView, 1);
    window->resize(600, 300);
    return window;
}

void AddServiceWindowController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Log in"));
    // The hidden status text keeps its place, so the buttons stay at the right edge.
    submitButton().setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A size policy is returned by value, so the changed copy has to be set back on the label.
    QSizePolicy statusPolicy = statusLabel->sizePolicy();
    statusPolicy.setRetainSizeWhenHidden(true);
    statusLabel->setSizePolicy(statusPolicy);
    services = {RemoteType::bitbucket,   RemoteType::bitbucketServer,  RemoteType::gitea,
                RemoteType::gitHub,      RemoteType::gitHubEnterprise, RemoteType::gitLab,
                RemoteType::gitLabServer};
    // Rows are added in the order of services, so row 0 is Bitbucket and row 3 is GitHub.
    for (const RemoteType service : services) {
        auto* item = new QListWidgetItem(NamedImage::image(remoteTypeImage(service)),
                                         remoteTypeTitle(service), collectionView);
        item->setData(serviceRole, int(service));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    updateSubmitButtonOn(collectionView, &QListWidget::itemSelectionChanged);
    connect(collectionView, &QListWidget::itemDoubleClicked, this, [this] { submit(); });
    updateSubmitButton();
}

bool AddServiceWindowController::canSubmit() {
    return !collectionView->selectedItems().isEmpty();
}

void AddServiceWindowController::submit() {
    if (!collectionView)
        return;
    // Takes the topmost selected row; -1 means none found yet. Rows 3 and 1 would give 3, then 1.
    // With nothing selected it stays -1 and no sheet opens.
    const QList<QListWidgetItem*> selected = collectionView->selectedItems();
    int lowest = -1;
    for (QListWidgetItem* item : selected) {
        const int row = collectionView->row(item);
        if (lowest < 0 || row < lowest)
            lowest = row;
    }
    if (lowest < 0)
        return;
    openLogin(RemoteType(collectionView->item(lowest)->data(serviceRole).toInt()));
}

void AddServiceWindowController::openLogin(RemoteType service) {
    // The null account asks for a sheet that adds an account rather than renewing one.
    std::shared_ptr<ServiceLoginController> sheet = loginSheet(service, nullptr);
    SheetParent* parent = sheetParent();
    auto* host = parent ? dynamic_cast<SheetHost*>(&parent->host()) : nullptr;
    if (!sheet || !host || !window())
        return;
    sheet->accountManager = accountManager;
    // The callback can outlive this sheet, so it holds a QPointer, which turns null when the sheet
    // is destroyed, instead of a bare this.
    QPointer<AddServiceWindowController> self(this);
    host->showSheet(sheet, true, [self](ServiceLoginController& ended) {
        if (!self || !ended.account)
            return;
        // Set before endSheet(), so that code reacting to the end already finds the account.
        self->outAccount = ended.account;
        self->endSheet(TarnSheetResult::success());
    });
}
