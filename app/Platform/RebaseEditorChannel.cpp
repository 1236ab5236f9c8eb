/*
 * Runs the listening end of a local socket on the owner's event loop and hands one admitted peer's
 * messages to onMessage. startListening() makes the socket and a fresh secret. From then on
 * notifiers drive the work: acceptConnection() checks who the peer is and puts it in waiting_,
 * readWaiting() judges its first message and promotes it to connection_, and readConnection()
 * delivers what follows. secretUsed_ ties these steps together, since once it is set no further
 * peer is admitted until startListening() succeeds again. stop() undoes everything and may be
 * called in any state.
 */
#include "Platform/RebaseEditorChannel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QStringDecoder>

#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "Platform/ProcessAncestry.h"

namespace {

// 32 bytes from the system's random source, as 64 hexadecimal digits.
QString newSecret() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

// Compares every byte whatever the first difference, so that the time taken tells nothing of the secret.
bool sameSecret(const QByteArray& given, const QByteArray& expected) {
    // Only the length can end the comparison early, and that is no secret: the prefix and 64
    // digits always make 71 bytes.
    if (given.size() != expected.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype index = 0; index < given.size(); ++index)
        difference |= static_cast<unsigned char>(given[index] ^ expected[index]);
    return difference == 0;
}

// Reads one message of at most maxMessageSize bytes; none while nothing is there, an empty one when the
// peer went away.
std::optional<QByteArray> receiveMessage(int descriptor) {
    QByteArray buffer(RebaseEditorChannel::maxMessageSize, Qt::Uninitialized);
    const ssize_t received = recv(descriptor, buffer.data(), static_cast<size_t>(buffer.size()), 0);
    // Only these two errors mean "try later"; any other becomes -1, then length 0, and so reads
    // like a peer that went away.
    if (received < 0 && (errno == EAGAIN || errno == EINTR))
        return std::nullopt;
    buffer.truncate(std::max<ssize_t>(received, 0));
    return buffer;
}

} // namespace

RebaseEditorChannel::RebaseEditorChannel(QObject* parent)
    : QObject(parent) {}

RebaseEditorChannel::~RebaseEditorChannel() {
    stop();
}

std::optional<QString> RebaseEditorChannel::socketFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty()
                               ? runtime + QStringLiteral("/tarn")
                               : QDir::tempPath() + QStringLiteral("/tarn-") + QString::number(getuid());
    const QByteArray encoded = QFile::encodeName(folder);
    // A folder left from an earlier run is fine here, but EEXIST also covers a file, a link or
    // another user's folder, so the check below is needed in both cases.
    if (mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        TARN_LOG_ERROR("Failed to start IPC listener: cannot make {}: {}", folder, std::strerror(errno));
        return std::nullopt;
    }
    if (!isPrivateDirectory(folder)) {
        TARN_LOG_ERROR("Failed to start IPC listener: {} is not this user's private folder", folder);
        return std::nullopt;
    }
    return folder;
}

bool RebaseEditorChannel::startListening() {
    stop();
    const std::optional<QString> folder = socketFolder();
    if (!folder)
        return false;
    static std::atomic<unsigned> counter = 0;
    const QString path = *folder + QStringLiteral("/ri-%1-%2.sock").arg(getpid()).arg(++counter);
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    // The path's closing zero byte must fit too, so with Linux's 108-byte sun_path the longest
    // path accepted is 107 bytes.
    if (static_cast<size_t>(encoded.size()) >= sizeof(address.sun_path)) {
        TARN_LOG_ERROR("Failed to start IPC listener: the path {} is too long", path);
        return false;
    }
    // A file left by an earlier process with the same id would make bind() fail, even with nobody
    // listening on it.
    unlink(encoded.constData());
    const int descriptor = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        TARN_LOG_ERROR("Failed to start IPC listener: {}", std::strerror(errno));
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()) + 1);
    if (bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(descriptor, 4) != 0) {
        TARN_LOG_ERROR("Failed to start IPC listener: {}", std::strerror(errno));
        close(descriptor);
        return false;
    }
    // Members are set only after every call has succeeded, so after a failure the channel stays as
    // stop() left it: no path, no secret.
    listener_ = descriptor;
    socketPath_ = path;
    secret_ = newSecret();
    secretUsed_ = false;
    listenerNotifier_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    connect(listenerNotifier_.get(), &QSocketNotifier::activated, this, [this] { acceptConnection(); });
    return true;
}

void RebaseEditorChannel::stop() {
    closeConnection();
    closeWaiting();
    secret_.clear();
    // The notifier goes before its descriptor is closed, so that it never watches a closed number
    // or one already given to something else.
    listenerNotifier_.reset();
    if (listener_ >= 0) {
        close(listener_);
        listener_ = -1;
    }
    if (!socketPath_.isEmpty()) {
        unlink(QFile::encodeName(socketPath_).constData());
        socketPath_.clear();
    }
}

