#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    // No screen needed: the windows are drawn offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
