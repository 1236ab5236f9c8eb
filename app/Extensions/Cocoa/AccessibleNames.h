#pragma once

// Names and descriptions for assistive technology, given to every control of the application in one place:
// a control that has no accessible name of its own takes one from what the user sees of it (its text,
// the label that names it, its placeholder, its tooltip without the key it names after a tab), and its
// tooltip becomes its description, that key in brackets; both follow the tooltip as it changes. A
// control that shows none of these gets its name where it is made (setAccessibleName). Main thread.

class QLabel;
class QString;
class QWidget;

namespace AccessibleNames {

// From now on every control is named when it is shown or its tooltip changes; once per run.
void install();
// Names widget now, as install() does when it is shown.
void name(QWidget& widget);
// A label showing text whose buddy is field, made beside it (in field's parent), for a form row that holds
// field in a layout with other controls: a form gives a buddy only to a row that is the field itself.
QLabel* labelFor(QWidget& field, const QString& text);

} // namespace AccessibleNames
