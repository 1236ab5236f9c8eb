#pragma once

// Turns the text of git's diff commands into the patch model. The library's tokenizer classifies every line
// in one pass; the parser walks the tokens and decodes only what it stores. All or nothing: a complete
// Patch or a ResultError, never a partial patch. Holds no state; callable from any thread.

#include <memory>

#include <QString>

#include "Models/GitResult.h"
#include "Models/Patch.h"

struct PatchParser {
    // The prefixes are the ones given to git as --src-prefix and --dst-prefix; paths in the model never
    // carry them.
    GitResult<std::shared_ptr<const Patch>> parse(const QString& text, const QString& srcPrefix,
                                                  const QString& dstPrefix) const;

    // The prefixes that every diff reader gives git.
    static const QString srcPrefix;
    static const QString dstPrefix;
};
