#include "Foundation/XML/ORVFSerializableObject.h"

#include "Foundation/ORVFDebuggingUtilities.h"

#include <QDebug>

#include <typeinfo>

QString ORVFSerializableObject::description() const
{
    QString dataDescription;
    QDebug(&dataDescription).nospace() << m_data;
    return QStringLiteral("<%1: 0x%2, data: %3>")
        .arg(className(), QString::number(quintptr(this), 16), dataDescription);
}

bool ORVFSerializableObject::isEqual(const ORVFSerializableObject* other) const
{
    if (other == this)
        return true;
    if (!other || typeid(*other) != typeid(*this))
        return false;
    return m_data == other->m_data;
}

std::shared_ptr<ORVFSerializableObject> ORVFSerializableObject::copy() const
{
    std::shared_ptr<ORVFSerializableObject> copied = makeInstance();
    const ORVFSerializableObject* made = copied.get();
    ORVFSoftAssert(made && typeid(*made) == typeid(*this), "%1 must make instances of its own class", className());
    if (copied)
        copied->m_data = m_data;
    return copied;
}

QVariant ORVFSerializableObject::valueForUndefinedKey(const QString& key) const { return m_data.value(key); }

bool ORVFSerializableObject::setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error*)
{
    if (value.isValid())
        m_data.insert(key, value);
    else
        m_data.remove(key);
    return true;
}

std::shared_ptr<ORVFSerializableObject> ORVFSerializableObject::makeInstance() const
{
    return std::make_shared<ORVFSerializableObject>();
}
