// Small tools the fuzz targets share: a private temporary folder, writing and removing files in it, and
// running git with fixed arguments to make seed repositories.

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// A folder made once per process under $TMPDIR and removed at exit.
const std::string& scratch_dir();

void write_file(const std::string& path, std::string_view bytes);
std::string read_file(const std::string& path);

// Runs git with args in directory (no shell), with a fixed identity, dates and no user configuration, so
// that the same commands make the same objects. Its standard output. Unless may_fail, aborts when git
// fails: a seed that cannot be made is a broken target, not an input to skip.
std::string git(const std::string& directory, const std::vector<std::string>& args, bool may_fail = false);

} // namespace fuzz

namespace fuzz {

// A small repository made once per process by git: merges, an annotated tag, a stash, a .mailmap, a
// submodule-free tree with a nested folder, a pack with deltas, packed and loose references, reflogs, a
// commit-graph, and a last commit whose objects are loose. Its working tree path.
const std::string& seed_repository();

// The raw bytes of every loose object file of the seed repository.
std::vector<std::string> seed_loose_objects();

} // namespace fuzz
