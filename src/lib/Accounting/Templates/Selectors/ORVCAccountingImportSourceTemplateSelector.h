#pragma once
// An import rule (entity "ImportSourceTemplateSelector"): a regular expression over the details
// text of imported transactions that selects its template. The amount type (0, 1 or 2, as the
// rule editor offers them) and the account id serve the editor and synchronisation; matching
// reads only the expression. Rules are tried oldest first.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Templates/Selectors/ORVCAccountingTemplateSelector.h"

#include <QList>

class ORVCAccountingLineItem;

class ORV_ACCOUNTING_EXPORT ORVCAccountingImportSourceTemplateSelector : public ORVCAccountingTemplateSelector {
public:
    inline static const QString EntityName = QStringLiteral("ImportSourceTemplateSelector");
    using Ref = std::shared_ptr<ORVCAccountingImportSourceTemplateSelector>;

    enum Slot : int {
        DetailsExpressionSlot = ORVCAccountingTemplateSelector::SlotCount,
        AmountTypeSlot,
        AccountIDSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    QString detailsExpression() const { return stringAt(DetailsExpressionSlot); }
    // Every set stores and stamps (also an equal text).
    [[nodiscard]] bool setDetailsExpression(const QString& expression, orv::Error* error = nullptr);
    qint64 amountType() const { return integerAt(AmountTypeSlot).value_or(0); }
    // Stores and stamps only a changed value.
    [[nodiscard]] bool setAmountType(qint64 amountType, orv::Error* error = nullptr);
    QString accountID() const { return stringAt(AccountIDSlot); }
    [[nodiscard]] bool setAccountID(const QString& accountID, orv::Error* error = nullptr);

    // Whether the expression compiles (case ignored); an empty one fails with code 2048.
    [[nodiscard]] static bool validateDetailsExpression(const QString& expression, orv::Error* error = nullptr);
    // 0.5 when the whole details text of one of the line item's imported sources matches the
    // expression (case and diacritics ignored), else 0.0.
    double evaluateMatchForLineItem(const ORVCAccountingLineItem& lineItem) const;

    // Every import rule, oldest first; empty on a failed fetch.
    static std::optional<QList<Ref>> orderedImportSourceTemplateSelectorsInContext(orv::ManagedObjectContext& context);
    [[nodiscard]] static Ref insertNewImportSourceTemplateSelectorWithExpression(const QString& expression,
                                                                                 const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                                 orv::Error* error = nullptr);
};
