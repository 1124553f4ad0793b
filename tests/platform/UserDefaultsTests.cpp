/*
 * Runs orv::UserDefaults against files in a temporary folder and checks what it stores, converts
 * and announces. Tests about persistence build one object on the fixture's path, change it, then
 * build a second one on the same path and read through that. Others keep a single object and look
 * at typed reads or at posts to the fixture's notification center. The last test leaves the
 * fixture aside and looks at the object returned by standard().
 */
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using orv::Notification;
using orv::NotificationCenter;
using orv::UserDefaults;

namespace {

// GoogleTest builds a new fixture for each test, so folder and center start empty every time.
// UserDefaults objects hold a pointer to m_center and are locals of the test body, so they are
// gone before the center is destroyed.
class UserDefaultsTest : public ::testing::Test {
protected:
    // The fixture does not create the settings subfolder, so tests that store and reopen also
    // depend on UserDefaults creating it.
    QString path() const { return m_folder.filePath(QStringLiteral("settings/test.defaults")); }
    QTemporaryDir m_folder;
    NotificationCenter m_center;
};

} // namespace

TEST_F(UserDefaultsTest, StoredValuesOverrideRegisteredOnesAndRegisteredAreNeverStored)
{
    {
        // The inner scope destroys this object before the file is opened again.
        UserDefaults defaults(path(), &m_center);
        defaults.registerDefaults({{QStringLiteral("Interval"), 900}, {QStringLiteral("Name"), QStringLiteral("base")}});
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("Interval")), 900);
        defaults.setInteger(3600, QStringLiteral("Interval"));
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("Interval")), 3600);
        // Removing the stored 3600 uncovers the registered 900 instead of leaving the key without
        // a value.
        defaults.removeObjectForKey(QStringLiteral("Interval"));
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("Interval")), 900);
        defaults.setObject(QStringLiteral("kept"), QStringLiteral("Stored"));
    }
    UserDefaults reopened(path(), &m_center);
    EXPECT_EQ(reopened.stringForKey(QStringLiteral("Stored")), QStringLiteral("kept"));
    // The reopened object registers nothing, so a valid value here could only have come from the
    // file.
    EXPECT_FALSE(reopened.objectForKey(QStringLiteral("Name")).isValid());
    EXPECT_FALSE(reopened.objectForKey(QStringLiteral("Interval")).isValid());
}

TEST_F(UserDefaultsTest, EveryTypeComesBackExactlyAfterARestart)
{
    // The 123 extra milliseconds would expose a format that keeps whole seconds only.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    const QVariantMap dictionary{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("two")}};
    const QVariantList array{QStringLiteral("only")};
    {
        UserDefaults defaults(path(), &m_center);
        defaults.setBool(true, QStringLiteral("Bool"));
        defaults.setInteger(-42, QStringLiteral("Integer"));
        defaults.setDouble(0.125, QStringLiteral("Double"));
        // The length is passed because the first byte is zero; without it QByteArray would stop
        // there and be empty.
        defaults.setObject(QByteArray("\x00\x01\xff", 3), QStringLiteral("Data"));
        defaults.setObject(array, QStringLiteral("Array"));
        defaults.setObject(dictionary, QStringLiteral("Dictionary"));
        defaults.setObject(date, QStringLiteral("Date"));
        defaults.setURL(QUrl(QStringLiteral("https://example.invalid/a b")), QStringLiteral("URL"));
    }
    UserDefaults defaults(path(), &m_center);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("Bool")));
    // boolForKey also accepts numbers and texts such as "true", so the stored type is checked
    // separately.
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("Bool")).typeId(), QMetaType::Bool);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Integer")), -42);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("Double")), 0.125);
    EXPECT_EQ(defaults.dataForKey(QStringLiteral("Data")), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("Array")), array);
    EXPECT_EQ(defaults.stringArrayForKey(QStringLiteral("Array")), QStringList{QStringLiteral("only")});
    EXPECT_EQ(defaults.dictionaryForKey(QStringLiteral("Dictionary")), dictionary);
    EXPECT_EQ(defaults.dateForKey(QStringLiteral("Date")), date);
    EXPECT_EQ(defaults.urlForKey(QStringLiteral("URL")), QUrl(QStringLiteral("https://example.invalid/a b")));
}

