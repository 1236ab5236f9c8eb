#include "UI/RevisionList/RevisionTableView.h"

RevisionTableView::RevisionTableView(QWidget* parent) : InputEventHandlerTableView(parent) {}
