// The application's test program: a widget application, headless (offscreen, two screens), the
// application's style (Fusion with padded push buttons), device pixel ratio 1 and the bundled DejaVu Sans,
// so that windows render the same everywhere. The application's folders and user defaults live in private
// folders for the run.
#include "MacOSSupport/Controls/ORVMApplicationStyle.h"
#include "app/Support/AppTestChildRoles.h"
#include "platform/UserDefaults.h"
#include "support/TestRunFolder.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    orvtest::TestRunFolder runFolder;
    // Two screens: a desktop's 1440 × 900 first (the primary, on which every picture is made)
    // and a laptop's 1280 × 800 to its right, on which the placement tests put windows.
    QTemporaryDir screensFolder;
    const QString screens = screensFolder.filePath(QStringLiteral("screens.json"));
    QFile screensFile(screens);
    if (!screensFile.open(QIODevice::WriteOnly)
        || screensFile.write(
               R"({"screens": [)"
               R"({"name": "desktop", "x": 0, "y": 0, "width": 1440, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
               R"({"name": "laptop", "x": 1440, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
            < 0)
        return 2;
    screensFile.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QTemporaryDir dataFolder;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder.path()));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TalloraTests"));
    QApplication::setApplicationName(QStringLiteral("TalloraTests"));
    QApplication::setStyle(new ORVMApplicationStyle(QStringLiteral("Fusion")));
    const int font = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (font >= 0)
        QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(font).value(0), 10));
    QTemporaryDir defaultsFolder;
    orv::UserDefaults::setStandardFilePath(defaultsFolder.filePath(QStringLiteral("standard.defaults")));
    orv::UserDefaults::standard().registerDefaults({{QStringLiteral("XCTest"), true}});
    if (const std::optional<int> childResult = apptest::runChildRoleIfAsked())
        return runFolder.endProgram(*childResult);
    ::testing::InitGoogleTest(&argc, argv);
    return runFolder.endProgram(RUN_ALL_TESTS());
}
