#include "Controllers/Sheets/FeedbackWindowController.h"

#include <string>

#include <QFontDatabase>
#include <QHostAddress>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "Extensions/Cocoa/ViewEnabling.h"
#include "Platform/BundleResources.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/UrlSession.h"
#include "Platform/UserDefaults.h"

namespace {

// The platform the service files the feedback under, and the one the footer names.
const QString descriptionPrefix = QStringLiteral("Linux: ");
const QString platformName = QStringLiteral(" on Linux ");

constexpr int requestTimeoutMilliseconds = 60'000;

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Only https carries the user's address over the network; http is taken for this machine alone.
bool isAcceptedEndpoint(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

} // namespace

FeedbackWindowController::FeedbackWindowController(
    std::optional<IncompleteFeedbackSession> incompleteFeedbackSession, UserDefaults* defaults)
    : incompleteFeedbackSession(std::move(incompleteFeedbackSession))
    , defaults_(defaults ? *defaults : UserDefaults::standard()) {}

FeedbackWindowController::~FeedbackWindowController() {
    // A tab closed while the request ran: its reply has nowhere to go.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

QString FeedbackWindowController::feedbackEndpoint(const UserDefaults& defaults) {
    QString server = defaults.value(Settings::feedbackServerAddress);
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server + QStringLiteral("/feedback");
}

QString FeedbackWindowController::detailsFooter() {
    const QString system = QSysInfo::prettyProductName() + QStringLiteral(" (kernel ") +
                           QSysInfo::kernelVersion() + QLatin1Char(')');
    return QStringLiteral("\n\n--\n") + bundleApplicationInfo() + platformName + system;
}

QWidget* FeedbackWindowController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("FeedbackWindowController"));

    auto* title = new QLabel(QStringLiteral("Send Feedback"), window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    auto* intro = new QLabel(
        QStringLiteral(
            "Tell us what went wrong or what you would like Tarn to do. Leave an e-mail address if "
            "we may write back."),
        window);
    intro->setWordWrap(true);

    descriptionTextField = new QLineEdit(window);
    descriptionTextField->setPlaceholderText(QStringLiteral("Short description"));
    detailsTextView = new PlaceHolderTextView(window);
    detailsTextView->setPlaceholder(
        QStringLiteral("Details: what you did, what happened, what you expected"));
    detailsTextView->setAccessibleName(QStringLiteral("Details"));
    detailsTextView->setAcceptRichText(false);
    detailsTextView->setMinimumHeight(140);
    emailTextField = new QLineEdit(window);
    emailTextField->setPlaceholderText(QStringLiteral("E-mail (optional)"));
    emailTextField->setAccessibleName(QStringLiteral("E-mail"));

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(title);
    column->addWidget(intro);
    column->addSpacing(6);
    column->addWidget(descriptionTextField);
    column->addWidget(detailsTextView, 1);
    column->addWidget(emailTextField);
    column->addSpacing(6);
    window->resize(480, 380);
    return window;
}

void FeedbackWindowController::windowDidLoad() {
    GitOperationSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Send"));
    busyProgressIndicator = progressIndicator;

    const IncompleteFeedbackSession start = incompleteFeedbackSession.value_or(IncompleteFeedbackSession{});
    descriptionTextField->setText(start.descr.value_or(QString()));
    detailsTextView->setPlainText(start.details.value_or(QString()));
    emailTextField->setText(start.email ? *start.email
                                        : defaults_.value(Settings::lastFeedbackEmail).value_or(QString()));

    updateSubmitButtonOn(descriptionTextField, &QLineEdit::textChanged);
    updateSubmitButtonOn(emailTextField, &QLineEdit::textChanged);
    updateSubmitButtonOn(detailsTextView, &QTextEdit::textChanged);
    updateSubmitButton();
}

bool FeedbackWindowController::canSubmit() {
    return descriptionTextField && detailsTextView && !descriptionTextField->text().isEmpty() &&
           !detailsTextView->toPlainText().isEmpty();
}

std::optional<FeedbackWindowController::FeedbackRequest>
FeedbackWindowController::createFeedbackRequest(const QString& endpoint) const {
    const QUrl url(endpoint, QUrl::StrictMode);
    if (!isAcceptedEndpoint(url)) {
        TARN_LOG_WARNING("Feedback is sent over https only, not to '{}'", endpoint);
        return std::nullopt;
    }
    const QString details = detailsTextView->toPlainText() + detailsFooter();

    FeedbackRequest feedback;
    try {
        const nlohmann::json body{
            {"token", defaults_.value(Settings::feedbackToken).toStdString()},
            {"userEmail", emailTextField->text().toStdString()},
            {"description", (descriptionPrefix + descriptionTextField->text()).toStdString()},
            {"details", details.toStdString()},
        };
        feedback.body = QByteArray::fromStdString(body.dump());
    } catch (const nlohmann::json::exception&) {
        TARN_LOG_WARNING("Error: cannot create JSON from the feedback data");
        return std::nullopt;
    }
    feedback.request.setUrl(url);
    feedback.request.setTransferTimeout(requestTimeoutMilliseconds);
    feedback.request.setRawHeader("content-type", "application/json;charset=UTF-8");
    return feedback;
}

void FeedbackWindowController::submit() {
    if (isSending() || !canSubmit() || presentation() == Presentation::ended)
        return;
    endpoint_ = feedbackEndpoint(defaults_);
    std::optional<FeedbackRequest> feedback = createFeedbackRequest(endpoint_);
    if (!feedback)
        return;
    setSending(true);
    QNetworkReply* reply = sharedUrlSession().post(feedback->request, feedback->body);
    reply_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        reply_ = nullptr;
        // As a URL session reports it: an error is a reply that never arrived; an HTTP status of any
        // value is a reply, whose body decides.
        std::optional<QString> error;
        if (reply->error() != QNetworkReply::NoError &&
            !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            error = reply->errorString();
        handleReply(finishedReplyBody(*reply), error);
    });
}