void RebaseEditorChannel::acceptConnection() {
    // A peer is accepted even when it is about to be refused: that takes it off the queue, which
    // would otherwise keep the notifier firing.
    const int accepted = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (accepted < 0)
        return;
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(accepted, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        credentials.uid != getuid()) {
        TARN_LOG_ERROR("IPC connection failed: a peer of user {} was refused", credentials.uid);
        close(accepted);
        return;
    }
    if (!isBelowOwnGitRun(credentials.pid)) {
        TARN_LOG_ERROR("IPC connection failed: process {} was refused, git did not start it for this rebase",
                       credentials.pid);
        close(accepted);
        return;
    }
    if (secretUsed_) {
        TARN_LOG_ERROR("IPC connection failed: process {} was refused while the editor is served",
                       credentials.pid);
        close(accepted);
        return;
    }
    if (waiting_.size() >= maxWaitingConnections) {
        TARN_LOG_ERROR("IPC connection failed: process {} was refused, too many connections wait",
                       credentials.pid);
        close(accepted);
        return;
    }
    Waiting entry{accepted, std::make_unique<QSocketNotifier>(accepted, QSocketNotifier::Read, this)};
    // The lambda keeps the descriptor, not a reference to the entry, because entries move when
    // waiting_ grows or loses one.
    connect(entry.notifier.get(), &QSocketNotifier::activated, this,
            [this, accepted] { readWaiting(accepted); });
    waiting_.push_back(std::move(entry));
}

bool RebaseEditorChannel::isBelowOwnGitRun(int64_t peer) const {
    // git runs the editor (itself, or through a shell), so the peer lies at least two levels below
    // Tarn; the process right below Tarn is the git run that Tarn started with this socket's path.
    const std::optional<std::vector<int64_t>> chain =
        ProcessAncestry::chainBelow(peer, static_cast<int64_t>(getpid()));
    // The chain starts at the peer: editor 300 under shell 200 under git 100 gives {300, 200,
    // 100}, and back() is git. A single element means a direct child of Tarn, with no git run
    // between.
    if (!chain || chain->size() < 2)
        return false;
    // When the environment cannot be read the optional is empty, which never equals a path, so the
    // peer is refused.
    return ProcessAncestry::environmentValue(chain->back(), socketEnvironmentName.toUtf8()) ==
           QFile::encodeName(socketPath_);
}

void RebaseEditorChannel::readWaiting(int descriptor) {
    const auto found = std::find_if(waiting_.begin(), waiting_.end(),
                                    [&](const Waiting& entry) { return entry.descriptor == descriptor; });
    if (found == waiting_.end())
        return;
    const std::optional<QByteArray> message = receiveMessage(descriptor);
    if (!message)
        return;
    // Without the check for an empty secret, the bare prefix would match when no secret is set.
    const bool presented =
        !secretUsed_ && !secret_.isEmpty() && sameSecret(*message, (secretPrefix + secret_).toLatin1());
    // The notifier is taken out first because erase() would destroy it while its signal is still
    // running; found is invalid afterwards.
    std::unique_ptr<QSocketNotifier> notifier = std::move(found->notifier);
    waiting_.erase(found);
    if (!presented) {
        if (!message->isEmpty())
            TARN_LOG_ERROR("IPC connection failed: a peer that did not present the secret was refused");
        // This runs in the notifier's own signal: it goes once the signal has returned.
        notifier->setEnabled(false);
        notifier.release()->deleteLater();
        close(descriptor);
        return;
    }
    secretUsed_ = true;
    // The chosen entry has already left waiting_, so this closes only the others and not the
    // descriptor about to be served.
    closeWaiting();
    closeConnection();
    connection_ = descriptor;
    // Removes the link to readWaiting(), so that later messages go to readConnection() alone.
    notifier->disconnect(this);
    connectionNotifier_ = std::move(notifier);
    connect(connectionNotifier_.get(), &QSocketNotifier::activated, this, [this] { readConnection(); });
}

void RebaseEditorChannel::readConnection() {
    const std::optional<QByteArray> message = receiveMessage(connection_);
    if (!message)
        return;
    // A socket whose peer has gone stays readable, so an enabled notifier would fire without end.
    // The descriptor itself stays open until closeConnection().
    if (message->isEmpty()) {
        // The peer went away: nobody is left to answer.
        connectionNotifier_->setEnabled(false);
        return;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(*message);
    if (decoder.hasError())
        return;
    if (onMessage)
        onMessage(text);
}

void RebaseEditorChannel::send(const QString& text) {
    if (connection_ < 0)
        return;
    const QByteArray bytes = text.toUtf8();
    // MSG_NOSIGNAL makes a vanished peer an EPIPE error to log instead of a SIGPIPE that would end
    // the process.
    if (::send(connection_, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) < 0)
        TARN_LOG_ERROR("IPC send error: {}", std::strerror(errno));
}

// Leaves secretUsed_ alone, so dropping a connection does not open the place for another peer.
void RebaseEditorChannel::closeConnection() {
    connectionNotifier_.reset();
    if (connection_ >= 0) {
        close(connection_);
        connection_ = -1;
    }
}

void RebaseEditorChannel::closeWaiting() {
    for (Waiting& entry : waiting_) {
        entry.notifier.reset();
        close(entry.descriptor);
    }
    waiting_.clear();
}
