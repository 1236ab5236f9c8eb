#include "UI/SmallWindows/AboutController.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Controls/ControlFonts.h"
#include "Services/Theme.h"
#include "UI/Consts.h"

QString legalInfoText(const QString& filePath) {
    QFile file(filePath);
    if (filePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString legalInfoText() {
    // The notices are built into the program, so that no installation can lose them.
    return legalInfoText(QStringLiteral(":/legal/Legal"));
}

LegalInfoController::LegalInfoController(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("LegalInfoController"));
    setWindowTitle(QStringLiteral("Legal Notices"));
    setWindowModality(Qt::WindowModal);
    legalInfoTextView = new QPlainTextEdit(this);
    legalInfoTextView->setAccessibleName(QStringLiteral("Legal notices"));
    legalInfoTextView->setReadOnly(true);
    legalInfoTextView->setPlainText(legalInfoText());
    auto* button = new QPushButton(QStringLiteral("Close"), this);
    connect(button, &QPushButton::clicked, this, [this] { close(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(legalInfoTextView, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    layout->addLayout(row);
    resize(520, 360);
}

void LegalInfoController::close() {
    done(QDialog::Accepted);
}

AboutController::AboutController(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("AboutController"));
    setWindowTitle(QStringLiteral("About Tarn"));

    auto* name = new QLabel(QStringLiteral("<b>Tarn</b>"), this);
    name->setAlignment(Qt::AlignCenter);
    versionTextField = new QLabel(this);
    versionTextField->setAlignment(Qt::AlignCenter);
    websiteTextField = new HyperlinkTextField(this);
    websiteTextField->setStringValue(Consts::websiteUrl().host());
    websiteTextField->setUrl(Consts::websiteUrl().toString());
    // The year is the Gregorian one, whatever calendar the desktop uses.
    copyrightLabel = new QLabel(
        QStringLiteral("Copyright © %1 The Tarn developers").arg(QDate::currentDate().year()), this);
    copyrightLabel->setAlignment(Qt::AlignCenter);

    // A quiet grey line that turns into a link under the pointer.
    legalReferenceLabel = new ReferenceTextField(this);
    legalReferenceLabel->setStringValue(QStringLiteral("Legal Notices"));
    legalReferenceLabel->referenceDelegate.set(this);
    const QFont legalFont = systemFontOfSize(10);
    QFont hoveredLegalFont = legalFont;
    hoveredLegalFont.setUnderline(true);
    legalReferenceLabel->setNormalFontAttributes({legalFont, Theme::shared().filehistoryReferenceTextColor});
    legalReferenceLabel->setHoveredFontAttributes({hoveredLegalFont, Theme::shared().hyperlinkTextColor});

    closeButton = new QPushButton(QStringLiteral("Close"), this);
    connect(closeButton, &QPushButton::clicked, this, [this] { closeButtonClicked(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(versionTextField);
    layout->addWidget(websiteTextField);
    layout->addWidget(copyrightLabel);
    layout->addWidget(legalReferenceLabel, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(closeButton);
    row->addStretch(1);
    layout->addLayout(row);

    setVersion(QCoreApplication::applicationVersion());
    resize(340, 220);
}

AboutController::~AboutController() {
    legalReferenceLabel->referenceDelegate.set(nullptr);
}

void AboutController::setVersion(const QString& version) {
    versionTextField->setText(QStringLiteral("Version ") + version);
    versionTextField->setVisible(!version.isEmpty());
}

void AboutController::closeButtonClicked() {
    close();
}

void AboutController::referenceTextFieldClicked(QObject* sender) {
    if (sender != legalReferenceLabel)
        return;
    if (legalInfoController_)
        legalInfoController_->deleteLater();
    auto* legal = new LegalInfoController(this);
    legal->setAttribute(Qt::WA_DeleteOnClose);
    connect(legal, &QDialog::finished, this, [this, legal] {
        if (legalInfoController_ == legal)
            legalInfoController_ = nullptr;
    });
    legalInfoController_ = legal;
    legal->open();
}
