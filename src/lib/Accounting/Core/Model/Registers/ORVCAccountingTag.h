#pragma once
// A free label the user attaches to line items (entity "Tag"). Tags are kept unique by the
// canonical form of their name: names that differ only in case, accents, character width,
// punctuation or surrounding blanks name the same tag. pCanonicalName is always the canonical
// form of pName; both are set together.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"

#include <QList>
#include <QString>

class ORV_ACCOUNTING_EXPORT ORVCAccountingTag : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("Tag");

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        LineItemsSlot,
        CanonicalNameSlot,
        NameSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // Marks the new tag created (id, creation and modification time).
    void awakeFromInsert() override;
    QList<orv::ManagedObjectRef> lineItems() const { return objectsAt(LineItemsSlot); }
    QString canonicalName() const { return stringAt(CanonicalNameSlot); }
    QString name() const { return stringAt(NameSlot); }
    // Validated (see validateName); a refused name changes nothing. Fails with the refusal (none
    // for an empty name, which is refused silently).
    [[nodiscard]] bool setName(const QString& name, orv::Error* error = nullptr);

    // Diacritics and character width folded (en-US), punctuation removed, trimmed, upper case.
    static QString canonicalStringForString(const QString& text);
    // Trims the name in place. Refuses an empty name (no error), one holding a line end or "#"
    // (code 9), and one whose canonical form another tag has (1029).
    [[nodiscard]] static bool validateName(QString& name, const ORVCAccountingTag* tag, orv::ManagedObjectContext& context,
                                           orv::Error* error = nullptr);
    // Tags whose canonical name begins with the text's, in canonical order.
    static QList<std::shared_ptr<ORVCAccountingTag>> tagsForPartialName(const QString& text, orv::ManagedObjectContext& context);
    static QList<std::shared_ptr<ORVCAccountingTag>> orderedTagsForManagedObjectContext(orv::ManagedObjectContext& context);
    static std::shared_ptr<ORVCAccountingTag> tagForID(const QString& uniqueID, orv::ManagedObjectContext& context);
    static std::shared_ptr<ORVCAccountingTag> tagForName(const QString& name, orv::ManagedObjectContext& context);
    // A new tag; refuses a taken id (1017) and a name validateName refuses.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingTag> insertNewTagWithName(const QString& name, const QString& uniqueID,
                                                                                 const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                                 orv::Error* error = nullptr);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
    void storeName(const QString& validName);
};

using ORVCAccountingTagRef = std::shared_ptr<ORVCAccountingTag>;
