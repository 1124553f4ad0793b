#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Errors/NSError_ORVAcountModelErrors.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

#include <cmath>

bool ORVCAccountingManagedObject::automaticallyNotifiesObserversForKeyOfClass(const QString&)
{
    return false;
}

bool ORVCAccountingManagedObject::automaticallyNotifiesObserversForKey(const QString& key) const
{
    return automaticallyNotifiesObserversForKeyOfClass(key);
}

orv::ManagedObjectRef
ORVCAccountingManagedObject::insertNewObjectForEntityForName(const QString& entityName,
                                                             const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!context)
        return nullptr;
    orv::ManagedObjectRef object = context->insertNewObject(entityName, error);
    if (!object)
        return nullptr;
    const auto accountingContext = ::accountingContext(*context);
    const bool writable = !accountingContext || !accountingContext->readonly();
    if (writable && !orvcDeferObtainingPermanentIDs(*context)) {
        orv::Error failure;
        if (!context->obtainPermanentIDsForObjects({object}, &failure))
            ORVFLog("obtainPermanentIDsForObjects error: %1", failure.debugDescription());
    }
    return object;
}

QVariant ORVCAccountingManagedObject::valueForKey(const QString& key) const
{
    const ORVCAccountingEntityKeys* keys = entityKeys();
    const int slot = keys ? keys->slotForPlainKey(key) : -1;
    if (slot < 0)
        return orv::ManagedObject::valueForKey(key);
    const orv::PropertySlot* bound = slotAt(slot);
    return bound ? primitiveValueForKey(bound->name()) : QVariant();
}

QStringList ORVCAccountingManagedObject::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    const ORVCAccountingEntityKeys* keys = entityKeys();
    QStringList paths = keys ? keys->keyPathsAffecting(key) : QStringList();
    return paths.isEmpty() ? orv::ManagedObject::keyPathsForValuesAffectingValueForKey(key) : paths;
}

const orv::PropertySlot* ORVCAccountingManagedObject::slotAt(int slot) const
{
    return entity() ? entity()->boundSlot(slot) : nullptr;
}

QVariant ORVCAccountingManagedObject::storedValueAt(int slot) const
{
    const orv::PropertySlot* bound = slotAt(slot);
    return bound ? valueInSlot(*bound) : QVariant();
}

QString ORVCAccountingManagedObject::stringAt(int slot) const
{
    // Read in place: a copy of the stored value only to convert it costs two reference counts and
    // two calls through its type for every text a row shows.
    const orv::PropertySlot* bound = slotAt(slot);
    if (!bound)
        return {};
    const QVariant& value = valueInSlot(*bound);
    if (value.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(value.constData());
    return value.toString();
}

std::optional<orv::Date> ORVCAccountingManagedObject::dateAt(int slot) const
{
    const QVariant value = storedValueAt(slot);
    return value.isValid() ? std::optional(value.value<orv::Date>()) : std::nullopt;
}

std::optional<orv::Decimal> ORVCAccountingManagedObject::decimalAt(int slot) const
{
    const QVariant value = storedValueAt(slot);
    return value.isValid() ? std::optional(value.value<orv::Decimal>()) : std::nullopt;
}

bool ORVCAccountingManagedObject::boolAt(int slot) const
{
    return storedValueAt(slot).toBool();
}

std::optional<qint64> ORVCAccountingManagedObject::integerAt(int slot) const
{
    const QVariant value = storedValueAt(slot);
    return value.isValid() ? std::optional(value.toLongLong()) : std::nullopt;
}

QByteArray ORVCAccountingManagedObject::dataAt(int slot) const
{
    return storedValueAt(slot).toByteArray();
}

orv::ManagedObjectRef ORVCAccountingManagedObject::objectAt(int slot) const
{
    const orv::PropertySlot* bound = slotAt(slot);
    return bound ? objectInSlot(*bound) : nullptr;
}

QList<orv::ManagedObjectRef> ORVCAccountingManagedObject::objectsAt(int slot) const
{
    const orv::PropertySlot* bound = slotAt(slot);
    return bound ? objectsInSlot(*bound) : QList<orv::ManagedObjectRef>();
}

qsizetype ORVCAccountingManagedObject::countAt(int slot) const
{
    const orv::PropertySlot* bound = slotAt(slot);
    return bound ? countInSlot(*bound) : 0;
}

namespace {
orv::Error accountingManagedObjectUnboundSlotError(const orv::ManagedObject& object, int slot)
{
    const QString entityName = object.entity() ? object.entity()->name() : QString();
    return orv::Error::make(
        orv::ORVObjectStoreErrorDomain, orv::ORVInvalidModelError,
        QStringLiteral("The entity %1 has no property for slot %2 of %3.").arg(entityName).arg(slot).arg(object.className()));
}
} // namespace

bool ORVCAccountingManagedObject::setStoredValueAt(int slot, const QVariant& value, orv::Error* error)
{
    const orv::PropertySlot* bound = slotAt(slot);
    if (!bound)
        return orv::setError(error, accountingManagedObjectUnboundSlotError(*this, slot));
    if (!orvcCheckNumber(value, bound->name(), error))
        return false;
    return setValueInSlot(value, *bound, error);
}

bool ORVCAccountingManagedObject::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (!orvcCheckNumber(value, key, error))
        return false;
    return orv::ManagedObject::setValueForKey(value, key, error);
}

bool orvcCheckNumber(const QVariant& value, const QString& key, orv::Error* error)
{
    bool number = true;
    if (value.metaType() == QMetaType::fromType<orv::Decimal>())
        number = !value.value<orv::Decimal>().isNaN();
    else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        number = std::isfinite(value.toDouble());
    if (number)
        return true;
    // Stored keys carry a "p" before the plain key.
    QString plainKey = key;
    if (plainKey.size() > 1 && plainKey.at(0) == u'p' && plainKey.at(1).isUpper())
        plainKey = plainKey.mid(1, 1).toLower() + plainKey.mid(2);
    return orv::setError(error, orvMakeErrorNotANumber(plainKey));
}

bool orvcCheckNumber(const std::optional<orv::Decimal>& value, const QString& key, orv::Error* error)
{
    return !value || orvcCheckNumber(QVariant::fromValue(*value), key, error);
}

bool ORVCAccountingManagedObject::setObjectAt(int slot, const orv::ManagedObjectRef& object, orv::Error* error)
{
    const orv::PropertySlot* bound = slotAt(slot);
    if (!bound)
        return orv::setError(error, accountingManagedObjectUnboundSlotError(*this, slot));
    return setObjectInSlot(object, *bound, error);
}
