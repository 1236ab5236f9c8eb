/*
 * Builds and destroys the tab's shared model state and view handles where the types behind their
 * smart pointers are fully defined.
 */
#include "Controllers/Repository/RepositoryControllerState.h"

#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "UI/RevisionList/RevisionsDataSource.h"

RepositoryModelState::RepositoryModelState()
    : revisionsDataSource_(RevisionsDataSource::create()) {}

RepositoryModelState::~RepositoryModelState() = default;

RepositoryViewHandles::RepositoryViewHandles() = default;

RepositoryViewHandles::~RepositoryViewHandles() = default;
