#pragma once
// The rows of a holdings report: the securities held per investment account with price, shares,
// cost basis, value, gain and rate of return. Plain values read by key; no report type shows them
// yet (see ORVHoldingReportViewController), so nothing in the program fills them.
#include "Layout/Primitives/ORVCLayoutRepresentedObjectEquivalence.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One holding of an account.
class ORVHoldingReportSecuritySummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Ref = std::shared_ptr<ORVHoldingReportSecuritySummary>;
    using Amount = std::optional<orv::Decimal>;

    QString className() const override { return QStringLiteral("ORVHoldingReportSecuritySummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    // The same holding row: another security summary with the same (present) security id.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    QString symbol;
    QString name;
    QString securityID;
    Amount price;
    Amount shares;
    Amount costBasis;
    Amount value;
    Amount gain;
    Amount irr;
};

// One investment account with its holdings.
class ORVHoldingReportAccountContainerSummary : public orv::KeyValueCoding, public ORVCLayoutRepresentedObjectEquivalence {
public:
    using Ref = std::shared_ptr<ORVHoldingReportAccountContainerSummary>;

    QString className() const override { return QStringLiteral("ORVHoldingReportAccountContainerSummary"); }
    QVariant valueForKey(const QString& key) const override;
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }
    // The same account row: another account summary with the same (present) account id.
    bool isEquivalentForLayoutToRepresentedObject(const QVariant& other) const override;

    QString accountName;
    QString accountID;
    QList<ORVHoldingReportSecuritySummary::Ref> securities;
};
