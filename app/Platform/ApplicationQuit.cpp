#include "Platform/ApplicationQuit.h"

#include <QCoreApplication>

namespace ApplicationQuit {

namespace {

std::function<void()>& standIn() {
    static std::function<void()> current;
    return current;
}

} // namespace

void request() {
    if (standIn())
        standIn()();
    else
        QCoreApplication::exit(0);
}

void setStandIn(std::function<void()> replacement) {
    standIn() = std::move(replacement);
}

} // namespace ApplicationQuit
