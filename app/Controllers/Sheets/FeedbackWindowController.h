#pragma once

// The feedback sheet: a one-line description, the details and the sender's e-mail, sent to the feedback
// service as one JSON POST. A reply whose member "success" is the string "true" ends the sheet; any
// other outcome is logged and leaves the sheet open with the user's texts, so that they can send again
// or cancel. The e-mail address is remembered under "lastFeedbackEmail" whatever the outcome.
//
// The service's address and the application's identifier that the service expects are settings, with
// built-in defaults. The request goes out over https only; plain http is taken for a loopback host alone
// (a service on this machine), because the body carries the user's e-mail address.
//
// Return belongs to the details view: Control-Return sends.
//
// Main thread only; the request runs in the shared URL session and its reply is handled on the main
// thread. While it runs, the controls are disabled, so a sheet sends at most one request at a time.

#include <optional>

#include <QByteArray>
#include <QLineEdit>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>

#include "Controllers/SheetFramework/GitOperationSheetController.h"
#include "Controls/PlaceHolderTextView.h"
#include "Controls/SpinningProgressIndicator.h"

class QNetworkReply;
class UserDefaults;

class FeedbackWindowController : public GitOperationSheetController {
    Q_OBJECT
public:
    // The texts of a feedback left unsent.
    struct IncompleteFeedbackSession {
        std::optional<QString> descr;
        std::optional<QString> details;
        std::optional<QString> email;
    };

    // A request ready to send: its address, method, headers and time-out, and its body.
    struct FeedbackRequest {
        QNetworkRequest request;
        QByteArray body;
    };

    explicit FeedbackWindowController(std::optional<IncompleteFeedbackSession> incompleteFeedbackSession,
                                      UserDefaults* defaults = nullptr);
    ~FeedbackWindowController() override;

    // The service's "/feedback" address, from the server address setting.
    static QString feedbackEndpoint(const UserDefaults& defaults);
    // What follows the details in every feedback: a separator, the application and the system.
    static QString detailsFooter();

    // Both the description and the details hold text (white space counts); Submit follows it, and stays
    // off while a request runs.
    bool canSubmit() override;
    // Builds the request for endpoint; none when endpoint is no https address (nor http to a loopback
    // host) or the body cannot be written.
    std::optional<FeedbackRequest> createFeedbackRequest(const QString& endpoint) const;
    // Sends the feedback; nothing happens when there is no request.
    void submit() override;
    bool isSending() const { return !reply_.isNull(); }

    // The end of a feedback sheet: a sent feedback is forgotten, the texts of any other are kept in
    // incompletedSession (the feedback command's) for the next sheet.
    static void collectFeedback(FeedbackWindowController& sheet,
                                std::optional<IncompleteFeedbackSession>& incompletedSession);

    QPointer<SpinningProgressIndicator> busyProgressIndicator;
    QPointer<QLineEdit> descriptionTextField;
    QPointer<PlaceHolderTextView> detailsTextView;
    QPointer<QLineEdit> emailTextField;
    std::optional<IncompleteFeedbackSession> incompleteFeedbackSession;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void handleReply(const QByteArray& data, const std::optional<QString>& error);
    void setSending(bool sending);

    UserDefaults& defaults_;
    QString endpoint_;
    QPointer<QNetworkReply> reply_;
};
