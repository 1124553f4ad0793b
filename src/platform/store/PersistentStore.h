#pragma once
// A store added to a coordinator: its type, location, options and identity. Its metadata is
// read and changed through the coordinator.

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <mutex>

namespace orv {

class PersistentStore {
public:
    virtual ~PersistentStore() = default;

    QString type() const { return m_type; }
    QString identifier() const { return m_identifier; }
    QVariantMap options() const { return m_options; }
    bool isReadOnly() const { return m_readOnly; }
    // The configuration named when the store was added (kept for callers; every store holds
    // every entity of the model).
    QString configurationName() const { return m_configurationName; }
    void setConfigurationName(const QString& name) { m_configurationName = name; }
    QUrl url() const
    {
        std::lock_guard lock(m_urlMutex);
        return m_url;
    }

protected:
    PersistentStore(QString type, QUrl url, QVariantMap options, bool readOnly)
        : m_type(std::move(type)), m_options(std::move(options)), m_readOnly(readOnly), m_url(std::move(url))
    {
    }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    void setStoreUrl(const QUrl& url)
    {
        std::lock_guard lock(m_urlMutex);
        m_url = url;
    }

private:
    QString m_type;
    QString m_identifier;
    QString m_configurationName;
    QVariantMap m_options;
    bool m_readOnly;
    mutable std::mutex m_urlMutex;
    QUrl m_url;
};

} // namespace orv
