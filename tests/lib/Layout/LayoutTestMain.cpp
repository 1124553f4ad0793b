// Entry point of the layout engine's tests: fonts need a GUI application (headless under the
// offscreen platform), and measurements need the bundled font pinned as the system font, so that
// figures do not depend on the machine's fonts. Otherwise it starts as every other test program.
#include "Layout/Styles/ORVCLayoutFontCache.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include "platform/UserDefaults.h"
#include "support/TestRunFolder.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    orvtest::TestRunFolder runFolder;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TalloraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("TalloraTests"));
    QTemporaryDir defaultsFolder;
    orv::UserDefaults::setStandardFilePath(defaultsFolder.filePath(QStringLiteral("standard.defaults")));
    orv::UserDefaults::standard().registerDefaults({{QStringLiteral("XCTest"), true}});
    if (!LayoutTest::pinBundledFont()) {
        std::fprintf(stderr, "The bundled font %s is missing; install the packages of scripts/install-deps.sh\n",
                     qPrintable(LayoutTest::bundledFontPath()));
        return 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return runFolder.endProgram(RUN_ALL_TESTS());
}
