#pragma once
// The object a template row is bound to: the template, its first line, its recurring transaction,
// its picture and the name of the account its schedule in force books to. The keys the row
// layouts show: "title", "typeName", "note", "depositText" and "withdrawalText" (the amount on its
// side), "scheduleRepeatDescription", "accountDescription", "defaultAccountName", "nextDateText",
// "isSplit", "image" and, for an expanded split, "splitLines" (one text a line: account, memo,
// budget amount). Read on the main thread, where the templates' context lives.
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingLineItemTemplate;
class ORVCAccountingRecurringTransaction;
class ORVCAccountingTransactionTemplate;

class ORVTransactionTemplateRepresentedObject : public orv::KeyValueCoding {
public:
    QString className() const override { return QStringLiteral("ORVTransactionTemplateRepresentedObject"); }

    // The object of a template's row, read from it at the date (the schedule in force then).
    static std::shared_ptr<ORVTransactionTemplateRepresentedObject>
    representedObjectForTransactionTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate,
                                            const std::optional<orv::Date>& date, bool withImage);

    const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate() const { return m_transactionTemplate; }
    const std::shared_ptr<ORVCAccountingLineItemTemplate>& firstSiblingLineItemTemplate() const { return m_firstSiblingLineItemTemplate; }
    const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurringTransaction() const { return m_recurringTransaction; }
    const QImage& image() const { return m_image; }
    const std::optional<QString>& defaultAccountName() const { return m_defaultAccountName; }
    bool isSplit() const;
    // An amount in the template's currency, its sign kept; "" for none.
    QString amountText(const std::optional<orv::Decimal>& amount) const;
    QString nextDateText() const;
    QStringList splitLines() const;

    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

private:
    std::shared_ptr<ORVCAccountingTransactionTemplate> m_transactionTemplate;
    std::shared_ptr<ORVCAccountingLineItemTemplate> m_firstSiblingLineItemTemplate;
    std::shared_ptr<ORVCAccountingRecurringTransaction> m_recurringTransaction;
    QImage m_image;
    std::optional<QString> m_defaultAccountName;
};
using ORVTransactionTemplateRepresentedObjectRef = std::shared_ptr<ORVTransactionTemplateRepresentedObject>;
