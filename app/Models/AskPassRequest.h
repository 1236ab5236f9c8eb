#pragma once

// What a credential prompt of git or ssh asks for, as HandleAskPassCommand::parse classifies it.

#include <cstdint>

#include <QString>
#include <QUrl>

class AskPassRequest {
public:
    enum class Kind : uint8_t {
        // git asks for the user name for this remote URL.
        repositoryUsername,
        // The password of this user at this URL: an http or https remote, or ssh://user@host for ssh's
        // password prompt.
        internetPassword,
        // The passphrase of the SSH private key in this file.
        sshPassphrase,
        // A prompt that no rule recognises; never answered from storage, nothing stored.
        genericPassword,
        // ssh asks whether to trust a host key that it does not know or that changed: only the user may
        // answer, never from storage, and nothing is stored.
        sshHostKey,
    };

    static AskPassRequest repositoryUsername(const QUrl& url);
    static AskPassRequest internetPassword(const QString& username, const QUrl& url);
    static AskPassRequest sshPassphrase(const QString& keyPath);
    static AskPassRequest genericPassword();
    // host as ssh names it (with the address in parentheses where ssh gives one); fingerprint empty when
    // the question shows none.
    static AskPassRequest sshHostKey(const QString& host, const QString& fingerprint);

    Kind kind() const { return kind_; }
    // repositoryUsername, internetPassword.
    const QUrl& url() const { return url_; }
    // internetPassword.
    const QString& username() const { return username_; }
    // sshPassphrase.
    const QString& keyPath() const { return keyPath_; }
    // sshHostKey.
    const QString& host() const { return host_; }
    const QString& fingerprint() const { return fingerprint_; }

    // For test output and debugging; never holds a secret (the URL's password, if any, is left out).
    QString description() const;

    bool operator==(const AskPassRequest& other) const;

private:
    Kind kind_ = Kind::genericPassword;
    QUrl url_;
    QString username_;
    QString keyPath_;
    QString host_;
    QString fingerprint_;
};
