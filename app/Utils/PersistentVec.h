#pragma once

// A versioned list with stable handles. A data source replaces its list with an update (keep, insert,
// remove) while the views it handed out earlier keep showing the list as it was, and handles held by
// items stay valid. Elements live once in an arena; a slot is reused only when no live view can still
// see it. A store and its updates are used from one thread at a time; views are immutable.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

template <typename Element> class PersistentVec {
public:
    struct Handle {
        std::ptrdiff_t index = 0;

        friend bool operator==(Handle, Handle) = default;
        friend auto operator<=>(Handle, Handle) = default;
        struct Hash {
            size_t operator()(Handle handle) const { return std::hash<std::ptrdiff_t>()(handle.index); }
        };
    };

    // One immutable snapshot of the order of the list.
    struct ViewInner {
        uint32_t version = 0;
        std::vector<Handle> order;
    };

    // What users keep and read; while it lives, the slots of its handles are not reused.
    class View {
    public:
        uint32_t version() const { return inner_->version; }
        const std::vector<Handle>& order() const { return inner_->order; }
        size_t size() const { return inner_->order.size(); }
        bool empty() const { return inner_->order.empty(); }
        Handle operator[](size_t position) const { return inner_->order[position]; }
        // Whether two views share one snapshot.
        bool isSameSnapshot(const View& other) const { return inner_ == other.inner_; }

    private:
        friend class PersistentVec;
        explicit View(std::shared_ptr<const ViewInner> inner)
            : inner_(std::move(inner)) {}
        std::shared_ptr<const ViewInner> inner_;
    };

    // Builds the next version; used once. Nothing changes in the store before commit().
    class Update {
    public:
        Update(Update&& other) noexcept
            : store_(std::exchange(other.store_, nullptr))
            , version_(other.version_)
            , newOrder_(std::move(other.newOrder_))
            , retiredIndices_(std::move(other.retiredIndices_))
            , committed_(other.committed_) {}
        Update(const Update&) = delete;
        Update& operator=(const Update&) = delete;
        Update& operator=(Update&&) = delete;

        uint32_t version() const { return version_; }

        // The element stays in its slot with its value.
        void keep(Handle handle) { newOrder_.push_back(handle); }

        // Stores the element in the most recently freed slot, or in a new one.
        Handle insert(Element element) {
            Arena& arena = store_->arena_;
            Handle handle;
            if (!arena.free.empty()) {
                handle.index = arena.free.back();
                arena.free.pop_back();
                arena.elements[static_cast<size_t>(handle.index)] = std::move(element);
            } else {
                handle.index = static_cast<std::ptrdiff_t>(arena.elements.size());
                arena.elements.push_back(std::move(element));
            }
            newOrder_.push_back(handle);
            return handle;
        }

        // Leaves the element out of the new version; its slot is freed once no view can see it.
        void remove(Handle handle) { retiredIndices_.push_back(handle.index); }

        void commit() {
            if (committed_) {
                std::fputs("PersistentVec: an update was committed twice\n", stderr);
                std::abort();
            }
            committed_ = true;
            PersistentVec& store = *store_;
            store.currentVersion_ = version_;
            store.main_ = std::move(newOrder_);
            for (std::ptrdiff_t index : retiredIndices_)
                store.retired_.push_back(Retired{index, version_});
            store.publish();
        }

    private:
        friend class PersistentVec;
        Update(PersistentVec& store, uint32_t version)
            : store_(&store)
            , version_(version) {
            newOrder_.reserve(store.main_.size());
        }

        PersistentVec* store_;
        uint32_t version_;
        std::vector<Handle> newOrder_;
        std::vector<std::ptrdiff_t> retiredIndices_;
        bool committed_ = false;
    };

    PersistentVec() {
        published_ = std::make_shared<const ViewInner>();
        issued_.push_back(published_);
    }
    PersistentVec(const PersistentVec&) = delete;
    PersistentVec& operator=(const PersistentVec&) = delete;

    // The element behind a handle of a live view.
    const Element& operator[](Handle handle) const {
        return arena_.elements[static_cast<size_t>(handle.index)];
    }

    uint32_t currentVersion() const { return currentVersion_; }
    const std::vector<Handle>& main() const { return main_; }

    Update beginUpdate() {
        if (currentVersion_ == std::numeric_limits<uint32_t>::max()) {
            std::fputs("PersistentVec: version counter exhausted\n", stderr);
            std::abort();
        }
        return Update(*this, currentVersion_ + 1);
    }

    // The view of the current version.
    View view() const { return View(published_); }

    // A new view of the current version with only the elements that satisfy filter, in list order.
    template <typename Filter> View view(Filter&& filter) {
        dropReleasedViews();
        auto inner = std::make_shared<ViewInner>();
        inner->version = currentVersion_;
        for (Handle handle : main_) {
            if (filter((*this)[handle]))
                inner->order.push_back(handle);
        }
        std::shared_ptr<const ViewInner> shared = std::move(inner);
        issued_.push_back(shared);
        return View(std::move(shared));
    }

    // The free slots, the one reused next last.
    const std::vector<std::ptrdiff_t>& freeSlots() const { return arena_.free; }
    size_t retiredCount() const { return retired_.size(); }
    size_t slotCount() const { return arena_.elements.size(); }

private:
    struct Arena {
        std::vector<Element> elements;
        std::vector<std::ptrdiff_t> free;
    };
    struct Retired {
        std::ptrdiff_t index;
        // The first version that no longer holds the slot.
        uint32_t death;
    };

    void publish() {
        auto inner = std::make_shared<ViewInner>();
        inner->version = currentVersion_;
        inner->order = main_;
        std::shared_ptr<const ViewInner> shared = std::move(inner);
        issued_.push_back(shared);
        // The previous snapshot now lives only as long as somebody still holds a view of it.
        published_ = std::move(shared);
        reclaim();
    }

    void dropReleasedViews() {
        issued_.erase(
            std::remove_if(issued_.begin(), issued_.end(),
                           [](const std::weak_ptr<const ViewInner>& view) { return view.expired(); }),
            issued_.end());
    }

    void reclaim() {
        dropReleasedViews();
        uint32_t oldestLive = currentVersion_;
        bool anyLive = false;
        for (const auto& weak : issued_) {
            if (std::shared_ptr<const ViewInner> view = weak.lock()) {
                oldestLive = anyLive ? std::min(oldestLive, view->version) : view->version;
                anyLive = true;
            }
        }
        size_t freed = 0;
        while (freed < retired_.size() && retired_[freed].death <= oldestLive) {
            arena_.free.push_back(retired_[freed].index);
            ++freed;
        }
        retired_.erase(retired_.begin(), retired_.begin() + static_cast<std::ptrdiff_t>(freed));
    }

    Arena arena_;
    std::vector<Handle> main_;
    uint32_t currentVersion_ = 0;
    std::shared_ptr<const ViewInner> published_;
    std::vector<std::weak_ptr<const ViewInner>> issued_;
    std::vector<Retired> retired_;
};
