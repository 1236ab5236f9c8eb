#pragma once

// The library's list of every reference, held by its owner until it is decoded: its fingerprint (which
// changes whenever a reference does) can be compared first, so that an unchanged list is never decoded.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QStringList>

#include "Extensions/Bt/BtRecord.h"
#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/ReferenceStorage.h"

// The references of a list, decoded: the direct ones in the plain name order that the storage pairs
// upstreams in (the library's order normally is that order already), with their handles, and the
// symbolic ones with their targets in the list's order.
struct DecodedReferences {
    QStringList names;
    std::vector<OidHandle> handles;
    QStringList symrefs;
    QStringList symrefTargets;
    std::vector<SkippedReference> skipped;
};

class ReferenceList {
public:
    explicit ReferenceList(OwnedBtReferences record)
        : record_(std::move(record)) {}

    uint64_t fingerprint() const { return record_->fingerprint; }
    GitResult<DecodedReferences> decode() const;

private:
    OwnedBtReferences record_;
};

// The list of every reference, tags left out when hideTags; the targets are interned in commitStore. The
// references it leaves out as broken are logged once per repository and set.
GitResult<ReferenceList> readReferenceList(const GitModule& gitModule, bool hideTags,
                                           const CommitStore& commitStore);

// A filled record, decoded as above.
GitResult<DecodedReferences> decodeReferences(const BtReferences& references);
// The direct references of a filled record: names and their handles, in the record's order.
GitResult<std::pair<QStringList, std::vector<OidHandle>>> parseReference(const BtReferences& references);
// The symbolic references of a filled record: names and the parallel targets. A last unpaired offset is
// ignored.
GitResult<std::pair<QStringList, QStringList>> parseSymbolicReference(const BtReferences& references);
