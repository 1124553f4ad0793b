/*
 * Finds the test data folders from environment variables, with fallbacks below or beside a source
 * folder fixed at build time.
 */
#include "support/TestPaths.h"

#include <QDir>

namespace orvtest {

namespace {
QString fromEnvironment(const char* name, const char* fallback)
{
    // Unset and set to nothing both read as empty, so both take the fallback.
    const QByteArray value = qgetenv(name);
    return QString::fromLocal8Bit(value.isEmpty() ? QByteArray(fallback) : value);
}
} // namespace

QString fixturesDir()
{
    return fromEnvironment("ORV_TEST_FIXTURES", ORV_SOURCE_DIR "/tests/fixtures");
}

QString sharedTestDataDir()
{
    return fromEnvironment("ORV_SHARED_TESTDATA", ORV_SOURCE_DIR "/../shared/testdata");
}

QString fixturePath(const QString& relative)
{
    return QDir(fixturesDir()).filePath(relative);
}

} // namespace orvtest
