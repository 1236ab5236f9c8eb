#pragma once

// How Tarn talks to one hosting service's REST interface; here only what the credential handler reads.

#include <memory>
#include <utility>

#include "Utils/Rest/RestServiceAuthentication.h"

class RestServiceConnection {
public:
    explicit RestServiceConnection(std::shared_ptr<RestServiceAuthentication> authentication = nullptr)
        : authentication_(std::move(authentication)) {}
    virtual ~RestServiceConnection() = default;

    const std::shared_ptr<RestServiceAuthentication>& authentication() const { return authentication_; }

private:
    std::shared_ptr<RestServiceAuthentication> authentication_;
};
