/*
 * Maps HTTP methods to their wire texts and back, and words service errors for the user. The way
 * back searches with httpMethodText itself, so the two directions cannot disagree. An error's kind
 * decides which of its stored fields, if any, enter the description.
 */
#include "Utils/Rest/RestValues.h"

QString httpMethodText(HTTPMethod method) {
    switch (method) {
    case HTTPMethod::GET:
        return QStringLiteral("GET");
    case HTTPMethod::POST:
        return QStringLiteral("POST");
    case HTTPMethod::PUT:
        return QStringLiteral("PUT");
    case HTTPMethod::DELETE:
        return QStringLiteral("DELETE");
    }
    return {};
}

// The comparison is case-sensitive, so "get" gives nothing. A new method needs an entry in this
// list as well as in the switch above.
std::optional<HTTPMethod> httpMethodFromText(const QString& text) {
    for (HTTPMethod method : {HTTPMethod::GET, HTTPMethod::POST, HTTPMethod::PUT, HTTPMethod::DELETE}) {
        if (httpMethodText(method) == text)
            return method;
    }
    return std::nullopt;
}

QString RestServiceError::description() const {
    switch (kind_) {
    case Kind::httpError:
        return QStringLiteral("HTTP Error %1").arg(httpCode_);
    case Kind::insufficientScope:
        return QStringLiteral("Required privileges: ") + text_;
    case Kind::notFound:
        // The 404 is spelled out because notFound() stores an address and leaves httpCode_ at 0.
        return QStringLiteral("Not Found (404): ") + url_.toString();
    case Kind::parseError:
        return QStringLiteral("Parse Error: ") + text_ + QStringLiteral(". Contact support");
    case Kind::remoteServiceError:
        return text_;
    case Kind::remoteServiceJsonError:
        // The body stays out of the text; callers reach it through json().
        return QStringLiteral("Error: raw json error");
    case Kind::unknown:
        return QStringLiteral("Error: ") + text_;
    case Kind::alreadyExists:
        // hasText_ is false only after alreadyExists() without an argument, so a text that was
        // passed in is shown even when it is empty.
        return hasText_ ? text_ : QStringLiteral("Already exists");
    case Kind::authorizationLoadingError:
        return QStringLiteral("Cannot read authorization from KeyChain Access");
    case Kind::couldNotConnectToServer:
        return QStringLiteral("Could not connect to server");
    case Kind::emptyPaginator:
        return QStringLiteral("Paginator has no items");
    case Kind::jsonParseError:
        return QStringLiteral("Cannot parse JSON in server response");
    case Kind::request:
        return QStringLiteral("Unknown error");
    }
    return {};
}
