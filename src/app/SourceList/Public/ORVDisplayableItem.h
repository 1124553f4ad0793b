#pragma once
// A displayable item names one thing the main window can show: a type in reverse-domain form
// (web pages have "ORVURLRequest"), an identifier and a map of property-list properties. Two items
// with the same type and identifier stand for the same thing, whatever their properties.
//
// The item is an implicitly shared value: copies share one record, whose properties are read and
// replaced under that record's mutex, so an item may be handed between the main thread and
// calculation operations. `copy` makes an item with a record of its own.
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QMimeData;
namespace orv {
class Error;
}

// The pasteboard type of items (the archive's bytes); the item's description goes as plain text.
inline const QString ORVDisplayableItemPasteboardType = QStringLiteral("com.orvworks.tallora.displayable-item");

class ORVDisplayableItem {
public:
    // A null item: no type, no identifier, equal to no other item.
    ORVDisplayableItem() = default;
    // Properties that are no property list fail a soft check and are kept all the same.
    ORVDisplayableItem(const QString& type, const QString& identifier, const std::optional<QVariantMap>& properties = QVariantMap());

    bool isNull() const { return !m_record; }
    QString type() const;
    QString identifier() const;
    // Empty for an item made without properties; none only after setProperties(nullopt) or
    // decoding an archive without them.
    std::optional<QVariantMap> properties() const;
    void setProperties(const std::optional<QVariantMap>& properties);
    // One property, or an invalid value.
    QVariant property(const QString& key) const;

    // Type conformance by whole dot-separated components: equal, or `type` continues `parent`
    // with a dot. False when either is null.
    static bool displayableItemTypeConformsToType(const QString& type, const QString& parent);
    bool conformsToType(const QString& parent) const;

    // Identity is (type, identifier); properties take no part.
    bool isEqualToDisplayableItem(const ORVDisplayableItem& other) const;
    bool operator==(const ORVDisplayableItem& other) const;
    bool operator!=(const ORVDisplayableItem& other) const { return !(*this == other); }
    size_t hash() const;

    // A new item with its own record and the same type, identifier and properties.
    ORVDisplayableItem copy() const;
    // The item itself when no other item shares its record, else copy(): for a holder that needs a
    // record of its own and is handed an item made for it.
    ORVDisplayableItem ownedCopy() &&;
    // "<ORVDisplayableItem 0x..., type=..., identifier=..., properties=...>".
    QString description() const;

    // ---- Keyed archives ----
    // The item as a keyed archive (root key "root").
    QByteArray archivedData(orv::Error* error = nullptr) const;
    // Reads an archive written by archivedData; properties may hold maps, lists, strings,
    // numbers, dates and data only: any other class refuses the whole archive.
    static std::optional<ORVDisplayableItem> fromArchivedData(const QByteArray& bytes, orv::Error* error = nullptr);

    // ---- Pasteboard ----
    static QStringList writableTypesForPasteboard();
    static QStringList readableTypesForPasteboard();
    // The item's archive under ORVDisplayableItemPasteboardType and its description as text.
    QMimeData* makeMimeData() const;
    static std::optional<ORVDisplayableItem> fromMimeData(const QMimeData* data);

private:
    struct Record;
    std::shared_ptr<Record> m_record;
};

size_t qHash(const ORVDisplayableItem& item, size_t seed = 0);

Q_DECLARE_METATYPE(ORVDisplayableItem)
