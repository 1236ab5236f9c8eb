#include "UI/RevisionList/RevisionListStatusBar.h"

RevisionListStatusBar::RevisionListStatusBar(QWidget* parent) : QWidget(parent) {}

void RevisionListStatusBar::setup() {}

void RevisionListStatusBar::repositoryDataUpdated() {}
