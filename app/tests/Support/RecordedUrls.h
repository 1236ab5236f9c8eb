#pragma once

// Takes the web and file addresses the application hands to the desktop (QDesktopServices::openUrl) while
// it lives, records them and opens nothing.

#include <functional>

#include <QObject>
#include <QUrl>

namespace tarn::test {

class RecordedUrls : public QObject {
    Q_OBJECT
public:
    // Each address taken goes to taken.
    explicit RecordedUrls(std::function<void(const QUrl&)> taken);
    ~RecordedUrls() override;

public Q_SLOTS:
    void open(const QUrl& url);

private:
    std::function<void(const QUrl&)> taken_;
};

} // namespace tarn::test
