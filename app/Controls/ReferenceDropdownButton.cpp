/*
 * Fills a combo box from the references its owner supplies and keeps a parallel list of the
 * references behind the items, so that an index in the box leads back to its reference. A rebuild
 * clears both and then appends to both together. Items added or removed by other means would shift
 * the indexes and make lookups return the wrong reference.
 */
#include "Controls/ReferenceDropdownButton.h"

#include <QHBoxLayout>

#include "Platform/NamedImage.h"
#include "Services/Theme.h"
#include "Services/ThemeImages.h"

ReferenceDropdownButton::ReferenceDropdownButton(QWidget* parent)
    : QWidget(parent)
    , branchImage(NamedImage::image(Theme::shared().resourceBranch))
    , tagImage(NamedImage::image(Theme::shared().resourceTag)) {
    setupPopUpButton();
}

void ReferenceDropdownButton::setupPopUpButton() {
    auto* popUp = new QComboBox(this);
    // sizePolicy() returns a copy, so the change takes effect only once it is set back.
    QSizePolicy policy = popUp->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    popUp->setSizePolicy(policy);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(popUp);
    referencesPopUpButton = popUp;
}

QIcon ReferenceDropdownButton::image(const QString& remoteName) const {
    // Without remotes, or with a name that matches none of them, control falls through to the
    // generic image.
    if (remotes) {
        for (const Remote& remote : remotes->items()) {
            if (remote.name() == remoteName) {
                const QIcon icon = NamedImage::image(remoteTypeImage(remote.repositoryUrl().remoteType()));
                return QIcon(icon.pixmap(16, 16));
            }
        }
    }
    return NamedImage::image(Theme::shared().resourceRemoteServer);
}

void ReferenceDropdownButton::reloadMenu() {
    if (!referencesPopUpButton)
        return;
    referencesPopUpButton->clear();
    shown_.clear();
    // The words are alternatives: "refs/heads/ refs/tags/" keeps branches and tags alike. An empty
    // filter, or one of spaces only, yields no words and keeps every reference.
    const QStringList words = filter.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    static const QString heads = QStringLiteral("refs/heads/");
    static const QString tags = QStringLiteral("refs/tags/");
    static const QString remotesPrefix = QStringLiteral("refs/remotes/");
    for (const auto& reference : references) {
        if (!reference)
            continue;
        const QString& fullName = reference->fullReference();
        if (!words.isEmpty() && std::none_of(words.begin(), words.end(), [&](const QString& word) {
                return fullName.startsWith(word, Qt::CaseSensitive);
            }))
            continue;
        // Stays null for a reference under none of the three prefixes, which is still listed. For
        // "refs/remotes/origin/feature/x" the remote looked up is "origin", the part before the
        // first slash.
        QIcon icon;
        if (fullName.startsWith(heads))
            icon = branchImage;
        else if (fullName.startsWith(tags))
            icon = tagImage;
        else if (fullName.startsWith(remotesPrefix))
            icon = image(fullName.mid(remotesPrefix.size()).section(QLatin1Char('/'), 0, 0));
        referencesPopUpButton->addItem(icon, reference->name());
        shown_.push_back(reference);
    }
}

std::shared_ptr<const Reference> ReferenceDropdownButton::reference(int index) const {
    // A combo box with no current item reports -1, which ends here as null.
    if (index < 0 || static_cast<size_t>(index) >= shown_.size())
        return nullptr;
    return shown_[static_cast<size_t>(index)];
}

std::shared_ptr<const Reference> ReferenceDropdownButton::selectedReference() const {
    return referencesPopUpButton ? reference(referencesPopUpButton->currentIndex()) : nullptr;
}
