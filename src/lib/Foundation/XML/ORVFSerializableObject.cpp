/*
 * Derives description, equality, copying, key-value access and archiving from the one dictionary
 * in m_data. Subclasses steer this through className(), which names the archived class, and
 * makeInstance(), which supplies the empty object that copy() fills. Reading an archive goes
 * through the function registered with the unarchiver: it makes an object, lets initWithCoder()
 * fill it and hands it back as a QVariant.
 */
#include "Foundation/XML/ORVFSerializableObject.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDebug>

#include <typeinfo>

QString ORVFSerializableObject::description() const
{
    QString dataDescription;
    QDebug(&dataDescription).nospace() << m_data;
    return QStringLiteral("<%1: 0x%2, data: %3>").arg(className(), QString::number(quintptr(this), 16), dataDescription);
}

bool ORVFSerializableObject::isEqual(const ORVFSerializableObject* other) const
{
    if (other == this)
        return true;
    // The null test must come first, as typeid on a dereferenced null pointer throws. typeid
    // compares the dynamic classes, so the result is the same whichever side is asked.
    if (!other || typeid(*other) != typeid(*this))
        return false;
    return m_data == other->m_data;
}

std::shared_ptr<ORVFSerializableObject> ORVFSerializableObject::copy() const
{
    std::shared_ptr<ORVFSerializableObject> copied = makeInstance();
    const ORVFSerializableObject* made = copied.get();
    // A subclass that does not override makeInstance() gets a base object here, and its copy would
    // lose the class; the assertion reports that. A null instance is returned as null.
    ORVFSoftAssert(made && typeid(*made) == typeid(*this), "%1 must make instances of its own class", className());
    if (copied)
        copied->m_data = m_data;
    return copied;
}

QVariant ORVFSerializableObject::valueForUndefinedKey(const QString& key) const
{
    // A key that is not stored reads as an invalid QVariant, the same value that removes a key
    // when it is set.
    return m_data.value(key);
}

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

namespace {
const QString dataKey = QStringLiteral("data");
const QString baseClassName = QStringLiteral("ORVFSerializableObject");
} // namespace

QStringList ORVFSerializableObject::archivedClassHierarchy() const
{
    // The base class needs its own case, or its name would be listed twice.
    if (className() == baseClassName)
        return {baseClassName, QStringLiteral("NSObject")};
    return {className(), baseClassName, QStringLiteral("NSObject")};
}

void ORVFSerializableObject::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(m_data, dataKey);
}

bool ORVFSerializableObject::initWithCoder(orv::KeyedUnarchiver& coder)
{
    // The dictionary and the property-list-like values it may hold, at any depth.
    static const QStringList valueClasses{QStringLiteral("NSDictionary"), QStringLiteral("NSArray"),         QStringLiteral("NSSet"),
                                          QStringLiteral("NSString"),     QStringLiteral("NSNumber"),        QStringLiteral("NSData"),
                                          QStringLiteral("NSDate"),       QStringLiteral("NSDecimalNumber"), QStringLiteral("NSURL"),
                                          QStringLiteral("NSUUID")};
    const QVariant data = coder.decodeObjectOfClasses(dataKey, valueClasses);
    // Checked before the value, because an invalid variant is accepted below as an absent
    // dictionary and a failed decode could pass for one.
    if (coder.hasFailed())
        return false;
    if (data.isValid() && data.metaType() != QMetaType::fromType<QVariantMap>()) {
        coder.failWithError(QStringLiteral("\"data\" of %1 is not a dictionary").arg(className()));
        return false;
    }
    // An absent entry gives an empty map, so whatever the object held before is replaced in either
    // case.
    m_data = data.toMap();
    return true;
}

void ORVFSerializableObject::registerClassWithUnarchiver(orv::KeyedUnarchiver& unarchiver, const QString& className,
                                                         const std::function<std::shared_ptr<ORVFSerializableObject>()>& make)
{
    // `make` is captured by value, since the unarchiver calls this function after registration has
    // returned.
    unarchiver.registerClass(className, [make](orv::KeyedUnarchiver& coder) {
        const std::shared_ptr<ORVFSerializableObject> object = make();
        // A failed read yields an invalid QVariant, and the half-made object is dropped with its
        // last reference.
        if (!object || !object->initWithCoder(coder))
            return QVariant();
        return orv::variantFromObject(object);
    });
}
