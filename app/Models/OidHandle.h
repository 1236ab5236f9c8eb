#pragma once

// A commit's number in one commit store (Extensions/Bt/CommitStore): dense from zero and stable for the
// store's lifetime. It is the library's own handle type, declared here again so that values carry it
// without the library; a translation unit that sees both declarations fails to build if they ever part.

#include <cstdint>

using OidHandle = std::uint32_t;
