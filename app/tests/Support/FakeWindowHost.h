/*
 * Keeps tabs in two places: owned_ shares ownership of each created controller until close, while
 * groups holds plain pointers to the tabs that have been placed in a window. A tab starts with
 * createWindow and gets a group from showWindow or addTabbedWindow; from then on its frame and
 * full-screen flag are the group's. Changes of key window or selection end in announceKeyTab,
 * which tells the delegate only when the key group's selected tab differs from mainTab_. Changes
 * to the tabs of a group that keeps some are reported through announceUpdate.
 */
#pragma once

// A window host without a display for the window manager's tests: windows are lists of tabs, front to
// back, with a selected tab, a frame and a full-screen flag. It behaves as a desktop does where the rules
// depend on it: showing a window makes it key, closing the key window makes the next one key, and the
// tab the user works in is announced to the delegate when it changes.

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QRectF>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Shared/WindowHost.h"

namespace tarn::test {

class FakeWindowHost : public WindowHost {
public:
    // One window. The frame and flags belong to the window, so its tabs share them; selected is
    // null only once no tabs are left.
    struct Group {
        std::vector<TarnWindowController*> tabs;
        TarnWindowController* selected = nullptr;
        QRectF frame;
        bool fullScreen = false;
        bool minimized = false;
    };

    // Front to back.
    std::vector<std::shared_ptr<Group>> groups;
    // The application is active (some window of it is key).
    bool applicationActive = true;
    int fullScreenToggles = 0;

    Group* groupOf(const TarnWindowController& tab) const {
        for (const auto& group : groups) {
            if (std::find(group->tabs.begin(), group->tabs.end(), &tab) != group->tabs.end())
                return group.get();
        }
        return nullptr;
    }
    // An inactive application has no key window, but key_ is kept, so the same group is key again
    // when applicationActive returns to true.
    Group* keyGroup() const { return applicationActive ? key_ : nullptr; }
    size_t openTabCount() const { return owned_.size(); }

    void createWindow(std::shared_ptr<TarnWindowController> tab) override {
        // The address is read before tab is moved from: in an assignment the right side is
        // evaluated first, so owned_[tab.get()] written in one statement would use a null key.
        const TarnWindowController* key = tab.get();
        owned_[key] = Owned{std::move(tab), QRectF(), false};
    }

    void showWindow(TarnWindowController& tab) override {
        if (!groupOf(tab)) {
            auto group = std::make_shared<Group>();
            group->tabs = {&tab};
            group->selected = &tab;
            // Takes over what setFrame and toggleFullScreen stored while the tab had no group. The
            // tab must have come through createWindow, as operator[] would otherwise add an entry
            // without a controller.
            group->frame = owned_[&tab].frame;
            group->fullScreen = owned_[&tab].fullScreen;
            groups.insert(groups.begin(), group);
        }
        makeKeyAndOrderFront(tab);
    }

    void addTabbedWindow(TarnWindowController& anchor, TarnWindowController& tab,
                         Ordering ordering) override {
        Group* group = groupOf(anchor);
        if (!group) {
            showWindow(tab);
            return;
        }
        const auto position = std::find(group->tabs.begin(), group->tabs.end(), &anchor);
        // With tabs A and B and anchor A, above gives A, tab, B, and any other ordering gives tab,
        // A, B. The selection doesn't change.
        group->tabs.insert(ordering == Ordering::above ? position + 1 : position, &tab);
        announceUpdate(*group);
    }

