/*
 * Remembers the statement sheet's window width, scroll view height and sorting state in a property
 * bag, archived into one store attribute of the document. persistedStatementEditorSettings()
 * always answers a usable object, and setPersistedStatementEditorSettings() puts the changed one
 * back among the context's store attributes. Problems are not reported to the caller: unreadable
 * data gives empty settings, and a failed archive is logged and not stored.
 */
#include "AccountViews/Presenters/ORVPersistedStatementEditorSettings.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

namespace {

// The keys are part of the stored format, so renaming one loses the values saved under it.
const QString ORVPersistedStatementEditorWidthKey = QStringLiteral("lastWindowWidth");
const QString ORVPersistedStatementEditorHeightKey = QStringLiteral("scrollViewHeight");
const QString ORVPersistedStatementEditorSortingKey = QStringLiteral("lineItemSortingState");

// A number of the dictionary; none for anything else.
std::optional<double> persistedStatementEditorNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<double> ORVPersistedStatementEditorSettings::lastWindowWidth() const
{
    return persistedStatementEditorNumber(data().value(ORVPersistedStatementEditorWidthKey));
}

void ORVPersistedStatementEditorSettings::setLastWindowWidth(std::optional<double> width)
{
    // No width removes the key, so the getter answers none again and not 0.
    if (width)
        data().insert(ORVPersistedStatementEditorWidthKey, *width);
    else
        data().remove(ORVPersistedStatementEditorWidthKey);
}

std::optional<double> ORVPersistedStatementEditorSettings::scrollViewHeight() const
{
    return persistedStatementEditorNumber(data().value(ORVPersistedStatementEditorHeightKey));
}

void ORVPersistedStatementEditorSettings::setScrollViewHeight(std::optional<double> height)
{
    if (height)
        data().insert(ORVPersistedStatementEditorHeightKey, *height);
    else
        data().remove(ORVPersistedStatementEditorHeightKey);
}

QVariantMap ORVPersistedStatementEditorSettings::lineItemSortingState() const
{
    const QVariant state = data().value(ORVPersistedStatementEditorSortingKey);
    // The exact type test turns a missing or foreign value into an empty map.
    return state.metaType() == QMetaType::fromType<QVariantMap>() ? state.toMap() : QVariantMap();
}

void ORVPersistedStatementEditorSettings::setLineItemSortingState(const QVariantMap& state)
{
    // An empty state is not stored, as a missing key reads back as the same empty map.
    if (state.isEmpty())
        data().remove(ORVPersistedStatementEditorSortingKey);
    else
        data().insert(ORVPersistedStatementEditorSortingKey, state);
}

std::shared_ptr<ORVFSerializableObject> ORVPersistedStatementEditorSettings::makeInstance() const
{
    return std::make_shared<ORVPersistedStatementEditorSettings>();
}

QByteArray ORVPersistedStatementEditorSettings::archivedData() const
{
    // Archiving needs a shared reference, which a const member cannot make from `this`, so a copy
    // carries the data.
    auto copy = std::make_shared<ORVPersistedStatementEditorSettings>();
    copy->setData(data());
    orv::Error failure;
    const QByteArray bytes =
        orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(copy)), orv::PropertyListFormat::Binary, &failure);
    if (bytes.isEmpty())
        qCWarning(orvApplicationLog, "The statement sheet's settings could not be archived: %s",
                  qPrintable(failure.localizedDescription()));
    return bytes;
}

std::shared_ptr<ORVPersistedStatementEditorSettings> ORVPersistedStatementEditorSettings::fromArchivedData(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    const QString name = QStringLiteral("ORVPersistedStatementEditorSettings");
    orv::KeyedUnarchiver unarchiver;
    unarchiver.registerClass(name, [](orv::KeyedUnarchiver& coder) {
        auto settings = std::make_shared<ORVPersistedStatementEditorSettings>();
        // When the object cannot read its record, the invalid variant returned here keeps a
        // half-read object from being used.
        if (!settings->initWithCoder(coder))
            return QVariant();
        return QVariant::fromValue(orv::CodingRef(settings));
    });
    orv::Error failure;
    const QVariant root = unarchiver.decodeRootObject(bytes, {name}, &failure);
    // Null for a root that is missing or of another class.
    return std::dynamic_pointer_cast<ORVPersistedStatementEditorSettings>(root.value<orv::CodingRef>());
}

std::shared_ptr<ORVPersistedStatementEditorSettings> persistedStatementEditorSettings(ORVCAccountingContext& context)
{
    const QVariant stored = context.fetchStoreAttributes().value(ORVPersistedStatementEditorSettingsDataKey);
    // Missing and unreadable settings end alike in new empty ones, with no flag to tell them
    // apart.
    if (stored.metaType() == QMetaType::fromType<QByteArray>())
        if (auto settings = ORVPersistedStatementEditorSettings::fromArchivedData(stored.toByteArray()))
            return settings;
    return std::make_shared<ORVPersistedStatementEditorSettings>();
}

void setPersistedStatementEditorSettings(ORVCAccountingContext& context, const ORVPersistedStatementEditorSettings& settings)
{
    const QByteArray bytes = settings.archivedData();
    // An empty result means archiving failed; the attribute already in the store is then left as
    // it was.
    if (!bytes.isEmpty())
        context.addStoreAttributes({{ORVPersistedStatementEditorSettingsDataKey, bytes}});
}
