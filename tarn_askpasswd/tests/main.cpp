#include <QCoreApplication>

#include <gtest/gtest.h>

// The tests serve a stand-in Tarn on the session bus, which needs an application and its event loop.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
