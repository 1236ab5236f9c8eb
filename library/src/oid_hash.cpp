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
    return hash_object("blob", bytes);
}

ObjectId hash_object(std::string_view type, std::string_view bytes) {
    // One context per thread, started again for each object: callers hash many small objects in a row. The
    // digest fetched once, so that starting again does not look it up under the provider store's lock.
    thread_local crypto::DigestContext digest{crypto::sha1()};
    digest.restart();
    std::string header(type);
    header += ' ';
    header += std::to_string(bytes.size());
    digest.update(std::string_view(header.data(), header.size() + 1));
    digest.update(bytes);
    uint8_t out[EVP_MAX_MD_SIZE];
    digest.finish(out);
    return ObjectId::from_bytes(out);
}

} // namespace oid
