#pragma once

// Sends one ApiRequest through its connection and waits for the answer on the calling thread (a nested
// event loop; 60 s at most). Every call has its own network manager: no cache, no cookies, nothing kept.
// Redirects are followed by hand, at most ten: the credential headers go only to the same scheme, host and
// port, and a redirect from https down to http is refused. Each answer is logged at debug level with the
// elapsed milliseconds, method, URL (no query) and status; a failing status also at warning level.

#include <map>
#include <utility>

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include "Utils/Rest/RestServiceConnection.h"
#include "Utils/Rest/RestValues.h"

namespace RestTransport {

// Header names as the server spelled them.
using Headers = std::map<QString, QString>;

struct RawResponse {
    QByteArray body;
    Headers headers;
};
struct JsonResponse {
    nlohmann::json value;
    Headers headers;
};

// serverUrl with slug appended as path segments (a trailing "/" of the address is not doubled).
QUrl resourceUrl(const QUrl& serverUrl, const QString& slug);

RestResult<RawResponse> request(const RestServiceConnection& connection, const ApiRequest& apiRequest,
                                bool jsonRequest);
// request with the JSON flag, the body parsed; an object or a list, else jsonParseError.
RestResult<JsonResponse> jsonRequest(const RestServiceConnection& connection, const ApiRequest& apiRequest);

} // namespace RestTransport
