#include <gtest/gtest.h>

#include "frame/application.h"

#include <QApplication>

// Every test binary runs with a real QApplication (offscreen platform), so window tests
// and logic tests share one main.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    vb::setUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
