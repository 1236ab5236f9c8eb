#pragma once

// Lists fetched page by page. Paged is what callers see (hasNext, next); Paginator pages by page number:
// it asks its request for the current page, and a page on which the server sent fewer elements than the
// page size ends the list. The count is the server's, not that of the elements read: a reader drops what
// it cannot read, and a full page with one such element must not end the list. A failed page changes
// nothing, so the next call asks for the same page again. One caller at a time.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "Utils/Rest/RestValues.h"

template <typename Element> class Paged {
public:
    virtual ~Paged() = default;
    virtual bool hasNext() const = 0;
    virtual RestResult<std::vector<Element>> next() = 0;
};

// One page as a reader made it: the elements it could read, in the server's order, and how many elements
// the server sent, read or not.
template <typename Element> struct RestPage {
    std::vector<Element> elements;
    size_t sentCount = 0;
};

template <typename Element> class Paginator final : public Paged<Element> {
public:
    using Request = std::function<RestResult<RestPage<Element>>(int page, int pageSize)>;

    explicit Paginator(Request request, int pageSize = 30, int page = 1)
        : page_(page)
        , pageSize_(pageSize)
        , request_(std::move(request)) {}

    bool hasNext() const override { return hasNextValue_; }
    // Does not look at hasNext: the caller stops when it turns false.
    RestResult<std::vector<Element>> next() override {
        RestResult<RestPage<Element>> result = request_(page_, pageSize_);
        if (!result)
            return std::unexpected(result.error());
        if (result->sentCount < static_cast<size_t>(pageSize_))
            hasNextValue_ = false;
        ++page_;
        return std::move(result->elements);
    }

    int page() const { return page_; }
    int pageSize() const { return pageSize_; }

private:
    int page_;
    bool hasNextValue_ = true;
    int pageSize_;
    Request request_;
};
