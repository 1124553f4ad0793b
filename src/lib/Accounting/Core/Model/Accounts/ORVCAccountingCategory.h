#pragma once
// An income or expense category (entity "Category", class 6000 or 7000). Categories form a tree
// through the account base's parent; one is addressed by its name under a parent or by its full
// name ("Auto:Fuel"). The taxable flag passes down the tree.

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/ORVAccountingExport.h"

class ORV_ACCOUNTING_EXPORT ORVCAccountingCategory : public ORVCAccountingAccountBase {
public:
    inline static const QString EntityName = QStringLiteral("Category");

    enum Slot : int {
        TaxCodeSlot = ORVCAccountingAccountBase::SlotCount,
        ImageIDSlot,
        ColorDataSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    QString taxCode() const { return stringAt(TaxCodeSlot); }
    QString imageID() const { return stringAt(ImageIDSlot); }
    QByteArray colorData() const { return dataAt(ColorDataSlot); }
    [[nodiscard]] bool setTaxCode(const QString& taxCode, orv::Error* error = nullptr);
    [[nodiscard]] bool setImageID(const QString& imageID, orv::Error* error = nullptr);
    [[nodiscard]] bool setColorData(const QByteArray& colorData, orv::Error* error = nullptr);

    bool expense() const { return liability(); }
    std::shared_ptr<ORVCAccountingCategory> parentCategory() const;
    // The children sorted by name; every category below this one, depth first.
    QList<std::shared_ptr<ORVCAccountingCategory>> childCategories() const;
    QList<std::shared_ptr<ORVCAccountingCategory>> allDescendentCategories() const;
    // Sets the flag here and on every category below.
    [[nodiscard]] bool setTaxable(bool taxable, orv::Error* error = nullptr) override;
    // True for the category itself and each of its ancestors.
    bool isDescendentOfCategory(const ORVCAccountingCategory* category) const;

    // The top-level categories sorted by name.
    static QList<std::shared_ptr<ORVCAccountingCategory>> categoriesForManagedObjectContext(orv::ManagedObjectContext& context);
    // The category of that name directly under the parent (top level for null), or of that full
    // name, compared without regard to case and diacritics.
    static std::shared_ptr<ORVCAccountingCategory>
    categoryForName(const QString& name, const std::shared_ptr<ORVCAccountingAccountBase>& parent, orv::ManagedObjectContext& context);
    static std::shared_ptr<ORVCAccountingCategory> categoryForFullName(const QString& fullName, orv::ManagedObjectContext& context);
    // The categories a full name walks through, top first, as far as they exist; `relativeName`
    // receives the rest of the path (trimmed components joined by ":"), empty when all exist.
    // A repeated component ("Taxes:Taxes" with only the top Taxes) stays in the rest.
    static QList<std::shared_ptr<ORVCAccountingCategory>>
    categoryHierarchyForFullName(const QString& fullName, orv::ManagedObjectContext& context, QString* relativeName = nullptr);
};

using ORVCAccountingCategoryRef = std::shared_ptr<ORVCAccountingCategory>;
