// Entry point of the widget tests: a QApplication under the offscreen platform with the application's
// style (Fusion with padded push buttons), a device pixel ratio of 1 and the bundled font pinned as the
// system font, so that geometry and screenshots do not depend on the machine.
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "MacOSSupport/Controls/ORVMApplicationStyle.h"
#include "platform/UserDefaults.h"
#include "support/TestRunFolder.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    orvtest::TestRunFolder runFolder;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication::setStyle(new ORVMApplicationStyle(QStringLiteral("Fusion")));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TalloraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("TalloraTests"));
    QTemporaryDir defaultsFolder;
    orv::UserDefaults::setStandardFilePath(defaultsFolder.filePath(QStringLiteral("standard.defaults")));
    orv::UserDefaults::standard().registerDefaults({{QStringLiteral("XCTest"), true}});
    if (!MacOSSupportTest::pinBundledFont()) {
        std::fprintf(stderr, "The bundled font %s is missing; install the packages of scripts/install-deps.sh\n",
                     qPrintable(MacOSSupportTest::bundledFontPath()));
        return 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return runFolder.endProgram(RUN_ALL_TESTS());
}
