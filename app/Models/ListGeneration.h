#pragma once

// The generation byte of the lists that issue row handles (commit pages, stash lists). A handle carries
// its list's byte, so a handle kept from a replaced list is told apart from the rows of its successor.

#include <cstdint>
#include <optional>

// A byte from the system's random source. With replacing, the byte of the list the new one takes the
// place of, the result differs from it (drawn again on a collision), so that no stale handle validates.
uint8_t drawListGeneration(std::optional<uint8_t> replacing = std::nullopt);
