#pragma once

// The repository tabs that closed, oldest first, kept in memory so that they can be reopened. A tab the
// user closes is recorded with its neighbours and its window's repositories; the will-close that follows
// for it adds nothing. Tabs that closed within a short time of the last one closed together with it; when
// such a run is exactly the tabs of one window, that window can be reopened whole. Main thread.

#include <cstddef>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

// A repository tab that closed, kept so that it can be reopened.
struct ClosedWindow {
    QRectF frame;
    bool isFullScreen = false;
    // The working directory of the tab's repository.
    QString path;
    std::optional<QString> workspaceId;
    QDateTime closeTime;
    // The repositories of the tabs left and right of it when it closed.
    std::optional<QString> previousTabPath;
    std::optional<QString> nextTabPath;
    // The repositories of all tabs of its window, when the window had more than one tab.
    std::optional<QStringList> allTabPaths;
    // The repository of the tab its window showed then, with allTabPaths.
    std::optional<QString> selectedTabPath;
};

class ClosedTabHistory {
public:
    // Records closed within this many milliseconds of the last one closed together with it.
    static constexpr qint64 closedTogetherMilliseconds = 2000;

    const std::vector<ClosedWindow>& records() const { return records_; }
    bool isEmpty() const { return records_.empty(); }

    // A tab the user closes.
    void recordUserClose(ClosedWindow record);
    // Whether the user's close recorded the tab of path already; answers for that close once.
    bool takeUserClose(const QString& path);
    // A tab that closed otherwise.
    void record(ClosedWindow record);

    static bool closedTogether(const ClosedWindow& record, const ClosedWindow& last);
    // The longest run of last records (two or more) that closed together and are exactly the tabs of the
    // window the first of them closed in, oldest first; none when there is no such run.
    std::optional<std::vector<ClosedWindow>> lastWindowGroup() const;
    // Removes the last record and answers it; none when there is none.
    std::optional<ClosedWindow> takeLast();
    // Removes the last count records, or all when there are fewer.
    void removeLast(size_t count);
    // The last record and every earlier one that closed together with it, the last first; the history is
    // emptied.
    std::vector<ClosedWindow> takeRecentlyClosed();

private:
    std::vector<ClosedWindow> records_;
    QSet<QString> recordedByUserClose_;
};
