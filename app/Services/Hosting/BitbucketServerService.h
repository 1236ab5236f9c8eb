#pragma once

// The client of a self-hosted Bitbucket Server: who owns the access token (the user-name header of the
// application properties), that user, and the repositories the user can see, paged by start offset: the
// server names the next start and the last page. No starred list and no notifications.

#include "Services/Hosting/RestServiceBase.h"

class BitbucketServerService final : public GitRestService {
public:
    using GitRestService::GitRestService;

    RestServiceError errorFromJson(const nlohmann::json& body) const override;
    RestResult<User> requestUser() override;
    std::unique_ptr<Paged<GitServiceRepository>> requestRepositories() override;
    std::unique_ptr<Paged<GitServiceRepository>> requestStarredRepositories() override;

    static std::optional<User> decodeUser(const nlohmann::json& value, const QUrl& serverUrl);
    static std::optional<GitServiceRepository> decodeRepository(const nlohmann::json& value,
                                                                const QUrl& serverUrl);
};

// Pages by start offset; after the last page next() answers emptyPaginator without a request.
template <typename Element> class BitbucketServerPaginator final : public Paged<Element> {
public:
    struct Page {
        std::vector<Element> elements;
        bool isLastPage = true;
        int64_t nextPageStart = -1;
    };
    using Request = std::function<RestResult<Page>(int64_t start, int limit)>;

    explicit BitbucketServerPaginator(Request request)
        : request_(std::move(request)) {}

    bool hasNext() const override { return hasNextValue_; }
    RestResult<std::vector<Element>> next() override {
        if (!hasNextValue_)
            return std::unexpected(RestServiceError::of(RestServiceError::Kind::emptyPaginator));
        RestResult<Page> page = request_(nextPageStart_, pageSize_);
        if (!page)
            return std::unexpected(page.error());
        hasNextValue_ = !page->isLastPage;
        nextPageStart_ = page->nextPageStart;
        return std::move(page->elements);
    }
    int64_t nextPageStart() const { return nextPageStart_; }

private:
    int64_t nextPageStart_ = 0;
    bool hasNextValue_ = true;
    int pageSize_ = 30;
    Request request_;
};
