#pragma once

// Links from a repository tab to its pages on the hosting services: for each remote that lives on a known
// service (a public one by its URL, a self-hosted one through the account bound to it) a menu item "View
// … on <service>" that opens the repository's page in the desktop's browser. Only http and https pages
// are opened: an account's server address is the user's text, and a page of any other scheme (a file, a
// program's handler) gets no item. Main thread.

#include <functional>
#include <optional>

#include <QString>
#include <QUrl>

#include "Models/Remote.h"

class QMenu;
class TabContext;

class OpenRepositoryWebsite {
public:
    static OpenRepositoryWebsite& shared();

    // The remote's page: on a public service by its URL (with the account's values when one is bound),
    // on a self-hosted one only through its account; none otherwise or when the page is not http(s).
    static std::optional<QUrl> webAddress(const Remote& remote);
    // The service name of the remote's item, by the URL's kind for a public service, else by the bound
    // account's; empty when the remote gets no item.
    static QString serviceName(const Remote& remote);

    // Appends, after a separator, one item per remote with a page; nothing without remotes with pages.
    // The title names the repository when it has one remote ("View parent: name on GitHub"), else the
    // remote ("View 'origin' on GitHub").
    void addMenuItems(QMenu& menu, TabContext& controller) const;

    // Opens the remote's page; false when it has none.
    bool open(const Remote& remote) const;

    // What opens a page; the desktop's browser unless replaced (tests record instead).
    using UrlOpener = std::function<bool(const QUrl&)>;
    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

private:
    UrlOpener opener_;
};
