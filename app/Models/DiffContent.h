#pragma once

// What was loaded for one changed file: a parsed text diff, raw diff text, a conflicted file, the bytes of
// a binary file, a pair of Git LFS pointers, the sizes of a binary file that is not shown, the ids of a
// text diff too long to lay out, or a submodule change. Made on job threads, read on the main thread;
// immutable, so shared without locks. Only the kinds are made; callers tell them apart with dynamic_cast.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Models/Diff.h"
#include "Models/LfsPointer.h"
#include "Models/Sha.h"

class BugtrackerCollection;
class ChangedFile;
class CommitStore;
class GitConfig;
class GitModule;
class RepositoryReferences;
class RepositoryRemotes;
class Revision;
class RevisionStorage;

class DiffContent {
public:
    virtual ~DiffContent() = default;

    // The file this content was loaded for.
    const std::shared_ptr<const ChangedFile>& changedFile() const { return changedFile_; }

protected:
    explicit DiffContent(std::shared_ptr<const ChangedFile> changedFile)
        : changedFile_(std::move(changedFile)) {}

private:
    std::shared_ptr<const ChangedFile> changedFile_;
};

// A text diff already parsed.
class ParsedDiffContent final : public DiffContent {
public:
    ParsedDiffContent(std::shared_ptr<const ChangedFile> changedFile,
                      std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const Diff> diff,
                      bool entireFile)
        : DiffContent(std::move(changedFile))
        , gitModule_(std::move(gitModule))
        , diff_(std::move(diff))
        , entireFile_(entireFile) {}

    const std::shared_ptr<const GitModule>& gitModule() const { return gitModule_; }
    // Null when git printed no file diff for the file.
    const std::shared_ptr<const Diff>& diff() const { return diff_; }
    // Made with the whole file as context.
    bool entireFile() const { return entireFile_; }

private:
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const Diff> diff_;
    bool entireFile_;
};

// A conflicted file with git's unparsed diff text.
class UnmergedDiffContent final : public DiffContent {
public:
    enum class ContentType : uint8_t {
        binary = 0,
        text = 1,
        submodule = 2,
        lfs = 3,
    };

    UnmergedDiffContent(std::shared_ptr<const ChangedFile> changedFile,
                        std::shared_ptr<const GitModule> gitModule, QString diffString, ContentType fileType)
        : DiffContent(std::move(changedFile))
        , gitModule_(std::move(gitModule))
        , diffString_(std::move(diffString))
        , fileType_(fileType) {}

    const std::shared_ptr<const GitModule>& gitModule() const { return gitModule_; }
    const QString& diffString() const { return diffString_; }
    ContentType fileType() const { return fileType_; }

private:
    std::shared_ptr<const GitModule> gitModule_;
    QString diffString_;
    ContentType fileType_;
};

// Unified diff text with the readers' prefixes, parsed only when it is shown.
class TextDiffContent final : public DiffContent {
public:
    TextDiffContent(std::shared_ptr<const ChangedFile> changedFile, QString diffString, bool entireFile)
        : DiffContent(std::move(changedFile))
        , diffString_(std::move(diffString))
        , entireFile_(entireFile) {}

    const QString& diffString() const { return diffString_; }
    bool entireFile() const { return entireFile_; }

private:
    QString diffString_;
    bool entireFile_;
};

// The bytes of both versions of a binary file. A version without object id is an empty buffer; dst is
// absent when the new version is a working-tree file that does not exist.
class BinaryDiffContent final : public DiffContent {
public:
    BinaryDiffContent(std::shared_ptr<const ChangedFile> changedFile, std::optional<QByteArray> src,
                      std::optional<QByteArray> dst)
        : DiffContent(std::move(changedFile))
        , src_(std::move(src))
        , dst_(std::move(dst)) {}

    const std::optional<QByteArray>& src() const { return src_; }
    const std::optional<QByteArray>& dst() const { return dst_; }

private:
    std::optional<QByteArray> src_;
    std::optional<QByteArray> dst_;
};

// A change of a Git LFS pointer file.
class LfsDiffContent final : public DiffContent {
public:
    LfsDiffContent(std::shared_ptr<const ChangedFile> changedFile, std::optional<LfsPointer> src,
                   std::optional<LfsPointer> dst, bool isImage)
        : DiffContent(std::move(changedFile))
        , src_(std::move(src))
        , dst_(std::move(dst))
        , isImage_(isImage) {}

    // Absent for a new file.
    const std::optional<LfsPointer>& src() const { return src_; }
    // Absent for a deleted file.
    const std::optional<LfsPointer>& dst() const { return dst_; }
    // The file's name is an image name, so the views may fetch and show the images.
    bool isImage() const { return isImage_; }

private:
    std::optional<LfsPointer> src_;
    std::optional<LfsPointer> dst_;
    bool isImage_;
};

