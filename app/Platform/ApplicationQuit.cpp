#include "Platform/ApplicationQuit.h"

#include <QCoreApplication>

namespace ApplicationQuit {

namespace {

std::function<void()>& standIn() {
    static std::function<void()> current;
    return current;
}

Guard& guard() {
    static Guard current;
    return current;
}

std::function<bool()>& discardQuestion() {
    static std::function<bool()> current;
    return current;
}

} // namespace

void request() {
    // A copy: the question may be replaced while it asks.
    if (const std::function<bool()> question = discardQuestion(); question && !question())
        return;
    if (mayEnd([] { endNow(); }))
        endNow();
}

bool mayEnd(std::function<void()> end) {
    // A copy: the guard may be replaced while it asks.
    const Guard current = guard();
    return !current || current(std::move(end));
}

void endNow() {
    if (standIn())
        standIn()();
    else
        QCoreApplication::exit(0);
}

void setStandIn(std::function<void()> replacement) {
    standIn() = std::move(replacement);
}

void setGuard(Guard replacement) {
    guard() = std::move(replacement);
}

void setDiscardQuestion(std::function<bool()> question) {
    discardQuestion() = std::move(question);
}

} // namespace ApplicationQuit
