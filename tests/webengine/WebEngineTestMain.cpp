// The web engine's test program: a widget application, headless, with the engine's sandbox off
// (the tests run as root, which the sandbox refuses) and software rendering. Settings and folders
// live in private folders for the run.
#include "ORVWebEngine.h"

#include "platform/UserDefaults.h"
#include "support/TestRunFolder.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// In address-sanitizer builds: the engine, built without the sanitizer and for its own allocator,
// frees some of its objects with a size other than the one they were made with when a page
// closes. Those reports lie wholly inside the engine's library; every other check stays on.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif

int main(int argc, char** argv)
{
    const orvtest::TestRunFolder runFolder;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-gpu-compositing --no-sandbox");
    QTemporaryDir homeFolder;
    qputenv("XDG_DATA_HOME", QFile::encodeName(homeFolder.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(homeFolder.filePath(QStringLiteral("cache"))));
    orvRegisterWebEngine();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TalloraTests"));
    QApplication::setApplicationName(QStringLiteral("TalloraWebEngineTests"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const int font = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (font >= 0)
        QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(font).value(0), 10));
    QTemporaryDir defaultsFolder;
    orv::UserDefaults::setStandardFilePath(defaultsFolder.filePath(QStringLiteral("standard.defaults")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