// A binary file that is not shown, described by the sizes of its versions.
class UnknownBinaryDiffContent final : public DiffContent {
public:
    UnknownBinaryDiffContent(std::shared_ptr<const ChangedFile> changedFile, std::optional<int64_t> srcSize,
                             std::optional<int64_t> dstSize)
        : DiffContent(std::move(changedFile))
        , srcSize_(srcSize)
        , dstSize_(dstSize) {}

    const std::optional<int64_t>& srcSize() const { return srcSize_; }
    const std::optional<int64_t>& dstSize() const { return dstSize_; }

private:
    std::optional<int64_t> srcSize_;
    std::optional<int64_t> dstSize_;
};

// A text diff with a line too long for any text layout (a file of hundreds of megabytes in one line): it
// is shown as a binary file is, with the sizes of its versions, so only the ids of its two versions are
// kept, never its text. No ids when git printed none.
class LongLineDiffContent final : public DiffContent {
public:
    LongLineDiffContent(std::shared_ptr<const ChangedFile> changedFile,
                        std::optional<std::pair<Sha, Sha>> ids)
        : DiffContent(std::move(changedFile))
        , ids_(std::move(ids)) {}

    // The old and the new version's object ids.
    const std::optional<std::pair<Sha, Sha>>& ids() const { return ids_; }

private:
    std::optional<std::pair<Sha, Sha>> ids_;
};

// The commit counts of a submodule change: the library's behind/ahead counts for (old, new).
struct BehindAheadCount {
    int64_t left = 0;
    int64_t right = 0;

    friend bool operator==(const BehindAheadCount&, const BehindAheadCount&) = default;
};

// A change of the commit a submodule points to, with what the submodule view needs to list the commits in
// between; the handles of revisionStorage and of both revisions belong to commitStore, the submodule's own.
class SubmoduleDiffContent final : public DiffContent {
public:
    struct Fields {
        std::shared_ptr<const GitModule> submoduleGitModule;
        std::shared_ptr<const GitConfig> gitConfig;
        // Null when there is no old (new) id.
        std::shared_ptr<const Revision> srcRevision;
        std::shared_ptr<const Revision> dstRevision;
        // Absent for a newly added (a removed) submodule.
        std::optional<Sha> srcSha;
        std::optional<Sha> dstSha;
        std::shared_ptr<const RepositoryReferences> references;
        std::shared_ptr<const RepositoryRemotes> remotes;
        // Empty unless both ids are present.
        std::shared_ptr<const RevisionStorage> revisionStorage;
        std::shared_ptr<CommitStore> commitStore;
        BehindAheadCount behindAheadCount;
        // Paths with uncommitted changes inside the submodule; only when the new side is "-dirty".
        QStringList changedFilePaths;
        std::shared_ptr<const BugtrackerCollection> bugtrackers;
    };

    SubmoduleDiffContent(std::shared_ptr<const ChangedFile> changedFile, Fields fields)
        : DiffContent(std::move(changedFile))
        , fields_(std::move(fields)) {}

    const std::shared_ptr<const GitModule>& submoduleGitModule() const { return fields_.submoduleGitModule; }
    const std::shared_ptr<const GitConfig>& gitConfig() const { return fields_.gitConfig; }
    const std::shared_ptr<const Revision>& srcRevision() const { return fields_.srcRevision; }
    const std::shared_ptr<const Revision>& dstRevision() const { return fields_.dstRevision; }
    const std::optional<Sha>& srcSha() const { return fields_.srcSha; }
    const std::optional<Sha>& dstSha() const { return fields_.dstSha; }
    const std::shared_ptr<const RepositoryReferences>& references() const { return fields_.references; }
    const std::shared_ptr<const RepositoryRemotes>& remotes() const { return fields_.remotes; }
    const std::shared_ptr<const RevisionStorage>& revisionStorage() const { return fields_.revisionStorage; }
    const std::shared_ptr<CommitStore>& commitStore() const { return fields_.commitStore; }
    const BehindAheadCount& behindAheadCount() const { return fields_.behindAheadCount; }
    const QStringList& changedFilePaths() const { return fields_.changedFilePaths; }
    const std::shared_ptr<const BugtrackerCollection>& bugtrackers() const { return fields_.bugtrackers; }

private:
    Fields fields_;
};

// The two commit ids of a conflicted submodule: the one pair of comma-joined 40-digit lower-case ids in
// git's combined diff text (old side first); none unless exactly one such pair is there.
std::optional<std::pair<Sha, Sha>> parseSubmoduleMergeShas(const UnmergedDiffContent& content);
