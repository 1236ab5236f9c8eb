#pragma once

// The application's one HTTP client: a QNetworkAccessManager made on first use on the main thread and
// owned by the application object, so that every request shares its connections and it is gone before
// Qt's network layer shuts down. Main thread only.

class QNetworkAccessManager;

QNetworkAccessManager& sharedUrlSession();

// Ends the client before the application object goes: requests still open (a picture being fetched for a
// view already closed) are aborted and deleted with it, so that none outlives the network layer. The
// next use makes a new client.
void endUrlSession();
