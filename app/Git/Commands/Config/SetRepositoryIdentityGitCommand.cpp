#include "Git/Commands/Config/SetRepositoryIdentityGitCommand.h"

#include "Git/GitRequestFactory.h"

namespace {

// git config exits with 5 when the key to remove is not set.
constexpr int32_t keyNotSetStatus = 5;

// A value is written as it is, an empty one too: the name and the address then stay together in the
// repository's own configuration, which is what tells the settings sheet that the repository has an
// identity of its own. No value removes the key.
GitResult<> writeKey(const GitModule& gitModule, const QString& key, const std::optional<QString>& value) {
    const bool unset = !value;
    QStringList arguments{QStringLiteral("config"), QStringLiteral("--local")};
    if (unset)
        arguments << QStringLiteral("--unset") << key;
    else
        arguments << key << *value;
    const GitResponse response = gitRequest(gitModule, arguments).execute(false);
    if (response)
        return {};
    const GitResponseError& error = response.error();
    if (unset && error.is(GitResponseError::Kind::unknownError) && error.status() == keyNotSetStatus)
        return {};
    return error.toResult();
}

} // namespace

GitResult<> SetRepositoryIdentityGitCommand::execute(const GitModule& gitModule,
                                                     const std::optional<UserIdentity>& identity) {
    const std::optional<QString> name = identity ? std::optional<QString>(identity->name()) : std::nullopt;
    const std::optional<QString> email = identity ? std::optional<QString>(identity->email()) : std::nullopt;
    if (GitResult<> written = writeKey(gitModule, QStringLiteral("user.name"), name); !written)
        return written;
    return writeKey(gitModule, QStringLiteral("user.email"), email);
}
