/*
 * Checks that a conditional log line is written only while its user default is true, and that
 * IsTesting keeps its answer once given. Both work on the shared standard defaults, so the tests
 * put back what they change.
 */
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/UserDefaults.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using orv::UserDefaults;

TEST(ORVFConditionalLog, WritesOnlyWhileTheSwitchIsOn)
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString key = QStringLiteral("WebDownloadLog");
    orvtest::LogCapture log;
    // The key has no value yet, which counts as off.
    ORVFConditionalLog(key, "download %1", 1);
    defaults.setBool(true, key);
    ORVFConditionalLog(key, "download %1", 2);
    defaults.setBool(false, key);
    ORVFConditionalLog(key, "download %1", 3);
    defaults.removeObjectForKey(key);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("download 2")});
}

TEST(ORVFConditionalLog, UnknownKeyLogsNothing)
{
    orvtest::LogCapture log;
    ORVFConditionalLog(QStringLiteral("ORVFXMLParserLoggingNeverSet"), "Unhandled element: %1", QStringLiteral("X"));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(IsTesting, AnswersYesInTestProgramsForTheWholeRun)
{
    ASSERT_TRUE(IsTesting());
    UserDefaults& defaults = UserDefaults::standard();
    const QVariant registered = defaults.dictionaryRepresentation().value(QStringLiteral("XCTest"));
    // Blanks the registered value after the first call, so the second IsTesting can't get its yes
    // from there; the saved value is registered again at the end.
    defaults.registerDefaults({{QStringLiteral("XCTest"), QVariant()}});
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("XCTest")).isValid());
    EXPECT_TRUE(IsTesting());
    defaults.registerDefaults({{QStringLiteral("XCTest"), registered}});
}
