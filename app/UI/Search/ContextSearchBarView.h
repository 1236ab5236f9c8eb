#pragma once

// The search bar inside a tab's commit list: it marks the commits that contain the searched text and
// steps through them. Hidden until the user asks to find.

#include <cstdint>
#include <memory>

#include <QWidget>

class RepositoryController;

class ContextSearchBarView : public QWidget {
public:
    explicit ContextSearchBarView(QWidget* parent = nullptr);

    std::weak_ptr<RepositoryController> repositoryController;

    // Builds the bar's contents once the controller is set.
    void setup();
    // Whether the user asked for the bar; it shows while this holds.
    bool isBarVisible() const { return isBarVisible_; }
    void setBarVisible(bool visible);
    // The count label: "1 match", "n matches", or empty with hide.
    void setMatchesCount(int64_t count, bool hide);

private:
    bool isBarVisible_ = false;
};
