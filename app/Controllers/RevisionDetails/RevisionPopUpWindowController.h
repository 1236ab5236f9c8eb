#pragma once

// A tool window over the repository's main window for a quick look at one commit or a range: the full
// commit details in their detached form, a close button at the top left and "Open in Separate Window" at
// the top right, which hands the target to a separate commit window and closes the pop-up. While it is
// the active window, Escape, Space and Ctrl+W close it; in an editable text field Escape and Space are the
// field's (Ctrl+W still closes). It hides while the application is inactive and comes back with it. The
// frame is kept in the user defaults under "RevisionPopUpWindowFrame" (centred over its parent when none
// is kept). The window owns its controller: closing the window deletes both. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controls/OwnedWindowController.h"

class UserDefaults;

class RevisionPopUpWindowController : public OwnedWindowController {
public:
    static QString frameAutosaveName() { return QStringLiteral("RevisionPopUpWindowFrame"); }
    static constexpr int contentWidth = 1000;
    static constexpr int contentHeight = 600;

    // Makes the window over parent (not shown) and, with a module, shows target in it.
    static RevisionPopUpWindowController*
    create(RevisionDetailsHost host, std::shared_ptr<const GitModule> gitModule,
           std::shared_ptr<const RevisionDiffTarget> target, std::optional<QString> fileToSelect,
           QWidget* parent, UserDefaults* defaults = nullptr, NotificationCenter* center = nullptr);
    ~RevisionPopUpWindowController() override;

    RevisionDetailsController& revisionDetailsController() const { return *revisionDetailsController_; }
    QToolButton* closeButton() const { return closeButton_; }
    QPushButton* openInSeparateWindowButton() const { return openInSeparateWindowButton_; }

    void openInSeparateWindowClicked();
    // The application became active or inactive: the window hides with it and comes back.
    void applicationStateChanged(Qt::ApplicationState state);
    bool isHiddenWithApplication() const { return hiddenWithApplication_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RevisionPopUpWindowController() = default;
    // Starts taking the window's keys.
    void windowWillShow() override;
    // Stops taking keys (the frame is saved and onClose runs after).
    void windowWillClose() override;
    void stopTakingKeys();
    // Whether the key closes the window when the focus is in widget.
    bool closesWindow(const QKeyEvent& key, const QWidget* widget) const;

    QPointer<QToolButton> closeButton_;
    QPointer<QPushButton> openInSeparateWindowButton_;
    std::unique_ptr<RevisionDetailsController> revisionDetailsController_;
    bool takingKeys_ = false;
    bool hiddenWithApplication_ = false;
};
