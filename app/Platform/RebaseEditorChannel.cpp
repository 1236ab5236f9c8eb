#include "Platform/RebaseEditorChannel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStringDecoder>

#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"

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
    if (static_cast<size_t>(encoded.size()) >= sizeof(address.sun_path)) {
        TARN_LOG_ERROR("Failed to start IPC listener: the path {} is too long", path);
        return false;
    }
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
    listener_ = descriptor;
    socketPath_ = path;
    listenerNotifier_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    connect(listenerNotifier_.get(), &QSocketNotifier::activated, this, [this] { acceptConnection(); });
    return true;
}

void RebaseEditorChannel::stop() {
    closeConnection();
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
    closeConnection();
    connection_ = accepted;
    connectionNotifier_ = std::make_unique<QSocketNotifier>(connection_, QSocketNotifier::Read);
    connect(connectionNotifier_.get(), &QSocketNotifier::activated, this, [this] { readConnection(); });
}

void RebaseEditorChannel::readConnection() {
    QByteArray buffer(maxMessageSize, Qt::Uninitialized);
    const ssize_t received = recv(connection_, buffer.data(), static_cast<size_t>(buffer.size()), 0);
    if (received < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (received <= 0) {
        // The peer went away: nobody is left to answer.
        connectionNotifier_->setEnabled(false);
        return;
    }
    buffer.truncate(received);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(buffer);
    if (decoder.hasError())
        return;
    if (onMessage)
        onMessage(text);
}

void RebaseEditorChannel::send(const QString& text) {
    if (connection_ < 0)
        return;
    const QByteArray bytes = text.toUtf8();
    if (::send(connection_, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) < 0)
        TARN_LOG_ERROR("IPC send error: {}", std::strerror(errno));
}

void RebaseEditorChannel::closeConnection() {
    connectionNotifier_.reset();
    if (connection_ >= 0) {
        close(connection_);
        connection_ = -1;
    }
}
