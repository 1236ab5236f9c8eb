#pragma once

// The client of GitLab (version 4 of its REST interface), the cloud service and self-hosted servers: the
// signed-in user and the user's projects and starred projects, 30 a page. On the cloud the project list
// holds only the projects the user is a member of. No notifications.

#include "Services/Hosting/RestServiceBase.h"

class GitLabService final : public GitRestService {
public:
    GitLabService(std::shared_ptr<RestServiceConnection> connection, bool gitLabServer);

    bool gitLabServer() const { return gitLabServer_; }

    RestServiceError errorFromJson(const nlohmann::json& body) const override;
    RestResult<User> requestUser() override;
    std::unique_ptr<Paged<GitServiceRepository>> requestRepositories() override;
    std::unique_ptr<Paged<GitServiceRepository>> requestStarredRepositories() override;

    static std::optional<User> decodeUser(const nlohmann::json& value);
    static std::optional<GitServiceRepository> decodeProject(const nlohmann::json& value);

private:
    std::unique_ptr<Paged<GitServiceRepository>> projectPager(std::map<QString, QString> filter) const;

    bool gitLabServer_;
};
