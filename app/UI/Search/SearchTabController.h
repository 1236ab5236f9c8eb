#pragma once

// The sidebar's search page: a search field with the recent searches, a menu of what to search and where,
// a count of results, and the list of commits found (with their matching files for diff searches). Return
// starts a history search as a job; each commit found is listed at once and marked in the commit list.
//
// Every search has a number, and each result, start and end that a job sends back carries it: what a
// replaced search still sends is dropped. The busy indicator runs exactly while the current search runs;
// a failed search shows its error in place of the count.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include "Controls/FilterTextField.h"
#include "Extensions/Bt/CommitStore.h"
#include "Models/RevisionSearchQuery.h"
#include "Models/RevisionWithFiles.h"
#include "UI/Search/SearchHost.h"
#include "UI/Search/SearchResultModel.h"
#include "Utils/DelayedAction.h"

class Job;
#include "UI/Search/SearchTextField.h"

class SearchTabController : public QWidget, public FilterTextFieldDelegate {
public:
    explicit SearchTabController(std::weak_ptr<SearchHost> host, QWidget* parent = nullptr);
    ~SearchTabController() override;

    SearchTextField* searchTextField() const { return searchTextField_; }
    QToolButton* searchTypePopUpButton() const { return searchTypePopUpButton_; }
    QLabel* resultsLabel() const { return resultsLabel_; }
    QTreeView* outlineView() const { return outlineView_; }
    SearchResultModel& results() const { return *model_; }

    RevisionSearchType revisionSearchType() const { return revisionSearchType_; }
    RevisionSearchScope revisionSearchScope() const { return revisionSearchScope_; }
    bool isSearchInProgress() const { return isSearchInProgress_; }
    const std::shared_ptr<Job>& activeSearchJob() const { return activeSearchJob_; }
    // The number of the current search (0 before the first).
    uint64_t searchNumber() const { return searchNumber_; }

    // The sidebar calls it when the user switches to the search page.
    void focusSearchField();
    // The chosen type and scope with the field's text.
    RevisionSearchQuery currentQuery() const;
    // Starts a search, or clears the results and marks for none or an empty text.
    void search(const std::optional<RevisionSearchQuery>& query);
    // Return in the field: searches, remembers the query and moves the focus to the results.
    void filterTextFieldDidPressReturn();
    // The type and scope items of the menu.
    void chooseSearchType(RevisionSearchType type);
    void chooseSearchScope(RevisionSearchScope scope);
    // Runs a recent query as Return would.
    void chooseRecentQuery(const RevisionSearchQuery& query);

    void addRecentQuery(const RevisionSearchQuery& query);
    void clearRecentQueries();
    void updateSearchTypeMenu();
    void updateRecentQueryMenu();
    void updateResultsLabel();
    void clearResults();
    // One result of the current search.
    void addResult(const std::shared_ptr<const RevisionWithFiles>& result, const RevisionSearchQuery& query);

    // The menu's texts.
    static QString placeholder(RevisionSearchType type);
    static QString typeTitle(RevisionSearchType type);
    static QString recentQueryTitle(const RevisionSearchQuery& query);

    void filterTextDidChange(FilterTextField* field) override;
    void filterDidCancel() override;
    void filterDidSubmit() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setSearchInProgress(bool inProgress);
    void storeRecentQueries(const std::vector<RevisionSearchQuery>* adding, const RevisionSearchQuery* query);
    void searchEnded(uint64_t number, const GitResult<>& result);
    void deliverResult(uint64_t number, const std::shared_ptr<const RevisionWithFiles>& result,
                       const RevisionSearchQuery& query);
    void selectionChanged();
    std::vector<SearchResultItem*> selectedItems() const;
    void deleteSelectedRows();

    std::weak_ptr<SearchHost> host_;
    bool isSearchInProgress_ = false;
    QPointer<SearchTextField> searchTextField_;
    QPointer<QToolButton> searchTypePopUpButton_;
    std::vector<QPointer<QAction>> typeItems_;
    std::vector<QPointer<QAction>> scopeItems_;
    QPointer<QLabel> resultsLabel_;
    QPointer<QTreeView> outlineView_;
    SearchResultModel* model_ = nullptr;
    std::shared_ptr<DelayedAction<>> refreshSearchHighlighting_;
    std::shared_ptr<Job> activeSearchJob_;
    std::shared_ptr<const CommitStore> matchesCommitStore_;
    RevisionSearchType revisionSearchType_ = RevisionSearchType::message;
    RevisionSearchScope revisionSearchScope_ = RevisionSearchScope::repository;
    uint64_t searchNumber_ = 0;
    bool clearing_ = false;
    bool restoringSelection_ = false;
    QItemSelection acceptedSelection_;
};
