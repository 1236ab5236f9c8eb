#pragma once

// The dialog that chooses existing folders: one or several (Ctrl and Shift extend the choice in its
// lists), never files, and no new folder can be made from it. Main thread.

#include <memory>

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;

// The dialog, starting in folder start; its lists take several rows.
std::unique_ptr<QFileDialog> makeFolderChooser(QWidget* parent, const QString& title, const QString& start);

// Runs the dialog modally: the chosen folders' paths, or none when it is cancelled.
QStringList chooseFolders(QWidget* parent, const QString& title, const QString& start);
