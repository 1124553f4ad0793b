#include "platform/UserDefaults.h"

#include "platform/LogCategory.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtDebug>

namespace orv {

const QString UserDefaults::DidChangeNotification = QStringLiteral("NSUserDefaultsDidChangeNotification");
const QString UserDefaults::ChangedKeyUserInfoKey = QStringLiteral("key");

namespace {

// The file keeps the whole domain as one serialised map, so every value comes back with the
// type it was stored with (an INI file would turn numbers and booleans into text).
constexpr quint32 FileMagic = 0x4F524644; // "ORFD"
constexpr quint32 FileVersion = 1;

bool readDomain(QIODevice& device, QSettings::SettingsMap& map)
{
    QDataStream stream(&device);
    stream.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0;
    stream >> magic >> version;
    if (magic != FileMagic || version != FileVersion)
        return false;
    QVariantMap values;
    stream >> values;
    if (stream.status() != QDataStream::Ok)
        return false;
    map = values;
    return true;
}

bool writeDomain(QIODevice& device, const QSettings::SettingsMap& map)
{
    QDataStream stream(&device);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << FileMagic << FileVersion << QVariantMap(map);
    return stream.status() == QDataStream::Ok;
}

QSettings::Format domainFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("defaults"), readDomain, writeDomain);
    return format;
}

std::mutex standardPathMutex;
QString& standardPathOverride()
{
    static QString path;
    return path;
}

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isString(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

} // namespace

UserDefaults::UserDefaults(const QString& filePath, NotificationCenter* center)
    : m_filePath(filePath), m_center(center ? center : &NotificationCenter::defaultCenter())
{
    if (QFileInfo::exists(filePath)) {
        QSettings settings(filePath, domainFormat());
        if (settings.status() != QSettings::NoError)
            qCWarning(orvPlatformLog).noquote() << QStringLiteral("User defaults file %1 is unreadable; starting empty").arg(filePath);
        for (const QString& key : settings.allKeys())
            m_stored.insert(key, settings.value(key));
    }
}

UserDefaults& UserDefaults::standard()
{
    static UserDefaults* defaults = new UserDefaults(standardFilePath()); // lives for the process
    return *defaults;
}

QString UserDefaults::standardFilePath()
{
    {
        std::lock_guard lock(standardPathMutex);
        if (!standardPathOverride().isEmpty())
            return standardPathOverride();
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("Tallora");
    const QString organisation = QCoreApplication::organizationName();
    const QString base = organisation.isEmpty() ? folder : folder + QLatin1Char('/') + organisation;
    return base + QLatin1Char('/') + name + QStringLiteral(".defaults");
}

void UserDefaults::setStandardFilePath(const QString& path)
{
    std::lock_guard lock(standardPathMutex);
    standardPathOverride() = path;
}

void UserDefaults::registerDefaults(const QVariantMap& values)
{
    std::lock_guard lock(m_mutex);
    for (auto it = values.begin(); it != values.end(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    auto stored = m_stored.constFind(key);
    if (stored != m_stored.constEnd())
        return *stored;
    return m_registered.value(key);
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0;
    if (isString(value)) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        return text.toLongLong() != 0;
    }
    return false;
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (isNumber(value))
        return value.typeId() == QMetaType::Double ? static_cast<qint64>(value.toDouble()) : value.toLongLong();
    if (isString(value)) {
        bool ok = false;
        const qint64 integer = value.toString().trimmed().toLongLong(&ok);
        return ok ? integer : static_cast<qint64>(value.toString().trimmed().toDouble());
    }
    return 0;
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (isNumber(value))
        return value.toDouble();
    if (isString(value))
        return value.toString().trimmed().toDouble();
    return 0;
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (isString(value) || isNumber(value))
        return value.toString();
    return QString();
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return value.toList();
    return {};
}

QStringList UserDefaults::stringArrayForKey(const QString& key) const
{
    QStringList strings;
    for (const QVariant& element : arrayForKey(key)) {
        if (!isString(element))
            return {};
        strings.append(element.toString());
    }
    return strings;
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QDateTime UserDefaults::dateForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

QUrl UserDefaults::urlForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl();
    if (isString(value)) {
        QString text = value.toString();
        if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
            text = QDir::homePath() + text.mid(1);
        if (QDir::isAbsolutePath(text))
            return QUrl::fromLocalFile(QDir::cleanPath(text));
        return QUrl(text);
    }
    return QUrl();
}

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    if (key.isEmpty())
        return;
    if (store(key, value))
        postChange(key);
}

void UserDefaults::setBool(bool value, const QString& key)
{
    setObject(value, key);
}

void UserDefaults::setInteger(qint64 value, const QString& key)
{
    setObject(value, key);
}

void UserDefaults::setDouble(double value, const QString& key)
{
    setObject(value, key);
}

void UserDefaults::setURL(const QUrl& value, const QString& key)
{
    setObject(value.isValid() ? QVariant(value) : QVariant(), key);
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    setObject(QVariant(), key);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(m_mutex);
    QVariantMap all = m_registered;
    for (auto it = m_stored.begin(); it != m_stored.end(); ++it)
        all.insert(it.key(), it.value());
    return all;
}

QVariantMap UserDefaults::persistentDomain() const
{
    std::lock_guard lock(m_mutex);
    return m_stored;
}

bool UserDefaults::store(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    if (value.isValid())
        m_stored.insert(key, value);
    else if (m_stored.remove(key) == 0)
        return false;
    // A short-lived settings object per change: it is used on this thread only and writes the
    // file before it goes, so no settings object is ever shared between threads.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSettings settings(m_filePath, domainFormat());
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCWarning(orvPlatformLog).noquote() << QStringLiteral("Could not write user defaults to %1").arg(m_filePath);
    return true;
}

void UserDefaults::postChange(const QString& key)
{
    m_center->post(Notification(DidChangeNotification, this, {{ChangedKeyUserInfoKey, key}}));
}

} // namespace orv
