#pragma once
// The fixed table of class names that response schemas may name, and how to make each: the
// collections ("NSMutableArray", "NSMutableSet", "NSMutableDictionary"), response objects and
// fragment handlers. Client libraries register their own classes once (at start or before their
// first parse); a name that is not registered makes nothing and is logged by the parser. Names
// are never looked up dynamically.

#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/KeyValueCoding.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class ORVCXMLFragmentHandler;

// What one schema class name makes for an element.
struct ORVCServiceResponseInstance {
    // A collection (QVariantList, QVariantMap) or an object (orv::ObjectRef); invalid for a handler.
    QVariant value;
    // A list that holds each member once (a set).
    bool uniqueMembers = false;
    // A nested handler that takes over the element's subtree.
    std::shared_ptr<ORVCXMLFragmentHandler> handler;
};

class ORV_SERVICE_ACCOUNT_EXPORT ORVCServiceResponseClassRegistry {
public:
    using Maker = std::function<ORVCServiceResponseInstance()>;

    // Adds or replaces the maker of a class name (thread-safe).
    static void registerClass(const QString& className, Maker maker);
    // Objects whose properties are set by key (response objects and other key-value objects).
    static void registerObjectClass(const QString& className, std::function<orv::ObjectRef()> make);
    static void registerHandlerClass(const QString& className, std::function<std::shared_ptr<ORVCXMLFragmentHandler>()> make);
    // A new instance of the named class; nothing when the name is not registered.
    static std::optional<ORVCServiceResponseInstance> makeInstance(const QString& className);
};
