#pragma once

// The first-run window: the user's git identity, and the folder where the user keeps repositories (the
// source folder that the repository browser scans). Finishing writes the identity into the global git
// configuration, stores the source folder, rescans it off the main thread and posts "welcomeCompleted".
// The folder field starts on the home folder, with a warning: Finish refuses it with a complete identity,
// since the whole home folder is too wide to look for repositories in.
// The git instance the user chose is left as it is; opening points git at that instance's system
// configuration (GitSystemConfig).

#include <functional>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

class WelcomeWindowController : public QWidget {
public:
    // What finishing and closing do outside the window; the application's are
    // welcomeWindowRepositoryListHooks() (Commands/SimpleCommands/WelcomeWindowHooks.h).
    struct Hooks {
        // Makes the given folders the repository list's source folders and saves the list.
        std::function<void(const QStringList& sourceDirs)> storeSourceDirs;
        // Rescans the source folders for repositories from scratch; runs off the main thread, and may still
        // run once the window has gone (what it refers to must outlive the window).
        std::function<void()> rescanRepositories;
        // The application quits (the window's close action).
        std::function<void()> terminate;
    };

    explicit WelcomeWindowController(Hooks hooks, QWidget* parent = nullptr);
    ~WelcomeWindowController() override;

    // The user's home folder.
    static QString homeDirectory();
    // A folder path with exactly one trailing "/".
    static QString normalizeSourceDir(const QString& path);

    // The chosen source folder (empty when none).
    QString sourceDirectory() const { return sourceDirectory_; }
    void setSourceDirectory(const QString& path);
    // The folder field's text as typed, and whenever the window comes back to the front: an existing
    // folder (a leading "~" is the home folder) becomes the source directory; anything else empties it and
    // Finish waits, with the warning saying why. The field's text stays as typed.
    void checkSourceDirectory(const QString& text);
    // The folder field was left with text: checked as above, and an existing folder shown as stored.
    void sourceDirectoryEdited(const QString& text);
    // The folder of text if it exists, else the nearest existing folder above it (the home folder for a
    // text that names no absolute path): where the folder chooser opens to make a missing folder.
    static QString nearestExistingFolder(const QString& text);
    // Shows the window as a dialog of window (when it is shown), centred over it and above it.
    void showCentredOver(QWidget* window);

    void updateSourceDirectoryState();
    void finishButtonClicked();
    void closeButtonClicked();
    void openSocialMedia();

    // The alert (with the application's icon) shown as a sheet, while one is open.
    QMessageBox* openAlert() const { return alert_; }
    bool isFinishing() const { return finishing_; }

    QLineEdit* userNameTextField = nullptr;
    QLineEdit* emailTextField = nullptr;
    QLineEdit* sourceDirsPathControl = nullptr;
    QPushButton* chooseSourceDirButton = nullptr;
    QLabel* sourceDirsWarningIcon = nullptr;
    // The warning's words, shown with the icon.
    QLabel* sourceDirsWarningLabel = nullptr;
    QProgressBar* busyProgressIndicator = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* finishButton = nullptr;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Keeps the window at least as tall as its content at its width, where a window's layout alone keeps
    // only the unwrapped height: a wrapped warning would be cut. With fit, the window also takes that
    // height exactly, shrinking once a warning has gone.
    void keepContentWhole(bool fit);
    void finish();
    void complete(const QString& userName, const QString& email, const QString& sourceDirectory);
    void setControlsEnabled(bool enabled);
    void showAlert(const QString& message, const QString& informative, bool withCancel,
                   std::function<void()> onYes);

    Hooks hooks_;
    QString sourceDirectory_;
    QPointer<QMessageBox> alert_;
    bool finishing_ = false;
    bool sourceDirectoryMissing_ = false;
};
