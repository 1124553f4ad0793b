/*
 * Maps schema class names to functions that make a fresh instance for each request. Registration
 * and lookup share one process-wide table guarded by its mutex, and the two typed registration
 * helpers wrap their functions into the general Maker form. A class must be registered before
 * makeInstance is asked for it.
 */
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseClassRegistry.h"

#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseParser.h"

#include <QHash>
#include <QMutex>

namespace {

struct ResponseClassTable {
    QMutex mutex;
    QHash<QString, ORVCServiceResponseClassRegistry::Maker> makers;

    ResponseClassTable()
    {
        makers.insert(QStringLiteral("NSMutableArray"), [] { return ORVCServiceResponseInstance{QVariantList(), false, nullptr}; });
        // A set is stored as a list too; only the true flag tells it from an array.
        makers.insert(QStringLiteral("NSMutableSet"), [] { return ORVCServiceResponseInstance{QVariantList(), true, nullptr}; });
        makers.insert(QStringLiteral("NSMutableDictionary"), [] { return ORVCServiceResponseInstance{QVariantMap(), false, nullptr}; });
        makers.insert(QStringLiteral("ORVCServiceResponseObject"), [] {
            return ORVCServiceResponseInstance{orv::variantFromObject(std::make_shared<ORVCServiceResponseObject>()), false, nullptr};
        });
        makers.insert(QStringLiteral("ORVCServiceResponseParser"), [] {
            return ORVCServiceResponseInstance{{}, false, std::make_shared<ORVCServiceResponseParser>()};
        });
    }
};

ResponseClassTable& responseClassTable()
{
    // Built on first use, with thread-safe initialization, so the built-in names are present
    // before any registration or lookup.
    static ResponseClassTable table;
    return table;
}

} // namespace

void ORVCServiceResponseClassRegistry::registerClass(const QString& className, Maker maker)
{
    ResponseClassTable& table = responseClassTable();
    QMutexLocker locker(&table.mutex);
    // An existing name is overwritten, the built-in ones included, so the last registration wins.
    table.makers.insert(className, std::move(maker));
}

void ORVCServiceResponseClassRegistry::registerObjectClass(const QString& className, std::function<orv::ObjectRef()> make)
{
    // The function is kept and called again for each instance; it should return a new object each
    // time, or elements would share one.
    registerClass(className, [make = std::move(make)] {
        return ORVCServiceResponseInstance{orv::variantFromObject(make()), false, nullptr};
    });
}

void ORVCServiceResponseClassRegistry::registerHandlerClass(const QString& className,
                                                            std::function<std::shared_ptr<ORVCXMLFragmentHandler>()> make)
{
    // The value stays invalid and only the handler is set, which marks the instance as a handler.
    registerClass(className, [make = std::move(make)] { return ORVCServiceResponseInstance{{}, false, make()}; });
}

std::optional<ORVCServiceResponseInstance> ORVCServiceResponseClassRegistry::makeInstance(const QString& className)
{
    // The maker is copied under the lock but run after its release. QMutex is not recursive, so a
    // maker that itself used the registry would otherwise deadlock.
    Maker maker;
    {
        ResponseClassTable& table = responseClassTable();
        QMutexLocker locker(&table.mutex);
        maker = table.makers.value(className);
    }
    // An unknown name yields an empty function from value(), and calling that would throw.
    if (!maker)
        return std::nullopt;
    return maker();
}
