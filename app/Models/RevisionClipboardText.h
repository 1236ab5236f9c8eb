#pragma once

// The texts that the copy commands put on the clipboard for commits, one line per revision in the given
// order, joined with "\n" and with none after the last: the full ids (40 lowercase hexadecimal digits
// each), or the short id (always seven digits), " - " and the message of the header. Plain functions.

#include <vector>

#include <QString>

#include "Models/Revision.h"

QString revisionIdLines(const std::vector<Revision>& revisions);
QString revisionSummaryLines(const std::vector<Revision>& revisions);
