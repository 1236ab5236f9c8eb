#pragma once

// The parsed form of a remote's URL text: a remote's "url" in the git configuration, or what the user types
// into the clone, remote and submodule sheets. Parsing never fails: text that is no URL keeps only its raw
// text and the hosting type unknown. An immutable value, safe to share between threads.

#include <cstdint>
#include <optional>

#include <QString>
#include <QUrl>

#include "Models/RemoteType.h"

// The protocol of a remote URL; plain http counts as https.
enum class NetworkProtocol : uint8_t { ssh, https };

// "ssh" or "https".
QString rawValue(NetworkProtocol networkProtocol);
// From the raw value: "ssh" or "https", exactly; anything else gives none.
std::optional<NetworkProtocol> networkProtocolFromRawValue(const QString& rawValue);
// From a URL scheme, exactly and case-sensitively: "ssh" gives ssh, "http" and "https" give https.
std::optional<NetworkProtocol> networkProtocolFromScheme(const QString& scheme);

class RepositoryUrl {
public:
    explicit RepositoryUrl(const QString& text);

    // The text exactly as given.
    const QString& rawUrlString() const { return rawUrlString_; }
    const std::optional<NetworkProtocol>& networkProtocol() const { return networkProtocol_; }
    // The normalised text parsed as a URL.
    const std::optional<QUrl>& url() const { return url_; }
    const std::optional<QString>& host() const { return host_; }
    // The URL's user; always none for ssh, whose user ("git", or an organisation) names no account.
    const std::optional<QString>& username() const { return username_; }
    RemoteType remoteType() const { return remoteType_; }
    // The path without its leading "/" and one trailing ".git", for example owner/repository.
    const std::optional<QString>& slug() const { return slug_; }
    // The last path component without one trailing ".git".
    const std::optional<QString>& repositoryName() const { return repositoryName_; }
    // The normalised text that was parsed: scp-like forms rewritten as ssh:// URLs.
    const std::optional<QString>& urlString() const { return urlString_; }

private:
    QString rawUrlString_;
    std::optional<NetworkProtocol> networkProtocol_;
    std::optional<QUrl> url_;
    std::optional<QString> host_;
    std::optional<QString> username_;
    RemoteType remoteType_ = RemoteType::unknown;
    std::optional<QString> slug_;
    std::optional<QString> repositoryName_;
    std::optional<QString> urlString_;
};
