// GoogleTest entry point for every test program: a Qt core application exists for the whole
// run so that main-thread work (queued calls, timers) has an event loop to run on.
// The user defaults live in a private file for the run, so tests never touch the user's own
// settings, and they mark the process as a test run.
#include "platform/UserDefaults.h"
#include "support/ChildProcessEntry.h"
#include "support/TestRunFolder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    orvtest::TestRunFolder runFolder;
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TalloraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("TalloraTests"));
    QTemporaryDir defaultsFolder;
    orv::UserDefaults::setStandardFilePath(defaultsFolder.filePath(QStringLiteral("standard.defaults")));
    orv::UserDefaults::standard().registerDefaults({{QStringLiteral("XCTest"), true}});
    ::testing::InitGoogleTest(&argc, argv);
    // Started again by one of its own tests to do that test's work in a process of its own.
    if (const std::optional<int> child = orvtest::runChildProcessEntryFromEnvironment())
        return runFolder.endProgram(*child);
    return runFolder.endProgram(RUN_ALL_TESTS());
}