    void close(TarnWindowController& tab) override {
        const auto found = owned_.find(&tab);
        if (found == owned_.end())
            return;
        // Holds the controller to the end of this method, so that tab stays valid after its entry
        // in owned_ is erased.
        const std::shared_ptr<TarnWindowController> keep = found->second.controller;
        if (delegate())
            delegate()->windowWillClose(tab);
        // Looked up only after windowWillClose, since the delegate may rearrange windows during
        // that call.
        if (Group* group = groupOf(tab)) {
            const auto position = std::find(group->tabs.begin(), group->tabs.end(), &tab);
            const size_t index = size_t(position - group->tabs.begin());
            group->tabs.erase(position);
            // The tab that moves into the closed one's place is selected, or the last one if there
            // is none. In A, B, C, closing a selected B (index 1) selects C; closing a selected C
            // gives min(2, 1) = 1, which is B.
            if (group->selected == &tab)
                group->selected =
                    group->tabs.empty() ? nullptr : group->tabs[std::min(index, group->tabs.size() - 1)];
            if (group->tabs.empty()) {
                std::erase_if(groups, [group](const auto& entry) { return entry.get() == group; });
                if (key_ == group)
                    key_ = groups.empty() ? nullptr : groups.front().get();
            } else {
                announceUpdate(*group);
            }
        }
        // Erased by key, not through found, because a delegate call in between may have changed
        // the map and made the iterator invalid.
        owned_.erase(&tab);
        announceKeyTab();
    }

    // The group's address serves only as an identity to compare; a tab that hasn't been shown
    // gives null.
    const void* tabGroup(const TarnWindowController& tab) const override { return groupOf(tab); }
    std::vector<TarnWindowController*> tabGroupWindows(const TarnWindowController& tab) const override {
        const Group* group = groupOf(tab);
        return group ? group->tabs : std::vector<TarnWindowController*>();
    }
    TarnWindowController* selectedWindow(const TarnWindowController& tab) const override {
        const Group* group = groupOf(tab);
        return group ? group->selected : nullptr;
    }
    void setSelectedWindow(TarnWindowController& tab) override {
        if (Group* group = groupOf(tab)) {
            group->selected = &tab;
            // Reaches the delegate only if this group is the key one, because announceKeyTab looks
            // at key_ alone.
            announceKeyTab();
        }
    }
    bool isKeyWindow(const TarnWindowController& tab) const override {
        const Group* group = keyGroup();
        return group && group == groupOf(tab) && group->selected == &tab;
    }
    void makeKeyAndOrderFront(TarnWindowController& tab) override {
        const auto found = std::find_if(groups.begin(), groups.end(), [&tab](const auto& group) {
            return std::find(group->tabs.begin(), group->tabs.end(), &tab) != group->tabs.end();
        });
        if (found == groups.end())
            return;
        // This copy keeps the group alive while it is out of the list, so the pointer stored in
        // key_ stays valid.
        std::shared_ptr<Group> group = *found;
        groups.erase(found);
        groups.insert(groups.begin(), group);
        group->selected = &tab;
        group->minimized = false;
        key_ = group.get();
        applicationActive = true;
        announceKeyTab();
    }
    std::vector<TarnWindowController*> orderedWindows() const override {
        std::vector<TarnWindowController*> ordered;
        for (const auto& group : groups)
            ordered.insert(ordered.end(), group->tabs.begin(), group->tabs.end());
        return ordered;
    }
    bool isVisible(const TarnWindowController& tab) const override {
        const Group* group = groupOf(tab);
        return group && !group->minimized && group->selected == &tab;
    }
    QRectF frame(const TarnWindowController& tab) const override {
        if (const Group* group = groupOf(tab))
            return group->frame;
        const auto found = owned_.find(&tab);
        return found == owned_.end() ? QRectF() : found->second.frame;
    }
    void setFrame(TarnWindowController& tab, const QRectF& frame) override {
        // Once the tab is in a group, the frame in owned_ is no longer read or updated.
        if (Group* group = groupOf(tab))
            group->frame = frame;
        else
            owned_[&tab].frame = frame;
    }
    bool isFullScreen(const TarnWindowController& tab) const override {
        if (const Group* group = groupOf(tab))
            return group->fullScreen;
        const auto found = owned_.find(&tab);
        return found != owned_.end() && found->second.fullScreen;
    }
    void toggleFullScreen(TarnWindowController& tab) override {
        ++fullScreenToggles;
        if (Group* group = groupOf(tab))
            group->fullScreen = !group->fullScreen;
        else
            owned_[&tab].fullScreen = !owned_[&tab].fullScreen;
    }

