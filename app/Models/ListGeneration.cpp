#include "Models/ListGeneration.h"

#include <QRandomGenerator>

uint8_t drawListGeneration(std::optional<uint8_t> replacing) {
    for (;;) {
        const auto generation = static_cast<uint8_t>(QRandomGenerator::system()->bounded(256u));
        // Without a byte to replace, this comparison is unequal for every draw, so the first is
        // taken.
        if (generation != replacing)
            return generation;
    }
}
