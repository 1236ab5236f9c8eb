#pragma once

// A ring of fixed size that keeps the newest items: once full, each append replaces the oldest.

#include <cstddef>
#include <vector>

template <typename Item> class CircularArray {
public:
    explicit CircularArray(size_t size)
        : size_(size) {
        items_.reserve(size);
    }

    size_t count() const { return isFull_ ? items_.size() : currentIndex_; }
    bool isFull() const { return isFull_; }

    // Logical index 0 is the oldest item.
    const Item& operator[](size_t index) const {
        return isFull_ ? items_[(currentIndex_ + index) % items_.size()] : items_[index];
    }

    void append(Item item) {
        if (size_ == 0)
            return;
        if (!isFull_)
            items_.push_back(std::move(item));
        else
            items_[currentIndex_] = std::move(item);
        if (currentIndex_ == size_ - 1) {
            currentIndex_ = 0;
            isFull_ = true;
        } else {
            ++currentIndex_;
        }
    }

private:
    size_t size_;
    bool isFull_ = false;
    // Before the ring is full the number of items; afterwards the slot written next (the oldest item).
    size_t currentIndex_ = 0;
    std::vector<Item> items_;
};
