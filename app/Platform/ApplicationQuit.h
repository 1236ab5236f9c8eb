#pragma once

// The end of the application that the user asks for (Quit, closing the last main window, closing the
// first-run window): the main event loop returns and main ends the program. QCoreApplication::exit also
// makes every later event loop of the main thread return at once until the main loop runs again, so a
// program that drives the application without running its main loop (the walk of the whole application in
// the tests) puts a stand-in here that records the request instead.
//
// Work that must not be cut half-way (a running commit) may hold the end: the guard, set by the
// application, is asked first. It answers at once whether the end may go on; when it holds the end, it has
// asked the user and runs the end it was given later (once the work has finished, say), or never (the
// user chose to stay). Main thread.
//
// Quitting also throws away what only the windows hold (text typed into a sheet), which closing them asks
// about: request() asks that question first, through the one the application sets.

#include <functional>

namespace ApplicationQuit {

// Given the end to carry out; true lets it go on now. False when it holds the end, which it then runs
// itself later, or never.
using Guard = std::function<bool(std::function<void()> end)>;

// Asks the discard question and the guard, then ends the main event loop (or tells the stand-in).
void request();
// Whether an end other than request()'s (closing the last main window) may go on now; when not, the guard
// runs end later, or never. True without a guard.
bool mayEnd(std::function<void()> end);
// The end without asking: the main event loop, or the stand-in.
void endNow();

// The stand-in; an empty one gives the real end back.
void setStandIn(std::function<void()> standIn);
// The guard; an empty one lets every end go on.
void setGuard(Guard guard);
// What request() asks before the guard: true lets the quit go on, false means the user chose to stay. An
// end other than request()'s (the last main window closing) has asked it as the window closed.
void setDiscardQuestion(std::function<bool()> question);

} // namespace ApplicationQuit
