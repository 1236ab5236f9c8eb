#pragma once

// The bar above the commit list of a repository tab. It tells that the list does not show the usual
// history: the reflog mode is on ("Reflog mode enabled", with an "Exit" link), or the list is filtered to
// some references ("Filtered by:" and their names, with a "Clear filter" link). Otherwise it has no
// height. It follows the tab's snapshots: the controller calls repositoryDataUpdated() after every new
// snapshot of its own. It reads the snapshot and acts on the tab through the closures below, which the tab
// sets.

#include <functional>
#include <memory>

#include <QLabel>
#include <QStringList>
#include <QWidget>

class RepositoryData;

class RevisionListStatusBar : public QWidget {
public:
    static constexpr int shownHeight = 24;

    explicit RevisionListStatusBar(QWidget* parent = nullptr);

    // The tab's current snapshot; none while there is none or the tab is gone.
    std::function<std::shared_ptr<const RepositoryData>()> repositoryData;
    // Empties the worktree's reference filter (keeping the hidden references), stores it and refreshes.
    std::function<void()> onClearReferenceFilter;
    // Switches the tab's reflog mode and refreshes everything.
    std::function<void()> onToggleReflogMode;

    // Builds the bar's contents once the closures are set.
    void setup();
    void repositoryDataUpdated();
    // Shows what data says; the texts stay as they were when neither mode applies.
    void update(const RepositoryData& data);
    // The link's action: leaves the reflog mode and refreshes everything, or clears the filter.
    void linkClicked();

    // The filtered references with "HEAD" standing for the current branch and its upstream.
    static QStringList shownReferences(const RepositoryData& data);
    // The references' short names in single quotes, joined with ", ".
    static QString statusText(const QStringList& references);

    const QStringList& references() const { return references_; }
    QLabel* headerLabel() const { return headerLabel_; }
    QLabel* statusLabel() const { return statusLabel_; }
    QLabel* cancelReferenceTextField() const { return cancelReferenceTextField_; }

private:
    void setLinkText(const QString& text);

    QLabel* headerLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* cancelReferenceTextField_ = nullptr;
    QStringList references_;
};
