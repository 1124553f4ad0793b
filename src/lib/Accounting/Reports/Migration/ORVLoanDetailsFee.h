#pragma once
// The archived class of one loan fee in version-5 documents, so that their fee lists can be read
// (and, for tests, written). Its class name is the one those archives record. Coding keys:
// "categoryID" (string) and "amount" (decimal number). Copies are values.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Decimal.h"
#include "platform/KeyedCoding.h"

#include <optional>

namespace orv {
class KeyedUnarchiver;
}

class ORV_ACCOUNTING_TESTS_EXPORT ORVLoanDetailsFee final : public orv::KeyedCoding {
public:
    inline static const QString ArchivedClassName = QStringLiteral("ORVLoanDetailsFee");

    ORVLoanDetailsFee() = default;
    ORVLoanDetailsFee(QString categoryID, std::optional<orv::Decimal> amount) : m_categoryID(std::move(categoryID)), m_amount(amount) {}

    const QString& categoryID() const { return m_categoryID; }
    void setCategoryID(const QString& categoryID) { m_categoryID = categoryID; }
    const std::optional<orv::Decimal>& amount() const { return m_amount; }
    void setAmount(const std::optional<orv::Decimal>& amount) { m_amount = amount; }
    // A new fee with the same category id and amount.
    std::shared_ptr<ORVLoanDetailsFee> copy() const;

    QString archivedClassName() const override { return ArchivedClassName; }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static void registerWithUnarchiver(orv::KeyedUnarchiver& unarchiver);

private:
    QString m_categoryID;
    std::optional<orv::Decimal> m_amount;
};
