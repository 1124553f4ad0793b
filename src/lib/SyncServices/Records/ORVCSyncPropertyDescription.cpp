/*
 * Supplies what the concrete field descriptions inherit: accessor bodies that work on the raw
 * stored value, and a writer that reports failure until a subclass overrides it. The accessor
 * bodies hold no state beyond the field name and reach the data through the object passed to them.
 * Two free helpers stand beside the class, one narrowing numbers to a declared integer width and
 * one stripping text for XML attributes and content.
 */
#include "SyncServices/Records/ORVCSyncPropertyDescription.h"

#include "SyncServices/Records/ORVCSyncObject.h"

#include "SyncServices/Records/ORVCSyncSoftCheck.h"

ORVCSyncPropertyDescription::ORVCSyncPropertyDescription(const QString& name, bool inferred) : m_name(name), m_inferred(inferred) {}

// Logs the soft check and answers false without filling in `error`, so a caller must go by the
// result and not by the error object.
bool ORVCSyncPropertyDescription::writeValue(const QVariant&, ORVFXMLWriter&, orv::Error*) const
{
    orvcSyncSoftCheckFailed("NO", QStringLiteral("Subclasses must implement writeValue:XMLWriter:error:"));
    return false;
}

// The requested kind is ignored here: the stored value comes back as it is, without narrowing.
ORVCSyncGetterBody ORVCSyncPropertyDescription::implementationBlockForGetterOfType(ORVCSyncValueKind) const
{
    // The name is copied into the closure, so the body stays usable after this description is
    // gone.
    const QString key = m_name;
    return [key](const ORVCSyncObject& object) { return object.dataValueForKey(key); };
}

ORVCSyncSetterBody ORVCSyncPropertyDescription::implementationBlockForSetterOfType(ORVCSyncValueKind) const
{
    const QString key = m_name;
    return [key](ORVCSyncObject& object, const QVariant& value) { object.setDataValue(value, key); };
}

QVariant orvcSyncNumberOfKind(const QVariant& number, ORVCSyncValueKind kind)
{
    const bool isUnsignedSource = number.metaType().id() == QMetaType::ULongLong || number.metaType().id() == QMetaType::ULong
        || number.metaType().id() == QMetaType::UInt;
    // A double goes through qint64 first because converting a negative double straight to an
    // unsigned type is undefined. For example -1.0 becomes -1 and then all bits set, which reads
    // as -1 for Int8 and 255 for UInt8.
    const quint64 bits = !number.isValid()            ? 0
        : isUnsignedSource                            ? number.toULongLong()
        : number.metaType().id() == QMetaType::Double ? static_cast<quint64>(static_cast<qint64>(number.toDouble()))
                                                      : static_cast<quint64>(number.toLongLong());
    switch (kind) {
    case ORVCSyncValueKind::Bool:
        // A double is tested before truncation: 0.5 has the integer bits 0 but still answers true.
        return QVariant(number.isValid() && (number.metaType().id() == QMetaType::Double ? number.toDouble() != 0 : bits != 0));
    case ORVCSyncValueKind::Int8:
        // Keeps the low bits and widens again, so an out-of-range number wraps: 200 answers -56
        // here, and 300 answers 44 as UInt8.
        return QVariant(static_cast<qint64>(static_cast<qint8>(bits)));
    case ORVCSyncValueKind::UInt8:
        return QVariant(static_cast<quint64>(static_cast<quint8>(bits)));
    case ORVCSyncValueKind::Int32:
        return QVariant(static_cast<qint64>(static_cast<qint32>(bits)));
    case ORVCSyncValueKind::UInt32:
        return QVariant(static_cast<quint64>(static_cast<quint32>(bits)));
    case ORVCSyncValueKind::Long:
    case ORVCSyncValueKind::Int64:
        return QVariant(static_cast<qint64>(bits));
    case ORVCSyncValueKind::ULong:
    case ORVCSyncValueKind::UInt64:
        return QVariant(static_cast<quint64>(bits));
    case ORVCSyncValueKind::Object:
        return number;
    }
    return number;
}

QString orvcSyncWritableText(const QString& text)
{
    // Null text stays null instead of becoming an empty string.
    if (text.isNull())
        return text;
    QString written = text;
    written.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return written;
}
