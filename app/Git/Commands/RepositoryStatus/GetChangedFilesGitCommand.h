#pragma once

// The working-tree status of a repository: the changes staged in the index, and the work-tree changes,
// untracked, ignored and unmerged files. Read through the repository library or through git status
// (porcelain v1, NUL-terminated), whichever the repository allows first; one read in a hundred is read both
// ways and compared, git being the reference. Temporary copies that the conflict tools leave beside a file
// (the three suffixes) never show up.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "Extensions/Bt/StatusReads.h"
#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Submodule.h"

class GetChangedFilesGitCommand {
public:
    using Files = std::vector<std::shared_ptr<const ChangedFile>>;

    // The two lists of one read, each sorted by ChangedFile::compare. A path can be in both.
    class ChangedFilesCollection {
    public:
        ChangedFilesCollection(Files staged, Files unstaged)
            : staged(std::move(staged))
            , unstaged(std::move(unstaged)) {}
        const Files staged;
        const Files unstaged;
    };
    using Collection = std::shared_ptr<const ChangedFilesCollection>;
    using Reader = std::function<GitResult<Collection>()>;

    enum class ReaderMode : uint8_t { git, gitFirst, libraryFirst };

    // The status characters of git's porcelain records that name a status.
    enum class StatusLetter : char {
        added = 'A',
        copied = 'C',
        deleted = 'D',
        ignored = '!',
        modified = 'M',
        renamed = 'R',
        typeChanged = 'T',
        unmerged = 'U',
        untracked = '?',
        unknown = 'X',
    };

    struct StatusLine {
        std::optional<StatusLetter> index;
        std::optional<StatusLetter> worktree;
        QString path;
    };

    QString local = QStringLiteral(".~LOCAL");
    QString base = QStringLiteral(".~BASE");
    QString remote = QStringLiteral(".~REMOTE");
    // How long each git status run may take before it is ended and the read fails saying so: a refresh job
    // runs the read, so no unattended limit applies, and a repository file that never ends (a FIFO in
    // place of the configuration, which the library refuses but git waits on) must not leave the view
    // waiting for good. Far beyond what git needs for the status of a large working tree.
    static constexpr std::chrono::milliseconds defaultGitTimeLimit{120000};
    std::chrono::milliseconds gitTimeLimit = defaultGitTimeLimit;

    // The whole working tree.
    GitResult<Collection> execute(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                                  bool hideUntrackedFiles, bool showIgnoredFiles, JobMonitor* monitor) const;
    // Only the given paths (relative to the top of the working tree); untracked files always included. An
    // empty list reads the whole working tree with git.
    GitResult<Collection> execute(const GitModule& gitModule, const QStringList& paths,
                                  const std::vector<Submodule>& submodules, bool showIgnoredFiles) const;

    static ReaderMode readerMode(const GitModule& gitModule);
    static void logBtFailure(const ResultError& error);

    GitResult<Collection> readWithGit(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                                      bool hideUntrackedFiles, bool showIgnoredFiles,
                                      JobMonitor* monitor) const;
    GitResult<Collection> readWithGit(const GitModule& gitModule, const QStringList& paths,
                                      const std::vector<Submodule>& submodules, bool showIgnoredFiles) const;
    GitResult<Collection> readWithLibrary(const GitModule& gitModule, bool hideUntrackedFiles,
                                          bool showIgnoredFiles, JobMonitor* monitor) const;
    GitResult<Collection> readWithLibrary(const GitModule& gitModule, const QStringList& paths,
                                          bool showIgnoredFiles) const;

    // One porcelain record; nothing (logged) for a record that cannot be split.
    static std::optional<StatusLine> splitStatusLine(const QString& record);
    // The staged and the unstaged list of git's records. Never fails: bad records are logged and skipped.
    std::pair<Files, Files> parseLines(const QStringList& records,
                                       const std::vector<Submodule>& submodules) const;

    // The library's two lists as a collection, each list sorted.
    static Collection makeCollection(LibraryStatusLists lists);
    // The temporary copies that this command leaves out (its three suffixes), for the library's reads.
    TemporaryCopyTest temporaryCopies() const;

    // Whether this read is compared with the other reader: one read in a hundred, and none with a rename, a
    // copy, or an added and a deleted entry in one list. draw is a uniform number below 100.
    static bool shouldValidate(const ChangedFilesCollection& collection);
    static bool shouldValidate(const ChangedFilesCollection& collection, int draw);
    // git's collection against the library's result; on a mismatch both sides are read again.
    GitResult<Collection> validate(const Collection& gitCollection,
                                   const GitResult<Collection>& libraryResult, const Reader& libraryReader,
                                   const Reader& gitReader) const;
    // The first difference as a bug error, or none. The git side comes first.
    static std::optional<ResultError> compareCollections(const ChangedFilesCollection& git,
                                                         const ChangedFilesCollection& library);
    static std::optional<ResultError> compareFiles(const Files& git, const Files& library,
                                                   const QString& label);

    // The draw behind shouldValidate; tests replace it.
    static std::function<int()>& randomDraw();

private:
    bool hasTemporarySuffix(const QString& path) const;
    GitResult<Collection> runGit(const GitModule& gitModule, const QStringList& arguments,
                                 const std::vector<Submodule>& submodules, JobMonitor* monitor) const;
    GitResult<Collection> readFirst(ReaderMode mode, const Reader& libraryReader, const Reader& gitReader,
                                    bool libraryCancelEnds) const;
};
