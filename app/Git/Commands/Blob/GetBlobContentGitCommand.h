#pragma once

// One blob read through the repository library and classified for the file content view: a Git LFS
// pointer, an image (by the file's name), text, or other binary data. The file tree of the commit details
// uses it when the user selects a file.

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

#include "Models/Content.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

namespace GetBlobContentGitCommand {

// Every content has path and isTracked set. The library's failure as it is; bug ("Blob '<id>' not
// found") for the zero id.
GitResult<std::shared_ptr<const Content>> execute(const GitModule& gitModule, const Sha& sha,
                                                  const QString& path);

// The whole bytes as UTF-8 text, unless 6 or more of the first 2000 bytes are zero or they do not decode.
std::optional<QString> textIfNotBinary(const QByteArray& data);

// 121 to 1023 bytes of UTF-8 text that reads as a pointer file.
bool isLfsPointerData(const QByteArray& data);

} // namespace GetBlobContentGitCommand
