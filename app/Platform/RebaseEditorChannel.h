#pragma once

// The rebase window's end of the channel to tarn_ri, the editor program that git runs during an
// interactive rebase. The socket is a SEQPACKET Unix socket, so every message keeps its bounds, in the
// per-user folder "tarn" (mode 0700) under XDG_RUNTIME_DIR (a private folder in the system's temporary
// folder without one). Each channel has a socket of its own, named when it starts listening; the git run
// of its window hands the path to tarn_ri in TARN_RI_SOCKET, so a second window never takes the first
// one's requests.
//
// The socket's folder keeps other users out, but any program of this user could connect too, and read
// the values of the environment that git and tarn_ri were started with. So a peer is served only when
// it runs as this user (SO_PEERCRED) and is a descendant of the git run that was started for this
// channel: the peer's parents, followed up through /proc, reach Tarn through a child that Tarn started
// with this socket's path in its environment, at least one level between (git runs the editor); any
// other process is closed at once. Each listening also gets a one-time secret, handed to tarn_ri in
// TARN_RI_SECRET beside the path, as a second check: the peer's first message must be "SECRET:" and that
// secret. Connections wait unserved until they present it (a peer that presents anything else is closed
// at once); the first that presents it is served and uses the secret up, and every other connection is
// closed and refused from then on, so nobody can take the place of tarn_ri once it is talking to the
// window. Everything runs on the thread that owns the channel.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

class QSocketNotifier;

class RebaseEditorChannel : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxMessageSize = 65536;
    static inline const QString socketEnvironmentName = QStringLiteral("TARN_RI_SOCKET");
    static inline const QString secretEnvironmentName = QStringLiteral("TARN_RI_SECRET");
    // The first message of a peer: this prefix and the secret.
    static inline const QString secretPrefix = QStringLiteral("SECRET:");
    // Connections that may wait at once for their first message; more are refused.
    static constexpr size_t maxWaitingConnections = 16;

    explicit RebaseEditorChannel(QObject* parent = nullptr);
    ~RebaseEditorChannel() override;

    // The per-user folder of the sockets, made when missing; nothing when it is not this user's alone.
    static std::optional<QString> socketFolder();

    // Starts listening on a new socket; false (logged "Failed to start IPC listener: ") when it cannot.
    bool startListening();
    // Closes the connection and the socket and removes the socket file.
    void stop();
    QString socketPath() const { return socketPath_; }
    // The secret of this listening (64 hexadecimal digits); empty while not listening.
    QString secret() const { return secret_; }
    bool isConnected() const { return connection_ >= 0; }

    // Sends one message on the current connection; nothing without one.
    void send(const QString& text);
    // Closes the current connection without an answer (its peer then fails).
    void dropConnection() { closeConnection(); }

    // Every message received, as UTF-8 text (messages that are not UTF-8 are dropped).
    std::function<void(const QString&)> onMessage;

private:
    struct Waiting {
        int descriptor = -1;
        std::unique_ptr<QSocketNotifier> notifier;
    };

    void acceptConnection();
    // Whether the process peer descends from the git run that was started with this socket's path.
    bool isBelowOwnGitRun(int64_t peer) const;
    void readWaiting(int descriptor);
    void readConnection();
    void closeConnection();
    void closeWaiting();

    int listener_ = -1;
    int connection_ = -1;
    QString socketPath_;
    QString secret_;
    // Whether a peer has presented the secret: it is good for one connection only.
    bool secretUsed_ = false;
    std::vector<Waiting> waiting_;
    std::unique_ptr<QSocketNotifier> listenerNotifier_;
    std::unique_ptr<QSocketNotifier> connectionNotifier_;
};
