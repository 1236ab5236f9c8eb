#pragma once

// The commit list's table: one row per visible commit, painted by the commit list's delegate over the
// tab's commit table model. The repository controller creates it and reacts to its clicks and keys.

#include "Controls/InputEventHandlerTableView.h"

class RevisionTableView : public InputEventHandlerTableView {
public:
    explicit RevisionTableView(QWidget* parent = nullptr);
};
