#pragma once

// Runs every read entry of the library's C interface on one repository, each on what the ones before it
// found (references, then the commit walk from them, then commits, trees, changes, tags, blobs, status,
// stashes and configuration), for tests and fuzzing that damage a repository's files and check that every
// reader answers or fails cleanly. Uses nothing but bt.h.

#include <string>
#include <vector>

namespace tarn::test {

// The failures, each as "entry: message" (an entry that is not reached because an earlier one failed is
// not listed). tag_hex and blob_hex name an annotated tag and a blob to read.
std::vector<std::string> read_every_entry(const std::string& work_dir, const std::string& tag_hex,
                                          const std::string& blob_hex);

} // namespace tarn::test
