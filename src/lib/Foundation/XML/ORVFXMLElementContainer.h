#pragma once
// A value that takes child elements one by one while a document is read: a property builder
// for its collection, or an object built from XML that collects its parts.

#include "platform/Error.h"

#include <QVariant>

class ORVFXMLElementContainer {
public:
    virtual ~ORVFXMLElementContainer() = default;
    // Adds one child's object; false (with the reason) when it cannot be taken.
    [[nodiscard]] virtual bool setElement(const QVariant& element, orv::Error* error) = 0;
};
