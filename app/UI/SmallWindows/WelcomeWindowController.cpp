#include "UI/SmallWindows/WelcomeWindowController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QStyle>
#include <QThreadPool>
#include <QVBoxLayout>

#include "Controls/WindowFront.h"
#include "Git/Commands/Config/GlobalGitConfig.h"
#include "Git/GitSystemConfig.h"
#include "Platform/NamedImage.h"
#include "Platform/NotificationCenter.h"
#include "UI/Consts.h"
#include "UI/NotificationNames.h"

WelcomeWindowController::WelcomeWindowController(Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("WelcomeWindowController"));
    setWindowTitle(QStringLiteral("Welcome to Tarn"));

    auto* title = new QLabel(QStringLiteral("<b>Welcome to Tarn</b>"), this);
    auto* intro =
        new QLabel(QStringLiteral("Tell git who you are and where you keep your repositories."), this);
    intro->setWordWrap(true);

    userNameTextField = new QLineEdit(this);
    userNameTextField->setPlaceholderText(QStringLiteral("Your Name"));
    emailTextField = new QLineEdit(this);
    emailTextField->setPlaceholderText(QStringLiteral("you@example.com"));

    sourceDirsPathControl = new QLineEdit(this);
    // Its label names a row of several controls, so it names none of them by itself.
    sourceDirsPathControl->setAccessibleName(QStringLiteral("Repositories folder"));
    // Typed or chosen; a typed folder is checked as it is typed, so that Finish and the warning follow the
    // text at once, and its text is tidied when the field is left.
    connect(sourceDirsPathControl, &QLineEdit::textEdited, this,
            [this](const QString& text) { checkSourceDirectory(text); });
    connect(sourceDirsPathControl, &QLineEdit::editingFinished, this,
            [this] { sourceDirectoryEdited(sourceDirsPathControl->text()); });
    chooseSourceDirButton = new QPushButton(QStringLiteral("Choose…"), this);
    sourceDirsWarningIcon = new QLabel(this);
    sourceDirsWarningIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(sourceDirsPathControl, 1);
    folderRow->addWidget(chooseSourceDirButton);
    // Why the folder is not taken, or not taken as it is, in words below the row: an icon alone does not
    // tell a folder that is too wide from one that is missing.
    sourceDirsWarningLabel = new QLabel(this);
    sourceDirsWarningLabel->setWordWrap(true);
    auto* warningRow = new QHBoxLayout;
    warningRow->addWidget(sourceDirsWarningIcon, 0, Qt::AlignTop);
    warningRow->addWidget(sourceDirsWarningLabel, 1);
    auto* folderColumn = new QVBoxLayout;
    folderColumn->addLayout(folderRow);
    folderColumn->addLayout(warningRow);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), userNameTextField);
    form->addRow(QStringLiteral("E-mail:"), emailTextField);
    form->addRow(QStringLiteral("Repositories folder:"), folderColumn);

    busyProgressIndicator = new QProgressBar(this);
    busyProgressIndicator->setRange(0, 0);
    busyProgressIndicator->setTextVisible(false);
    busyProgressIndicator->setMaximumWidth(80);
    busyProgressIndicator->hide();
    auto* social = new QPushButton(QStringLiteral("Follow Tarn"), this);
    social->setFlat(true);
    social->setCursor(Qt::PointingHandCursor);
    cancelButton = new QPushButton(QStringLiteral("Quit"), this);
    finishButton = new QPushButton(QStringLiteral("Finish"), this);
    finishButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(social);
    buttons->addStretch(1);
    buttons->addWidget(busyProgressIndicator);
    buttons->addWidget(cancelButton);
    buttons->addWidget(finishButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // As tall as its content at its width, so that the buttons follow the form without a gap.
    resize(520, heightForWidth(520) > 0 ? heightForWidth(520) : sizeHint().height());

    connect(finishButton, &QPushButton::clicked, this, [this] { finishButtonClicked(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { closeButtonClicked(); });
    connect(social, &QPushButton::clicked, this, [this] { openSocialMedia(); });
    connect(chooseSourceDirButton, &QPushButton::clicked, this, [this] {
        // A folder typed that does not exist yet: the chooser opens where it would be, where the user
        // can make it.
        const QString chosen = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Repositories folder"),
            sourceDirectory_.isEmpty() ? nearestExistingFolder(sourceDirsPathControl->text())
                                       : sourceDirectory_);
        if (!chosen.isEmpty())
            setSourceDirectory(chosen);
    });

    // The home folder, with the warning that it is too wide to be scanned: the user picks a folder in it.
    setSourceDirectory(homeDirectory());
    // Git children and the library agree with the chosen git on its system configuration before the
    // identity is read.
    GitSystemConfig::refresh();
    // A failed read (no value, no git) leaves the field for the user to fill.
    if (const auto name = readGlobalUserName())
        userNameTextField->setText(*name);
    if (const auto email = readGlobalUserEmail())
        emailTextField->setText(*email);
    updateSourceDirectoryState();
}

// A rescan still running goes on without the window and ends without a word: the window never waits for
// it, since the rescan waits for the main thread, which may be taking the window down as Tarn quits.
WelcomeWindowController::~WelcomeWindowController() = default;

QString WelcomeWindowController::homeDirectory() {
    return QDir::homePath();
}

QString WelcomeWindowController::normalizeSourceDir(const QString& path) {
    QString normalized = path;
    while (normalized.size() > 1 && normalized.endsWith(QLatin1Char('/')))
        normalized.chop(1);
    return normalized == QStringLiteral("/") ? normalized : normalized + QLatin1Char('/');
}

// The folder a typed text names: a leading "~" is the home folder; only an absolute path names one.
static QString typedFolderPath(const QString& text) {
    QString path = text.trimmed();
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = WelcomeWindowController::homeDirectory() + path.mid(1);
    return path;
}

QString WelcomeWindowController::nearestExistingFolder(const QString& text) {
    QString path = typedFolderPath(text);
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return homeDirectory();
    path = QDir::cleanPath(path);
    while (!QFileInfo(path).isDir() && path != QStringLiteral("/"))
        path = QFileInfo(path).path();
    return path;
}

void WelcomeWindowController::setSourceDirectory(const QString& path) {
    sourceDirectory_ = path;
    sourceDirectoryMissing_ = false;
    sourceDirsPathControl->setText(path);
    updateSourceDirectoryState();
}

static bool isHomeDirectory(const QString& path) {
    return !path.isEmpty() && QDir(path).canonicalPath() == QDir(QDir::homePath()).canonicalPath();
}

void WelcomeWindowController::checkSourceDirectory(const QString& text) {
    const QString path = typedFolderPath(text);
    const QFileInfo folder(path);
    if (!path.isEmpty() && folder.isAbsolute() && folder.isDir()) {
        sourceDirectoryMissing_ = false;
        sourceDirectory_ = QDir::cleanPath(path);
    } else {
        // Not a folder: Finish waits for one, and the warning says why.
        sourceDirectoryMissing_ = true;
        sourceDirectory_.clear();
    }
    updateSourceDirectoryState();
}

void WelcomeWindowController::sourceDirectoryEdited(const QString& text) {
    checkSourceDirectory(text);
    // The field shows the folder as it is stored; a text that names none stays as typed.
    if (!sourceDirectory_.isEmpty() && sourceDirsPathControl->text() != sourceDirectory_)
        sourceDirsPathControl->setText(sourceDirectory_);
}

void WelcomeWindowController::updateSourceDirectoryState() {
    finishButton->setEnabled(!sourceDirectory_.isEmpty() && !finishing_);
    const QString warning =
        sourceDirectoryMissing_
            ? QStringLiteral("There is no such folder. Choose… opens where it would be, and can make it")
            : QStringLiteral(
                  "Tarn looks for repositories inside this folder, so it cannot be your whole home "
                  "folder. Please choose a subfolder of your home folder");
    const bool shown = sourceDirectoryMissing_ || isHomeDirectory(sourceDirectory_);
    sourceDirsWarningIcon->setToolTip(warning);
    sourceDirsWarningIcon->setAccessibleName(QStringLiteral("Warning"));
    sourceDirsWarningLabel->setText(shown ? warning : QString());
    const bool changed = sourceDirsWarningLabel->isHidden() == shown;
    sourceDirsWarningIcon->setVisible(shown);
    sourceDirsWarningLabel->setVisible(shown);
    keepContentWhole(changed);
    // The field's description is what the warning says, for those who do not see the warning.
    sourceDirsPathControl->setAccessibleDescription(shown ? warning : QString());
}

bool WelcomeWindowController::event(QEvent* event) {
    // Back from the file manager or a terminal, where the typed folder may have been made meanwhile.
    if (event->type() == QEvent::WindowActivate && sourceDirsPathControl && !finishing_ &&
        sourceDirsPathControl->text() != sourceDirectory_)
        checkSourceDirectory(sourceDirsPathControl->text());
    return QWidget::event(event);
}

void WelcomeWindowController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Narrower, the warning wraps over more lines.
    keepContentWhole(false);
}

