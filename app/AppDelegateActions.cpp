// What reaches the application from outside: tarn_cli requests, clone links, folders to open.

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include "AppDelegate.h"
#include "Commands/TabControllerCommands/TarnCliRequest/TarnCliRequest.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"

namespace {

// Both prefixes are matched from the start of the link and case-sensitively; whatever follows the
// prefix is taken as the clone address.
const QString gitHubLinkPrefix = QStringLiteral("x-github-client://openRepo/");
const QString cloneLinkPrefix = QStringLiteral("sourcetree://cloneRepo?cloneUrl=");

// Whether git may be given address to clone: an https, ssh or git URL with a host, or an scp-like
// "user@host:path", none of them starting with "-" (git would read an option) or holding spaces or
// control characters.
bool isCloneableAddress(const QString& address) {
    if (address.isEmpty() || address.startsWith(QLatin1Char('-')))
        return false;
    // This runs on the address after percent-decoding, so a "%0A" or "%20" in a sourcetree link is
    // caught here as a real line feed or space.
    for (const QChar character : address) {
        if (character.isSpace() || character.category() == QChar::Other_Control)
            return false;
    }
    if (address.contains(QStringLiteral("://"))) {
        const QUrl url(address, QUrl::StrictMode);
        const QString scheme = url.scheme();
        return url.isValid() && !url.host().isEmpty() &&
               (scheme == QStringLiteral("https") || scheme == QStringLiteral("ssh") ||
                scheme == QStringLiteral("git"));
    }
    // The user part is optional, the host must begin and end with a letter or digit, and the path
    // needs at least one character that is not a slash or backslash first. "git@host:team/app.git"
    // matches; "host:/srv/app" and "C:\work" do not.
    static const QRegularExpression scpLike(
        QStringLiteral(R"(^(?:[A-Za-z0-9._~%+-]+@)?[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?:[^/\\].*$)"));
    return scpLike.match(address).hasMatch();
}

} // namespace

void AppDelegate::tarnApiRequest(const QString& request, TarnApplicationChannel::Done done) {
    // The callback is moved into the handler because the answer may come after this call has
    // returned. It is empty when handleArguments passes a request on, hence the test before it is
    // called.
    TarnCliRequest::shared().handle(request, [done = std::move(done)](const std::optional<QString>& error) {
        if (error)
            TARN_LOG_WARNING("{}", *error);
        if (done)
            done(error);
    });
}

void AppDelegate::handleArguments(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        applicationShouldOpenUntitledFile();
        return;
    }
    QStringList folders;
    QList<QUrl> fileUrls;
    for (const QString& argument : arguments) {
        if (TarnCliRequest::shared().isRequest(argument)) {
            tarnApiRequest(argument);
        } else if (argument.startsWith(QStringLiteral("file://"))) {
            fileUrls.append(QUrl(argument));
        } else if (argument.contains(QStringLiteral("://")) ||
                   argument.startsWith(QStringLiteral("sourcetree:")) ||
                   argument.startsWith(QStringLiteral("x-github-client:"))) {
            // After the session is back, so that the clone sheet has a window.
            runOnMain([this, argument] { handleURLEvent(argument); });
        } else if (argument.startsWith(QLatin1Char('-'))) {
            TARN_LOG_WARNING("Unknown option '{}'", argument);
        } else {
            folders.append(argument);
        }
    }
    if (!fileUrls.isEmpty())
        runOnMain([this, fileUrls] { openURLs(fileUrls); });
    if (!folders.isEmpty())
        openFiles(folders);
}

std::optional<QString> AppDelegate::cloneAddress(const QString& link) {
    QString address;
    if (link.startsWith(gitHubLinkPrefix)) {
        address = link.mid(gitHubLinkPrefix.size());
    } else if (link.startsWith(cloneLinkPrefix)) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The decoder works when its result is converted to the string, so hasError() means
        // something only after this assignment. Bytes that are not UTF-8, such as "%FF", give no
        // address.
        address = decoder(QByteArray::fromPercentEncoding(link.mid(cloneLinkPrefix.size()).toUtf8()));
        if (decoder.hasError())
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (const qsizetype ampersand = address.indexOf(QLatin1Char('&')); ampersand >= 0)
        address.truncate(ampersand);
    // Checked last, so that the text tested is exactly the text returned.
    if (!isCloneableAddress(address)) {
        TARN_LOG_WARNING("Refusing to clone '{}': not an https, ssh, git or scp-like address",
                         Log::redactUrlUserInfo(address));
        return std::nullopt;
    }
    return address;
}

void AppDelegate::handleURLEvent(const std::optional<QString>& link) {
    if (!link) {
        TARN_LOG_ERROR("Received invalid custom URL.");
        return;
    }
    TARN_LOG_INFO("Received URL from custom scheme: {}", Log::redactUrlUserInfo(*link));
    const std::optional<QString> address = cloneAddress(*link);
    if (!address)
        return;
    // Without a main window the link is dropped, as the clone sheet needs a tab to show on.
    TarnWindowController* tab = firstTarnWindowController();
    if (!tab)
        return;
    if (services_.showCloneSheet)
        services_.showCloneSheet(*tab, *address);
    else
        tab->perform(TabAction::showCloneSheet);
}

void AppDelegate::openURLs(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        const auto opened = windows_.openRepository(url.isLocalFile() ? url.toLocalFile() : url.path());
        if (!opened)
            showOpeningError(opened.error());
    }
}

void AppDelegate::openFiles(const QStringList& paths) {
    for (const QString& path : paths)
        TARN_LOG_INFO("Open file: {}", path);
    for (const QString& path : paths) {
        // Each path is a job of its own and is captured by value, since the caller's list may be
        // gone when it runs.
        runOnMain([this, path] {
            const auto opened = windows_.openRepository(path);
            if (!opened)
                showOpeningError(opened.error());
        });
    }
}

void AppDelegate::showOpeningError(const ResultError& error) {
    TarnWindowController* tab = firstTarnWindowController();
    if (!tab) {
        windows_.newWindow();
        // Looked up again because newWindow() may have given the host its first window; if there
        // is still none, the error is not shown.
        tab = firstTarnWindowController();
    }
    if (tab)
        (void)tab->showErrorSheet(error);
}

TarnWindowController* AppDelegate::firstTarnWindowController() const {
    const std::vector<TarnWindowController*> ordered = windows_.host().orderedWindows();
    if (ordered.empty())
        return nullptr;
    // The front window stands for its tab group, whose selected tab may be another one; the front
    // window itself is the answer when the host names none.
    TarnWindowController* selected = windows_.host().selectedWindow(*ordered.front());
    return selected ? selected : ordered.front();
}
