#pragma once

// The pop-up beside the URL field of the clone and edit-remote sheets: its title names the URL's protocol
// and its menu offers the URL's HTTPS and SSH forms, as RemoteUrlForms::protocolChoice gives them. The
// sheet listens to menu()'s triggered and puts the chosen form into its field. Main thread only.

#include <QAction>
#include <QPointer>
#include <QString>
#include <QToolButton>

class NetworkProtocolPopUp : public QToolButton {
public:
    explicit NetworkProtocolPopUp(QWidget* parent);

    QPointer<QAction> httpsMenuItem;
    QPointer<QAction> sshMenuItem;

    // Shows urlText's forms; hidden when the URL has none to offer.
    void showForms(const QString& urlText);
    // Whether item is one of the two forms (the URL it offers is its text).
    bool offers(const QAction* item) const;
    // Whether SSH is the protocol shown.
    bool showsSsh() const;
};
