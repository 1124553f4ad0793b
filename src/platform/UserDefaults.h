#pragma once
// The user's settings: a persistent domain in a file under the XDG configuration folder, over
// a registration domain filled at launch (never stored). A key absent from the file reads the
// registered value. Every change posts DidChangeNotification on the notification centre,
// synchronously, with the defaults object as sender and the key in the user information.
// Values keep their exact types across runs. All calls are thread-safe.

#include "platform/ORVPlatformExport.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <mutex>

namespace orv {

class NotificationCenter;

class ORV_PLATFORM_EXPORT UserDefaults {
public:
    static const QString DidChangeNotification; // "NSUserDefaultsDidChangeNotification"
    static const QString ChangedKeyUserInfoKey; // "key"

    // Defaults stored in `filePath` (created on the first change); notifications go to `center`
    // (the default centre when null).
    explicit UserDefaults(const QString& filePath, NotificationCenter* center = nullptr);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The application's defaults, created on first use.
    static UserDefaults& standard();
    // Where standard() keeps its file: <XDG config>/<organisation>/<application>.defaults,
    // unless a path was set before the first use (test programs use a private file).
    static QString standardFilePath();
    static void setStandardFilePath(const QString& path);

    void registerDefaults(const QVariantMap& values);

    QVariant objectForKey(const QString& key) const;
    // YES/NO, true/false, numbers (non-zero is true); anything else reads false.
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    // Strings, and numbers as their text; null for other values.
    QString stringForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    QStringList stringArrayForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    QDateTime dateForKey(const QString& key) const;
    // A URL, or a string taken as a URL (a path without scheme becomes a file URL).
    QUrl urlForKey(const QString& key) const;

    // An invalid value removes the key.
    void setObject(const QVariant& value, const QString& key);
    void setBool(bool value, const QString& key);
    void setInteger(qint64 value, const QString& key);
    void setDouble(double value, const QString& key);
    void setURL(const QUrl& value, const QString& key);
    void removeObjectForKey(const QString& key);

    // Registered values overlaid by stored ones.
    QVariantMap dictionaryRepresentation() const;
    QVariantMap persistentDomain() const;
    QString filePath() const { return m_filePath; }

private:
    bool store(const QString& key, const QVariant& value);
    void postChange(const QString& key);

    const QString m_filePath;
    NotificationCenter* m_center;
    mutable std::mutex m_mutex;
    QVariantMap m_registered;
    QVariantMap m_stored;
};

} // namespace orv
