/*
 * Keeps the one installed provider in a function-local static that starts out empty, so shared()
 * returns null until setShared() has stored one.
 */
#include "Controllers/SheetFramework/ErrorSheetProvider.h"

namespace {

std::shared_ptr<ErrorSheetProvider>& installed() {
    static std::shared_ptr<ErrorSheetProvider> provider;
    return provider;
}

} // namespace

ErrorSheetProvider::~ErrorSheetProvider() = default;

std::shared_ptr<ErrorSheetProvider> ErrorSheetProvider::shared() {
    return installed();
}

void ErrorSheetProvider::setShared(std::shared_ptr<ErrorSheetProvider> provider) {
    installed() = std::move(provider);
}
