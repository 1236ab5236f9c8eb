#pragma once

// The end of the application that the user asks for (Quit, closing the first-run window): the main event
// loop returns and main ends the program. QCoreApplication::exit also makes every later event loop of the
// main thread return at once until the main loop runs again, so a program that drives the application
// without running its main loop (the walk of the whole application in the tests) puts a stand-in here that
// records the request instead. Main thread.

#include <functional>

namespace ApplicationQuit {

// Ends the main event loop, or tells the stand-in when one is set.
void request();
// The stand-in; an empty one gives the real end back.
void setStandIn(std::function<void()> standIn);

} // namespace ApplicationQuit
