#pragma once

// The application's one HTTP client: a QNetworkAccessManager made on first use on the main thread and
// owned by the application object, so that every request shares its connections and it is gone before
// Qt's network layer shuts down. Main thread only.

class QByteArray;
class QNetworkAccessManager;
class QNetworkReply;

QNetworkAccessManager& sharedUrlSession();

// Ends the client before the application object goes: requests still open (a picture being fetched for a
// view already closed) are aborted and deleted with it, so that none outlives the network layer. The
// next use makes a new client.
void endUrlSession();

// The body of a finished reply; empty for one that never opened (the server could not be reached, or the
// request was aborted), which has no body to read and would only log that it is not open.
QByteArray finishedReplyBody(QNetworkReply& reply);
