#pragma once

// The one fixed-width font of commit descriptions, wherever one is shown or written (the commit's
// summary, the local changes' description editor, the reword popover): Menlo at 11 points where it is
// installed, otherwise the desktop's fixed-width font at the same size, so that a description lines up
// the same in each place. Made once; main thread only.

#include <QFont>

const QFont& commitDescriptionFont();
