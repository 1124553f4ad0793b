// GoogleTest entry point for every test program: a Qt core application exists for the whole
// run so that main-thread work (queued calls, timers) has an event loop to run on.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TalloraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("TalloraTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
