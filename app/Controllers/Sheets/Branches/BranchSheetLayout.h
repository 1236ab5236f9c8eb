#pragma once

// The shared frame of the branch sheets: the bold message line and the informative line beside the
// application icon, then the sheet's own rows, then (from setupStandardLayoutWithIcon) the status area and
// the buttons. Also the reading of the remembered local-changes choice and of the keys held now.

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

class TarnSheetController;
class UserDefaults;

struct BranchSheetFrame {
    QWidget* window = nullptr;
    QVBoxLayout* rows = nullptr;
};

// Makes the window with its two labels (stored in the sheet's outlets) and an empty column for the rows.
BranchSheetFrame makeBranchSheetFrame(TarnSheetController& sheet, const QString& objectName, int width);

// The store the sheets read and write their choices in: defaults, or the application's.
UserDefaults& sheetDefaults(UserDefaults* defaults);

// The keyboard modifiers held at this moment.
Qt::KeyboardModifiers currentKeyboardModifiers();
