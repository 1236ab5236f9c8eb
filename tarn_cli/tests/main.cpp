#include <QCoreApplication>

#include <gtest/gtest.h>

// The tests run the tool as a child process and read a private session bus, which needs an event loop.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
