#pragma once

// Whether the configured git knows the newer commands that the trial runs use. The version is asked once
// per process; when it cannot be read the answer is no, and callers give the answer they give for an
// unknown outcome.

namespace GitFeatureSupport {

// "git merge-tree --write-tree --merge-base=…" (git 2.40).
bool mergeTreeTakesMergeBase();
// "git replay" (git 2.44).
bool hasReplay();

} // namespace GitFeatureSupport
