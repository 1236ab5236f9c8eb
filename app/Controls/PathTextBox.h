#pragma once

// The path control of the custom-command dialogs: a text field for a path and, at its right end, a
// folder button that opens a file, folder or save panel starting from the typed path and writes the
// chosen path into the field.

#include <optional>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

class PathTextBox : public QWidget {
public:
    // The kind of panel the button opens.
    enum class DialogType { saveFile, openFile, openDirectory };

    // What a panel is asked to show.
    struct PanelRequest {
        enum class Kind { open, save };
        Kind kind = Kind::open;
        bool choosesFiles = false;
        bool choosesDirectories = false;
        bool canCreateDirectories = false;
        bool allowsMultipleSelection = false;
        bool showsHiddenFiles = false;
        bool treatsPackagesAsDirectories = false;
        // The folder (or file) to start from; empty for the panel's default.
        QString directory;
        // The proposed name of a save panel.
        QString fileName;

        friend bool operator==(const PanelRequest&, const PanelRequest&) = default;
    };

    static constexpr int kButtonWidth = 26;
    // The field ends this far before the box's right edge, leaving room for the button.
    static constexpr int kFieldTrailingInset = 30;

    explicit PathTextBox(QWidget* parent = nullptr);

    QLineEdit* textField() const { return textField_; }
    QPushButton* button() const { return button_; }
    DialogType dialogType() const { return dialogType_; }
    void setDialogType(DialogType type) { dialogType_ = type; }

    int firstBaseline() const;
    QSize sizeHint() const override;

    // The button's action: the panel of dialogType.
    void buttonPressed();
    void chooseFile();
    void chooseDirectory();
    void chooseSaveFile();

    // The field's text as the path to start from: a leading "~" stands for the home folder; an empty text
    // gives none.
    std::optional<QString> startingPath() const;

protected:
    virtual void setupSubviews();
    void resizeEvent(QResizeEvent* event) override;
    // Runs the panel modally; the chosen path, or none when the user cancels.
    virtual std::optional<QString> runPanel(const PanelRequest& request);

private:
    void choose(const PanelRequest& request);

    QPointer<QLineEdit> textField_;
    QPointer<QPushButton> button_;
    DialogType dialogType_ = DialogType::openFile;
};
