#pragma once

// The rebase window's end of the channel to tarn_ri, the editor program that git runs during an
// interactive rebase. The socket is a SEQPACKET Unix socket, so every message keeps its bounds, in the
// per-user folder "tarn" (mode 0700) under XDG_RUNTIME_DIR (a private folder in the system's temporary
// folder without one). Each channel has a socket of its own, named when it starts listening; the git run
// of its window hands the path to tarn_ri in TARN_RI_SOCKET, so a second window never takes the first
// one's requests. Only a peer that runs as this user is served (SO_PEERCRED); a new connection replaces
// the one served before. Everything runs on the thread that owns the channel.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

class QSocketNotifier;

class RebaseEditorChannel : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxMessageSize = 65536;
    static inline const QString socketEnvironmentName = QStringLiteral("TARN_RI_SOCKET");

    explicit RebaseEditorChannel(QObject* parent = nullptr);
    ~RebaseEditorChannel() override;

    // The per-user folder of the sockets, made when missing; nothing when it is not this user's alone.
    static std::optional<QString> socketFolder();

    // Starts listening on a new socket; false (logged "Failed to start IPC listener: ") when it cannot.
    bool startListening();
    // Closes the connection and the socket and removes the socket file.
    void stop();
    QString socketPath() const { return socketPath_; }
    bool isConnected() const { return connection_ >= 0; }

    // Sends one message on the current connection; nothing without one.
    void send(const QString& text);
    // Closes the current connection without an answer (its peer then fails).
    void dropConnection() { closeConnection(); }

    // Every message received, as UTF-8 text (messages that are not UTF-8 are dropped).
    std::function<void(const QString&)> onMessage;

private:
    void acceptConnection();
    void readConnection();
    void closeConnection();

    int listener_ = -1;
    int connection_ = -1;
    QString socketPath_;
    std::unique_ptr<QSocketNotifier> listenerNotifier_;
    std::unique_ptr<QSocketNotifier> connectionNotifier_;
};
