#pragma once

// One OpenSSL digest context (SHA-1, SHA-256) as a value that frees itself.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <openssl/evp.h>

namespace crypto {

// The implementations, fetched once. A context set up with EVP_sha1() or EVP_sha256() looks its digest up
// again in the provider store, under a lock that every thread hashing at once contends for.
inline const EVP_MD* sha1() {
    static const EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    return fetched ? fetched : EVP_sha1();
}
inline const EVP_MD* sha256() {
    static const EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return fetched ? fetched : EVP_sha256();
}

class DigestContext {
public:
    explicit DigestContext(const EVP_MD* digest)
        : digest_(digest) {
        context_ = EVP_MD_CTX_new();
        // Only an allocation failure can make these fail; there is nothing sensible to report then.
        if (!context_ || EVP_DigestInit_ex(context_, digest, nullptr) != 1)
            std::abort();
    }
    ~DigestContext() { EVP_MD_CTX_free(context_); }
    DigestContext(const DigestContext&) = delete;
    DigestContext& operator=(const DigestContext&) = delete;

    void update(std::string_view bytes) {
        if (!bytes.empty() && EVP_DigestUpdate(context_, bytes.data(), bytes.size()) != 1)
            std::abort();
    }
    // Starts a new digest on the same context.
    void restart() {
        if (EVP_DigestInit_ex(context_, digest_, nullptr) != 1)
            std::abort();
    }
    // out must hold EVP_MAX_MD_SIZE bytes.
    void finish(uint8_t* out) {
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(context_, out, &length) != 1)
            std::abort();
    }

private:
    const EVP_MD* digest_;
    EVP_MD_CTX* context_ = nullptr;
};

} // namespace crypto
