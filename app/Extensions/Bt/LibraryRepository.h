#pragma once

// The library's record of an open repository's paths, as a GitModule carries it. The module holds it as an
// opaque application type so that the values below the library's door need no library type; only the door
// reads the record.

#include <memory>
#include <utility>

#include "Extensions/Bt/BtRecord.h"
#include "Models/GitModule.h"

class LibraryRepository {
public:
    // Takes over a record that bt_repository_open filled.
    explicit LibraryRepository(OwnedBtRepoPath record)
        : record_(std::move(record)) {}

    const BtRepoPath& paths() const { return *record_; }

private:
    OwnedBtRepoPath record_;
};

inline std::shared_ptr<const LibraryRepository> shareLibraryRepository(OwnedBtRepoPath record) {
    return std::make_shared<const LibraryRepository>(std::move(record));
}

// The record to pass to the library; null when the module was not opened through it.
inline const BtRepoPath* btRepoPath(const GitModule& gitModule) {
    const std::shared_ptr<const LibraryRepository>& library = gitModule.libraryRepository();
    return library ? &library->paths() : nullptr;
}
