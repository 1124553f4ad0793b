#pragma once
// Named transformers that turn the values of transformable attributes into bytes for the store
// and back. A model names the transformer per attribute; names are registered at start-up.

#include "platform/ORVPlatformExport.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace orv {

class ORV_PLATFORM_EXPORT StoreValueTransformer {
public:
    using Forward = std::function<std::optional<QByteArray>(const QVariant&)>;
    using Reverse = std::function<QVariant(const QByteArray&)>;

    static void registerTransformer(const QString& name, Forward forward, Reverse reverse);
    static bool hasTransformer(const QString& name);
    // Bytes for a value; nullopt when the transformer is unknown or refuses the value.
    static std::optional<QByteArray> transformedValue(const QString& name, const QVariant& value);
    // The value for stored bytes; nil when the transformer is unknown.
    static QVariant reverseTransformedValue(const QString& name, const QByteArray& data);
};

} // namespace orv
