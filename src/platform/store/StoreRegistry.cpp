#include "platform/store/StoreRegistry.h"

#include <QHash>

#include <mutex>

namespace orv {

namespace {
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}
QHash<quint32, QString>& identifiers()
{
    static QHash<quint32, QString> map;
    return map;
}
} // namespace

quint32 StoreRegistry::registerStore(const QString& identifier)
{
    std::lock_guard lock(registryMutex());
    // One file opened twice keeps one number, so its object ids compare equal everywhere.
    for (auto it = identifiers().cbegin(); it != identifiers().cend(); ++it)
        if (it.value() == identifier)
            return it.key();
    const quint32 number = quint32(identifiers().size()) + 1;
    identifiers().insert(number, identifier);
    return number;
}

QString StoreRegistry::identifierForStoreNumber(quint32 number)
{
    std::lock_guard lock(registryMutex());
    return identifiers().value(number);
}

} // namespace orv
