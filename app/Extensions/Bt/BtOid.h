#pragma once

// Object ids across the library's boundary: a Sha's five words are a BtOid's, unchanged.

#include "Models/Sha.h"
#include "bt.h"

inline Sha shaFromBtOid(const BtOid& oid) {
    return Sha{oid.s0, oid.s1, oid.s2, oid.s3, oid.s4};
}

inline BtOid toBtOid(const Sha& sha) {
    return BtOid{sha.s0, sha.s1, sha.s2, sha.s3, sha.s4};
}
