#include "Models/LfsLockingSupport.h"

#include "Models/Remote.h"
#include "Models/RemoteType.h"
#include "Models/RepositoryData.h"

// One remote of another type is enough; without remotes, whether the list is absent or empty, the
// answer is no.
bool supportsLfsLocking(const RepositoryData& data) {
    if (!data.remotes())
        return false;
    for (const Remote& remote : data.remotes()->items())
        if (remote.repositoryUrl().remoteType() != RemoteType::bitbucket)
            return true;
    return false;
}
