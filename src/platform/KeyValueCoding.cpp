#include "platform/KeyValueCoding.h"

#include <QDebug>

namespace orv {

QVariant KeyValueCoding::valueForKey(const QString& key) const
{
    return valueForUndefinedKey(key);
}

bool KeyValueCoding::setValueForKey(const QVariant& value, const QString& key, Error* error)
{
    return setValueForUndefinedKey(value, key, error);
}

QVariant KeyValueCoding::valueForUndefinedKey(const QString& key) const
{
    qInfo().noquote() << QStringLiteral("%1: no value for the undefined key \"%2\"").arg(className(), key);
    return {};
}

bool KeyValueCoding::setValueForUndefinedKey(const QVariant&, const QString& key, Error* error)
{
    return setError(error, Error::make(ORVKeyValueCodingErrorDomain, ORVUndefinedKeyError,
                                       QStringLiteral("%1 has no key \"%2\".").arg(className(), key)));
}

QVariant KeyValueCoding::valueForKeyPath(const QString& keyPath) const
{
    // const_pointer_cast only to wrap; nothing is changed through it.
    const auto self = std::const_pointer_cast<KeyValueCoding>(weak_from_this().lock());
    if (!self) {
        const int dot = keyPath.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return valueForKey(keyPath);
        return orv::valueForKeyPath(valueForKey(keyPath.left(dot)), keyPath.mid(dot + 1));
    }
    return orv::valueForKeyPath(variantFromObject(self), keyPath);
}

QVariant variantFromObject(const ObjectRef& object)
{
    return object ? QVariant::fromValue(object) : QVariant();
}

ObjectRef objectFromVariant(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<ObjectRef>())
        return nullptr;
    return value.value<ObjectRef>();
}

QVariant valueForKey(const QVariant& target, const QString& key)
{
    if (const ObjectRef object = objectFromVariant(target))
        return object->valueForKey(key);
    if (target.metaType() == QMetaType::fromType<QVariantMap>())
        return target.toMap().value(key);
    if (target.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList values;
        for (const QVariant& element : target.toList()) {
            const QVariant value = valueForKey(element, key);
            values.append(value);
        }
        return values;
    }
    return {};
}

QVariant valueForKeyPath(const QVariant& target, const QString& keyPath)
{
    QVariant current = target;
    for (const QString& key : keyPath.split(QLatin1Char('.'))) {
        if (!current.isValid())
            return {};
        current = valueForKey(current, key);
    }
    return current;
}

} // namespace orv
