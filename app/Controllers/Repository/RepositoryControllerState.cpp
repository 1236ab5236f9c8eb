#include "Controllers/Repository/RepositoryControllerState.h"

#include "Controllers/Commit/CommitController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "UI/RevisionList/RevisionsDataSource.h"

RepositoryControllerState::RepositoryControllerState()
    : revisionsDataSource_(RevisionsDataSource::create()) {}

RepositoryControllerState::~RepositoryControllerState() = default;
