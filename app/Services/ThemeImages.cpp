/*
 * Plain lookups from an enumerator to an image name held by the shared theme, with a generic image
 * wherever no specific one applies. The functions keep no state of their own and read the theme
 * anew at each call.
 */
#include "Services/ThemeImages.h"

#include "Services/Theme.h"

// Ignored and untracked files share the image of added ones, and unmerged files that of modified
// ones, so the image alone does not tell these states apart.
QString statusImageName(ChangedFile::Status status) {
    const Theme& theme = Theme::shared();
    switch (status) {
    case ChangedFile::Status::added:
    case ChangedFile::Status::ignored:
    case ChangedFile::Status::untracked:
        return theme.resourceStatusAdd;
    case ChangedFile::Status::copied:
        return theme.resourceStatusCopy;
    case ChangedFile::Status::deleted:
        return theme.resourceStatusRemove;
    case ChangedFile::Status::modified:
    case ChangedFile::Status::unmerged:
        return theme.resourceStatusEdit;
    case ChangedFile::Status::renamed:
        return theme.resourceStatusRename;
    case ChangedFile::Status::typeChanged:
        return theme.resourceStatusTypeChange;
    // These are listed instead of using a default label, so that a compiler which checks enum
    // switches can point out an enumerator added later.
    case ChangedFile::Status::broken:
    case ChangedFile::Status::unknown:
    case ChangedFile::Status::none:
        break;
    }
    return theme.resourceStatusUnknown;
}

// Groups its cases as the overload for a status does; a state added to one usually needs the same
// image in the other.
QString statusImageName(ChangedFile::ChangeType changeType) {
    const Theme& theme = Theme::shared();
    switch (changeType) {
    case ChangedFile::ChangeType::modified:
    case ChangedFile::ChangeType::unmerged:
        return theme.resourceStatusEdit;
    case ChangedFile::ChangeType::added:
    case ChangedFile::ChangeType::ignored:
        return theme.resourceStatusAdd;
    case ChangedFile::ChangeType::deleted:
        return theme.resourceStatusRemove;
    case ChangedFile::ChangeType::renamed:
        return theme.resourceStatusRename;
    case ChangedFile::ChangeType::copied:
        return theme.resourceStatusCopy;
    case ChangedFile::ChangeType::typeChanged:
        return theme.resourceStatusTypeChange;
    case ChangedFile::ChangeType::unknown:
        break;
    }
    return theme.resourceStatusUnknown;
}

// Hosted and self-run variants of a service share one image.
QString remoteTypeImage(RemoteType type) {
    const Theme& theme = Theme::shared();
    switch (type) {
    case RemoteType::bitbucket:
    case RemoteType::bitbucketServer:
        return theme.resourceBitBucket;
    case RemoteType::gitea:
        return theme.resourceGitea;
    case RemoteType::gitHub:
    case RemoteType::gitHubEnterprise:
        return theme.resourceGitHub;
    case RemoteType::gitLab:
    case RemoteType::gitLabServer:
        return theme.resourceGitLab;
    case RemoteType::azure:
    case RemoteType::visualStudio:
        return theme.resourceAzure;
    case RemoteType::unknown:
        break;
    }
    // Reached for an unknown service and for a value outside the enumeration.
    return theme.resourceRemoteServer;
}