void WelcomeWindowController::keepContentWhole(bool fit) {
    if (!layout())
        return;
    const int needed = layout()->totalHeightForWidth(width());
    if (needed <= 0)
        return;
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
    if (height() < needed || (fit && height() != needed))
        resize(width(), needed);
}

void WelcomeWindowController::showCentredOver(QWidget* window) {
    if (window && window->isVisible()) {
        // A dialog of the main window stays above it, also when the main window is raised later (or
        // there is no window manager to bring the welcome window forward).
        if (parentWidget() != window) {
            const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
            setParent(window, Qt::Dialog);
            setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        }
        // At the height it shows with, polished as it is when shown, so that it stays centred.
        ensurePolished();
        layout()->activate();
        keepContentWhole(false);
        const QRect frame = window->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    bringToFront(*this);
}

void WelcomeWindowController::finishButtonClicked() {
    finish();
}

void WelcomeWindowController::closeButtonClicked() {
    if (hooks_.terminate)
        hooks_.terminate();
}

void WelcomeWindowController::openSocialMedia() {
    QDesktopServices::openUrl(Consts::socialMediaUrl());
}

void WelcomeWindowController::closeEvent(QCloseEvent* event) {
    // While finishing, the rescan still needs the window (its end is handed back to it): it stays.
    if (finishing_) {
        event->ignore();
        return;
    }
    // Closing the first-run window means not setting Tarn up now: the application ends.
    closeButtonClicked();
    event->accept();
}

void WelcomeWindowController::finish() {
    // A folder typed and not yet checked (Finish pressed without leaving the field, by its key or a screen
    // reader) is the one the user means, not the one the field showed before.
    if (sourceDirsPathControl->text() != sourceDirectory_)
        sourceDirectoryEdited(sourceDirsPathControl->text());
    if (sourceDirectory_.isEmpty() || finishing_)
        return;
    const QString userName = userNameTextField->text().trimmed();
    const QString email = emailTextField->text().trimmed();
    const QString folder = sourceDirectory_;
    if (!userName.isEmpty() && !email.isEmpty()) {
        if (isHomeDirectory(folder)) {
            showAlert(QStringLiteral("Home directory cannot be used as a source directory"),
                      QStringLiteral("Please choose a subfolder instead"), false, {});
            return;
        }
        complete(userName, email, folder);
        return;
    }
    QPointer<WelcomeWindowController> self(this);
    showAlert(QStringLiteral("Are you sure you want to proceed with incomplete user identity?"),
              QStringLiteral("You can change this later in Tarn preferences"), true,
              [self, userName, email, folder] {
                  if (self)
                      self->complete(userName, email, folder);
              });
}

void WelcomeWindowController::showAlert(const QString& message, const QString& informative, bool withCancel,
                                        std::function<void()> onYes) {
    auto* alert = new QMessageBox(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // The application's own alerts show its icon.
    alert->setIconPixmap(NamedImage::image(QStringLiteral("icon_128x128")).pixmap(64, 64));
    alert->setText(message);
    alert->setInformativeText(informative);
    if (withCancel) {
        QPushButton* yes = alert->addButton(QStringLiteral("Yes"), QMessageBox::AcceptRole);
        alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        connect(alert, &QMessageBox::buttonClicked, this, [alert, yes, onYes](QAbstractButton* button) {
            if (button == yes && onYes)
                onYes();
        });
    } else {
        alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    }
    alert->setWindowModality(Qt::WindowModal);
    alert_ = alert;
    alert->open();
}

void WelcomeWindowController::complete(const QString& userName, const QString& email,
                                       const QString& sourceDirectory) {
    // Finishing goes on whatever git answers; a failed write leaves the global file as it was.
    if (!userName.isEmpty())
        (void)writeGlobalUserName(userName);
    if (!email.isEmpty())
        (void)writeGlobalUserEmail(email);
    if (hooks_.storeSourceDirs)
        hooks_.storeSourceDirs({normalizeSourceDir(sourceDirectory)});

    finishing_ = true;
    setControlsEnabled(false);
    busyProgressIndicator->show();

    QPointer<WelcomeWindowController> self(this);
    auto rescan = hooks_.rescanRepositories;
    // On the application's pool, which outlives the window: the application waits for it only once it is
    // closing down, when the rescan gives up waiting for the main thread.
    QThreadPool::globalInstance()->start([self, rescan] {
        if (rescan)
            rescan();
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (!self)
                    return;
                self->busyProgressIndicator->hide();
                self->finishing_ = false;
                self->setControlsEnabled(true);
                NotificationCenter::defaultCenter().post(NotificationName::welcomeCompleted());
            },
            Qt::QueuedConnection);
    });
}

void WelcomeWindowController::setControlsEnabled(bool enabled) {
    cancelButton->setEnabled(enabled);
    userNameTextField->setEnabled(enabled);
    emailTextField->setEnabled(enabled);
    sourceDirsPathControl->setEnabled(enabled);
    chooseSourceDirButton->setEnabled(enabled);
    if (enabled)
        updateSourceDirectoryState();
    else
        finishButton->setEnabled(false);
}