    // What the user does.

    void userClose(TarnWindowController& tab) {
        if (delegate())
            delegate()->windowShouldClose(tab);
        // Closes the tab whatever the delegate did in windowShouldClose.
        close(tab);
    }
    void userCloseWindow(TarnWindowController& anyTab) {
        // A copy of the list, since each close removes its tab from the group's own list. A tab
        // without a group gives an empty list, and nothing is closed.
        const std::vector<TarnWindowController*> tabs = tabGroupWindows(anyTab);
        for (TarnWindowController* tab : tabs)
            userClose(*tab);
    }
    // Drags a tab out into a window of its own, which becomes key.
    void dragOut(TarnWindowController& tab) {
        Group* source = groupOf(tab);
        std::erase(source->tabs, &tab);
        if (source->selected == &tab)
            source->selected = source->tabs.empty() ? nullptr : source->tabs.front();
        auto group = std::make_shared<Group>();
        group->tabs = {&tab};
        group->selected = &tab;
        // Read before an emptied source group is dropped below. A window at (100, 100) gives a new
        // one at (130, 130) of the same size.
        group->frame = source->frame.translated(30, 30);
        groups.insert(groups.begin(), group);
        if (source->tabs.empty())
            std::erase_if(groups, [source](const auto& entry) { return entry.get() == source; });
        else
            announceUpdate(*source);
        // Its new window becomes main, also when the tab was the main one before.
        mainTab_.reset();
        makeKeyAndOrderFront(tab);
    }
    // Merges every window into the key one, each window's tabs after the others in window order.
    void mergeAllWindows() {
        // Needs a key window. If it holds A, B and the others hold C and D, E, the result is A, B,
        // C, D, E with the key window's selection unchanged.
        Group* target = key_;
        for (const auto& group : groups) {
            if (group.get() != target) {
                target->tabs.insert(target->tabs.end(), group->tabs.begin(), group->tabs.end());
            }
        }
        std::erase_if(groups, [target](const auto& group) { return group.get() != target; });
        mainTab_.reset();
        announceKeyTab();
        announceUpdate(*target);
    }
    // Moves a tab to another place in its window.
    void reorder(TarnWindowController& tab, size_t index) {
        Group* group = groupOf(tab);
        std::erase(group->tabs, &tab);
        // The index counts places after the tab has been taken out: moving A to 2 in A, B, C gives
        // B, C, A, and a larger index also puts it last.
        group->tabs.insert(group->tabs.begin() + std::min(index, group->tabs.size()), &tab);
        announceUpdate(*group);
    }

private:
    struct Owned {
        std::shared_ptr<TarnWindowController> controller;
        QRectF frame;
        bool fullScreen = false;
    };

    // The first tab stands for the whole group in the delegate call.
    void announceUpdate(Group& group) {
        if (delegate() && !group.tabs.empty())
            delegate()->windowDidUpdate(*group.tabs.front());
    }
    void announceKeyTab() {
        TarnWindowController* key = key_ ? key_->selected : nullptr;
        if (key == mainTab_.lock().get())
            return;
        mainTab_.reset();
        if (!key)
            return;
        // Set before the delegate is told, so that a nested call from the delegate finds the tab
        // already announced and doesn't repeat it.
        mainTab_ = owned_[key].controller;
        if (delegate())
            delegate()->windowDidBecomeMain(*key);
    }

    std::unordered_map<const TarnWindowController*, Owned> owned_;
    // Points into a group owned by groups, so whoever removes that group must also move key_ on.
    Group* key_ = nullptr;
    // Weak, so it doesn't keep a closed tab alive. Resetting it makes the next announceKeyTab
    // report the key tab even if it is the same one.
    std::weak_ptr<TarnWindowController> mainTab_;
};

} // namespace tarn::test
