#pragma once

// The about window: the version, a link to Tarn's website, the copyright line and a label that opens
// the legal notices as a sheet on the about window.

#include <memory>

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "Controls/HyperlinkTextField.h"
#include "Controls/ReferenceTextField.h"

// The legal notices, shown as a sheet (a window-modal dialog) on its parent window.
class LegalInfoController : public QDialog {
public:
    explicit LegalInfoController(QWidget* parent = nullptr);

    // Ends the sheet.
    void close();

    QPlainTextEdit* legalInfoTextView = nullptr;
};

class AboutController : public QWidget, public ReferenceTextFieldDelegate {
public:
    explicit AboutController(QWidget* parent = nullptr);
    ~AboutController() override;

    // The application's version as it reports it; the version line is hidden when there is none.
    void setVersion(const QString& version);
    void closeButtonClicked();
    // Opens the legal sheet when sender is the legal label; other senders are ignored.
    void referenceTextFieldClicked(QObject* sender);
    void referenceTextFieldClicked(ReferenceTextField& field) override { referenceTextFieldClicked(&field); }

    LegalInfoController* legalInfoController() const { return legalInfoController_; }

    ReferenceTextField* legalReferenceLabel = nullptr;
    QLabel* copyrightLabel = nullptr;
    QLabel* versionTextField = nullptr;
    HyperlinkTextField* websiteTextField = nullptr;
    QPushButton* closeButton = nullptr;

private:
    LegalInfoController* legalInfoController_ = nullptr;
};

// The legal notices that come with Tarn ("Legal" in its data folder, or beside the executable); empty
// when there is none or it cannot be read.
QString legalInfoText();
QString legalInfoText(const QString& filePath);
