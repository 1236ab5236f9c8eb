#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QString>

// The first window: names the repository found for a path, or why none was found. It stands until the
// application shell takes its place.
class StartWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit StartWindow(const QString& path, QWidget* parent = nullptr);

    // What the window shows.
    QString text() const;

private:
    QLabel* label_;
};

// The repository that holds path as the library reports it, or the library's error text.
QString describeRepository(const QString& path);
