#pragma once

// What the sheets that rename or delete references share: the copies of the pinned references and the
// reference filter taken when they submit, the storing of those copies after a full success, and the
// scheduling of a job whose status texts and end reach the sheet on the main thread only while it exists.

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>

#include "Controllers/Sheets/Branches/BranchReferenceJobs.h"
#include "Controllers/Sheets/TarnSheetController.h"
#include "Jobs/Job.h"
#include "Models/GitModule.h"
#include "Models/RepositoryReferences.h"

class TabContext;

namespace BranchReferenceSheetSupport {

// The pinned set and the filter list of references (empty without references).
BranchReferenceJobs::ReferenceLists referenceLists(const RepositoryReferences* references);

// Stores both lists in the repository's and the worktree's settings; the controller saves only changes.
void storeReferenceLists(const std::weak_ptr<TabContext>& repositoryController,
                         const BranchReferenceJobs::ReferenceLists& lists);

// The body runs on the job's thread with a status callback that shows in-progress texts on the sheet;
// the file-system monitor is paused meanwhile. Its result ends the sheet on the main thread; a success
// first calls succeeded. False when the sheet has no job queue (nothing is scheduled).
using JobBody = std::function<GitResult<>(JobMonitor&, const BranchReferenceJobs::StatusCallback&)>;
bool scheduleSheetJob(TarnSheetController& sheet, std::shared_ptr<const GitModule> gitModule,
                      const QString& name, Job::Flags flags, JobBody body,
                      std::function<void()> succeeded = {});

} // namespace BranchReferenceSheetSupport
