#pragma once

// Every command object has exactly one instance, made on its first use and kept until the process ends:
// menus, the toolbar, context menus and quick launch all reach the same one. The instance of a class is a
// function-local static, so two threads that ask at the same moment still get one instance.
//
//   class Fetch {
//   public:
//       static Fetch& shared() { return sharedCommand<Fetch>(); }
//       ...
//   };
//
// A command whose constructor is private names sharedCommand<Its>() as a friend.

template <typename Command> Command& sharedCommand() {
    static Command instance;
    return instance;
}
