/*
 * Keeps one ProtocolChoice and mirrors it in the button's title and two menu items, which are
 * hidden rather than removed when a form is missing.
 */
#include "Controllers/Sheets/Remotes/NetworkProtocolPopUp.h"

#include <QMenu>

#include "Controllers/Shared/RemoteUrlForms.h"

NetworkProtocolPopUp::NetworkProtocolPopUp(QWidget* parent)
    : QToolButton(parent) {
    setPopupMode(QToolButton::InstantPopup);
    auto* protocols = new QMenu(this);
    httpsMenuItem = protocols->addAction(QString());
    sshMenuItem = protocols->addAction(QString());
    setMenu(protocols);
}

void NetworkProtocolPopUp::showForms(const QString& urlText) {
    // The previous choice goes in along with the new text, which is what lets protocolChoice()
    // keep the forms already shown.
    shown_ = RemoteUrlForms::protocolChoice(urlText, shown_);
    const RemoteUrlForms::ProtocolChoice& choice = shown_;
    setVisible(choice.visible);
    setText(choice.title);
    httpsMenuItem->setText(choice.httpsUrl.value_or(QString()));
    httpsMenuItem->setVisible(choice.httpsUrl.has_value());
    sshMenuItem->setText(choice.sshUrl.value_or(QString()));
    sshMenuItem->setVisible(choice.sshUrl.has_value());
}

bool NetworkProtocolPopUp::offers(const QAction* item) const {
    return item && (item == httpsMenuItem || item == sshMenuItem);
}

bool NetworkProtocolPopUp::showsSsh() const {
    // isVisible() is also false while the window is not on screen, so the title alone does not
    // decide.
    return isVisible() && text() == QStringLiteral("SSH");
}
