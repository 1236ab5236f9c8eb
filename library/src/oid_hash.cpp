#include "oid_hash.h"

#include <string>

#include "crypto_digest.h"

namespace oid {

struct BlobHasher::State {
    crypto::DigestContext digest{crypto::sha1()};
};

BlobHasher::BlobHasher(uint64_t size)
    : state_(std::make_unique<State>()) {
    const std::string header = "blob " + std::to_string(size);
    state_->digest.update(std::string_view(header.data(), header.size() + 1));
}

BlobHasher::~BlobHasher() = default;
BlobHasher::BlobHasher(BlobHasher&&) noexcept = default;
BlobHasher& BlobHasher::operator=(BlobHasher&&) noexcept = default;

void BlobHasher::update(std::string_view bytes) {
    state_->digest.update(bytes);
}

ObjectId BlobHasher::finish() {
    uint8_t digest[EVP_MAX_MD_SIZE];
    state_->digest.finish(digest);
    return ObjectId::from_bytes(digest);
}

BlobHasher new_blob_hasher(uint64_t size) {
    return BlobHasher(size);
}

ObjectId finish_blob_hasher(BlobHasher& hasher) {
    return hasher.finish();
}

ObjectId hash_blob(std::string_view bytes) {
    BlobHasher hasher(bytes.size());
    hasher.update(bytes);
    return hasher.finish();
}

} // namespace oid
