#pragma once

// The commits of the overview's selection as one flat list: the id of every row, and the headers (with
// the commits' handles) read from the library in pages of pageSize rows, off the main thread and only for
// the rows a view asks for. A selection of the whole history therefore costs the ids alone until the user
// scrolls. New commits replace the rows at once; a page that arrives for rows that were replaced is
// dropped. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractListModel>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Revision.h"
#include "Models/Sha.h"

class CommitStore;

class OverviewCommitsModel : public QAbstractListModel {
public:
    static constexpr int pageSize = 100;
    // Reads the headers of handles in their order; getRevisionHeaders unless replaced.
    using HeaderReader = std::function<GitResult<std::vector<RevisionHeader>>(
        const GitModule&, const std::vector<OidHandle>&, const CommitStore&)>;

    explicit OverviewCommitsModel(QObject* parent = nullptr);

    void setCommits(std::vector<Sha> shas, std::shared_ptr<const GitModule> gitModule,
                    std::shared_ptr<const CommitStore> commitStore);
    const std::vector<Sha>& shas() const { return shas_; }

    // Whether the row's page has arrived (asks for nothing).
    bool hasHeader(int row) const;
    // The header of a row whose page has arrived; otherwise null, and the page is asked for.
    const RevisionHeader* header(int row) const;
    // The row's commit with its header, read at once when its page has not arrived; null outside the rows
    // or when the library cannot read it.
    std::shared_ptr<const Revision> revision(int row) const;
    // The pages that have arrived, and those asked for that have not.
    int loadedPageCount() const;
    int pendingPageCount() const { return pending_; }

    HeaderReader headerReader;

    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::DisplayRole the subject, Qt::ToolTipRole the author's name and e-mail, and the roles of
    // OverviewCommitRowDelegate; nothing for a row whose header has not arrived.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Page {
        std::vector<OidHandle> handles;
        std::vector<RevisionHeader> headers;
    };
    void requestPage(size_t page) const;
    void pageArrived(quint64 generation, size_t page, GitResult<Page> result);

    std::vector<Sha> shas_;
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const CommitStore> commitStore_;
    mutable std::vector<std::shared_ptr<const Page>> pages_;
    mutable std::vector<bool> requested_;
    mutable int pending_ = 0;
    // Counts the replacements of the rows; a page read for earlier rows is dropped.
    quint64 generation_ = 0;
};
