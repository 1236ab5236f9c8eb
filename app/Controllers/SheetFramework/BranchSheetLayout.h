#pragma once

// The common frame of the sheets (first made for the branch sheets, hence the names): the bold message
// line and the informative line beside the application icon, then the sheet's own rows, then (from
// setupStandardLayoutWithIcon) the status area and the buttons. Also the reading of the remembered
// local-changes choice and of the keys held now, and the rows of the sheets that preview which files their
// patterns match. The rows of the sheets that switch the working tree (a new branch's name among them) are
// CheckoutSheetController's.

#include <memory>
#include <vector>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

class PlaceHolderTextView;
class TarnSheetController;
class UserDefaults;

struct BranchSheetFrame {
    QWidget* window = nullptr;
    QVBoxLayout* rows = nullptr;
};

// Makes the window with its two labels (stored in the sheet's outlets) and an empty column for the rows.
BranchSheetFrame makeBranchSheetFrame(TarnSheetController& sheet, const QString& objectName, int width);

// The rows of a sheet that previews which files its patterns match: the patterns, one per line, then a line
// for how many files match, then the read-only list of those files; both texts in the fixed-pitch font and
// not wrapped.
struct PatternPreviewRows {
    PlaceHolderTextView* patterns = nullptr;
    QLabel* matches = nullptr;
    PlaceHolderTextView* preview = nullptr;
};
PatternPreviewRows addPatternPreviewRows(const BranchSheetFrame& frame, const QString& patternPlaceholder);

// The store the sheets read and write their choices in: defaults, or the application's.
UserDefaults& sheetDefaults(UserDefaults* defaults);

// The keyboard modifiers held at this moment.
Qt::KeyboardModifiers currentKeyboardModifiers();