void FeedbackWindowController::handleReply(const QByteArray& data, const std::optional<QString>& error) {
    defaults_.set(Settings::lastFeedbackEmail, emailTextField->text());
    setSending(false);

    if (data.isEmpty())
        TARN_LOG_WARNING("Error: did not receive data");
    if (error) {
        TARN_LOG_WARNING("Calling POST on {} failed", endpoint_);
        TARN_LOG_WARNING("{}", *error);
    }
    if (data.isEmpty() || error)
        return;

    const nlohmann::json reply = nlohmann::json::parse(data.toStdString(), nullptr, false);
    if (reply.is_discarded()) {
        TARN_LOG_WARNING("Parsing the reply of POST to {} failed", endpoint_);
        return;
    }
    if (!reply.is_object()) {
        TARN_LOG_WARNING("Could not get JSON from responseData as dictionary");
        return;
    }
    const auto success = reply.find("success");
    if (success != reply.end() && success->is_string() && success->get<std::string>() == "true")
        endSheet(TarnSheetResult::success());
}

void FeedbackWindowController::setSending(bool sending) {
    longOperationInProgress = sending;
    QWidget* content = contentView();
    setSubviewsEnabled(content, !sending);
    // A text view is no control to the walk above.
    detailsTextView->setEnabled(!sending);
    if (sending) {
        busyProgressIndicator->setVisible(true);
        busyProgressIndicator->startAnimation();
    } else {
        busyProgressIndicator->stopAnimation();
        busyProgressIndicator->setVisible(false);
    }
    updateSubmitButton();
}

void FeedbackWindowController::collectFeedback(FeedbackWindowController& sheet,
                                               std::optional<IncompleteFeedbackSession>& incompletedSession) {
    if (sheet.result.isSuccess()) {
        incompletedSession.reset();
        return;
    }
    incompletedSession = IncompleteFeedbackSession{
        sheet.descriptionTextField ? std::optional(sheet.descriptionTextField->text()) : std::nullopt,
        sheet.detailsTextView ? std::optional(sheet.detailsTextView->toPlainText()) : std::nullopt,
        sheet.emailTextField ? std::optional(sheet.emailTextField->text()) : std::nullopt,
    };
}
