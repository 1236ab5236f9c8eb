#pragma once

// The pop-up beside the URL field of the clone and edit-remote sheets: its title names the URL's protocol
// and its menu offers the URL's HTTPS and SSH forms, as RemoteUrlForms::protocolChoice gives them. The
// sheet listens to menu()'s triggered and puts the chosen form into its field. Main thread only.

#include <QAction>
#include <QPointer>
#include <QString>
#include <QToolButton>

#include "Controllers/Shared/RemoteUrlForms.h"

class NetworkProtocolPopUp : public QToolButton {
public:
    explicit NetworkProtocolPopUp(QWidget* parent);

    QPointer<QAction> httpsMenuItem;
    QPointer<QAction> sshMenuItem;

    // Shows urlText's forms; hidden when the URL has none to offer. A URL that is one of the forms shown
    // keeps the forms shown, so that switching back and forth loses nothing of the URL.
    void showForms(const QString& urlText);
    // Whether item is one of the two forms (the URL it offers is its text).
    bool offers(const QAction* item) const;
    // Whether SSH is the protocol shown.
    bool showsSsh() const;

private:
    RemoteUrlForms::ProtocolChoice shown_;
};