TEST_F(UserDefaultsTest, TypedGettersConvertLikeThePlatform)
{
    UserDefaults defaults(path(), &m_center);
    struct Case {
        QVariant value;
        bool asBool;
        qint64 asInteger;
        QString asString;
    };
    // Each row pairs a value with its three readings. "YES" is true but 0 as an integer, "12" is
    // true because its number is not zero, and 2.75 is cut to 2, not rounded to 3. Booleans, lists
    // and invalid values have no text.
    const std::vector<Case> table = {
        {QStringLiteral("YES"), true, 0, QStringLiteral("YES")},
        {QStringLiteral("no"), false, 0, QStringLiteral("no")},
        {QStringLiteral("true"), true, 0, QStringLiteral("true")},
        {QStringLiteral("12"), true, 12, QStringLiteral("12")},
        {QStringLiteral("0"), false, 0, QStringLiteral("0")},
        {7, true, 7, QStringLiteral("7")},
        {2.75, true, 2, QStringLiteral("2.75")},
        {false, false, 0, QString()},
        {QVariantList{1}, false, 0, QString()},
        {QVariant(), false, 0, QString()},
    };
    for (const Case& c : table) {
        // All rows share one key, so each also replaces the value of another type left by the row
        // before.
        defaults.setObject(c.value, QStringLiteral("Key"));
        EXPECT_EQ(defaults.boolForKey(QStringLiteral("Key")), c.asBool) << c.value.toString().toStdString();
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("Key")), c.asInteger) << c.value.toString().toStdString();
        EXPECT_EQ(defaults.stringForKey(QStringLiteral("Key")), c.asString) << c.value.toString().toStdString();
    }
    // Values of the wrong kind read as empty.
    defaults.setObject(QStringLiteral("text"), QStringLiteral("Key"));
    // isNull is stricter than isEmpty: an empty but non-null array would fail here.
    EXPECT_TRUE(defaults.dataForKey(QStringLiteral("Key")).isNull());
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("Key")).isEmpty());
    EXPECT_TRUE(defaults.dictionaryForKey(QStringLiteral("Key")).isEmpty());
    EXPECT_FALSE(defaults.dateForKey(QStringLiteral("Key")).isValid());
    defaults.setObject(QVariantList{QStringLiteral("a"), 1}, QStringLiteral("Key"));
    // A single element that is not a string empties the whole result; the "a" is not returned
    // alone.
    EXPECT_TRUE(defaults.stringArrayForKey(QStringLiteral("Key")).isEmpty());
}

TEST_F(UserDefaultsTest, StringsReadAsURLs)
{
    UserDefaults defaults(path(), &m_center);
    defaults.setObject(QStringLiteral("/tmp/../var/file.txt"), QStringLiteral("Path"));
    // The ".." is resolved while reading: "/tmp/.." is the root, which leaves "/var/file.txt".
    EXPECT_EQ(defaults.urlForKey(QStringLiteral("Path")), QUrl::fromLocalFile(QStringLiteral("/var/file.txt")));
    defaults.setObject(QStringLiteral("~/Documents"), QStringLiteral("Path"));
    EXPECT_EQ(defaults.urlForKey(QStringLiteral("Path")), QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/Documents")));
    defaults.setObject(QStringLiteral("https://example.invalid/x"), QStringLiteral("Path"));
    // A text with a scheme is parsed as a URL. Taken as a file path it would have no such host.
    EXPECT_EQ(defaults.urlForKey(QStringLiteral("Path")).host(), QStringLiteral("example.invalid"));
}

TEST_F(UserDefaultsTest, ChangesPostANotificationWithTheKey)
{
    UserDefaults defaults(path(), &m_center);
    QStringList changedKeys;
    const void* sender = nullptr;
    // The lambda writes to both locals by reference, so it must not run after the test body has
    // ended.
    m_center.addObserver(UserDefaults::DidChangeNotification, nullptr, [&](const Notification& n) {
        changedKeys << n.userInfo().value(UserDefaults::ChangedKeyUserInfoKey).toString();
        sender = n.sender();
    });
    defaults.setBool(true, QStringLiteral("WebDownloadLog"));
    defaults.removeObjectForKey(QStringLiteral("WebDownloadLog"));
    defaults.removeObjectForKey(QStringLiteral("NeverSet")); // nothing changed, nothing posted
    defaults.registerDefaults({{QStringLiteral("Registered"), 1}});
    // One entry comes from setting and one from removing. Registering a default adds none.
    EXPECT_EQ(changedKeys, (QStringList{QStringLiteral("WebDownloadLog"), QStringLiteral("WebDownloadLog")}));
    EXPECT_EQ(sender, &defaults);
}

TEST_F(UserDefaultsTest, UnreadableFileStartsEmptyAndIsReplacedOnTheNextChange)
{
    // QFile::open does not create missing folders, so the parent has to exist first.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a defaults file");
    // Closing flushes the buffered text, so the constructor below finds it in the file.
    file.close();
    UserDefaults defaults(path(), &m_center);
    EXPECT_TRUE(defaults.persistentDomain().isEmpty());
    defaults.setInteger(5, QStringLiteral("Count"));
    // The first object is still alive here, so the change must be readable without waiting for its
    // destructor.
    UserDefaults reopened(path(), &m_center);
    EXPECT_EQ(reopened.integerForKey(QStringLiteral("Count")), 5);
}

TEST(UserDefaultsStandard, TestRunsUseAPrivateFileAndAreMarked)
{
    const QString standardPath = UserDefaults::standardFilePath();
    EXPECT_EQ(UserDefaults::standard().filePath(), standardPath);
    // Keeps test runs away from the folder where the user's real configuration lives.
    EXPECT_FALSE(standardPath.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("XCTest")));
}
