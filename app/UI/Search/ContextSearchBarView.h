#pragma once

// The search bar inside a tab's commit list: it marks the commits that contain the searched text and
// steps through them. Hidden until the user asks to find.
//
// Typing searches 0.2 seconds after the last change, as a job through the library; a newer text or hiding
// the bar cancels the running search. Every search has a number and only the current one's outcome
// reaches the bar, so the busy indicator runs exactly while the current search runs.

#include <cstdint>
#include <memory>
#include <optional>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "Controls/SegmentedControl.h"
#include "Controls/SpinningProgressIndicator.h"
#include "UI/Search/SearchHost.h"
#include "Utils/DelayedAction.h"

class Job;
class TabContext;

class ContextSearchBarView : public QWidget {
public:
    static constexpr int kTotalHeight = 24;

    explicit ContextSearchBarView(QWidget* parent = nullptr);
    ~ContextSearchBarView() override;

    std::weak_ptr<TabContext> repositoryController;
    // What the bar searches and selects in; set before setup().
    std::weak_ptr<SearchHost> host;

    // Builds the bar's contents once the controller is set.
    void setup();
    // Whether the user asked for the bar; it shows while this holds. Hiding ends any search.
    bool isBarVisible() const { return isBarVisible_; }
    void setBarVisible(bool visible);
    // The count label: "1 match", "n matches", or empty with hide.
    void setMatchesCount(int64_t count, bool hide);

    // Searches the commit list's rows for text now (none or empty: ends the search and its marks).
    void startContextSearch(const std::optional<QString>& text);
    // The field's text changed.
    void searchTextDidChange();
    // The previous match above the selected row, or the next one below it.
    void jumpToPreviousMatch();
    void jumpToNextMatch();

    QLineEdit* searchTextField() const { return searchTextField_; }
    SpinningProgressIndicator* busyIndicator() const { return busyIndicator_; }
    QLabel* matchesCountLabel() const { return matchesCountLabel_; }
    SegmentedControl* jumpControl() const { return jumpControl_; }
    QPushButton* doneButton() const { return doneButton_; }
    const std::shared_ptr<Job>& activeSearchJob() const { return activeSearchJob_; }
    bool isSearchPending() const { return refreshContextSearch_ && refreshContextSearch_->isPending(); }
    uint64_t searchNumber() const { return searchNumber_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setBusy(bool busy);
    void finishSearch(uint64_t number, const QString& text, const GitResult<std::vector<OidHandle>>& result);
    bool handleKey(QKeyEvent* event);

    bool isBarVisible_ = false;
    QPointer<QLineEdit> searchTextField_;
    QPointer<SpinningProgressIndicator> busyIndicator_;
    QPointer<QLabel> matchesCountLabel_;
    QPointer<SegmentedControl> jumpControl_;
    QPointer<QPushButton> doneButton_;
    std::shared_ptr<Job> activeSearchJob_;
    std::shared_ptr<DelayedAction<std::optional<QString>>> refreshContextSearch_;
    uint64_t searchNumber_ = 0;
};
