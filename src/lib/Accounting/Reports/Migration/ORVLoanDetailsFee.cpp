#include "Accounting/Reports/Migration/ORVLoanDetailsFee.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

std::shared_ptr<ORVLoanDetailsFee> ORVLoanDetailsFee::copy() const
{
    auto fee = std::make_shared<ORVLoanDetailsFee>();
    fee->setCategoryID(m_categoryID);
    fee->setAmount(m_amount);
    return fee;
}

void ORVLoanDetailsFee::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(m_categoryID.isNull() ? QVariant() : QVariant(m_categoryID), QStringLiteral("categoryID"));
    coder.encodeObject(m_amount ? QVariant::fromValue(*m_amount) : QVariant(), QStringLiteral("amount"));
}

void ORVLoanDetailsFee::registerWithUnarchiver(orv::KeyedUnarchiver& unarchiver)
{
    unarchiver.registerClass(ArchivedClassName, [](orv::KeyedUnarchiver& coder) -> QVariant {
        const QVariant categoryID = coder.decodeObjectOfClasses(QStringLiteral("categoryID"), {QStringLiteral("NSString")});
        const QVariant amount =
            coder.decodeObjectOfClasses(QStringLiteral("amount"), {QStringLiteral("NSDecimalNumber"), QStringLiteral("NSNumber")});
        if (coder.hasFailed())
            return {};
        auto fee = std::make_shared<ORVLoanDetailsFee>();
        fee->setCategoryID(categoryID.toString());
        if (amount.metaType() == QMetaType::fromType<orv::Decimal>())
            fee->setAmount(amount.value<orv::Decimal>());
        else if (amount.isValid())
            fee->setAmount(orv::Decimal::fromString(amount.toString()));
        return QVariant::fromValue(orv::CodingRef(fee));
    });
}
