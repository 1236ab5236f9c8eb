#pragma once

// The id git gives a blob, computed from its bytes at once or fed in pieces, and that of any object.

#include <cstdint>
#include <memory>
#include <string_view>

#include "oid.h"

namespace oid {

// A SHA-1 state that has already absorbed the blob header "blob <size>\0".
class BlobHasher {
public:
    explicit BlobHasher(uint64_t size);
    ~BlobHasher();
    BlobHasher(BlobHasher&&) noexcept;
    BlobHasher& operator=(BlobHasher&&) noexcept;

    void update(std::string_view bytes);
    ObjectId finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

BlobHasher new_blob_hasher(uint64_t size);
ObjectId finish_blob_hasher(BlobHasher& hasher);

// The id git gives a blob holding these bytes.
ObjectId hash_blob(std::string_view bytes);

// The id git gives an object of this type ("blob", "tree", "commit", "tag") holding these bytes.
ObjectId hash_object(std::string_view type, std::string_view bytes);

} // namespace oid
