#pragma once
// One "source" of a catalogue site document: one account kind a provider offers at the site.

#include "BankServices/ORVBankServicesExport.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"
#include "platform/Decimal.h"

#include <optional>

class ORV_BANK_SERVICES_EXPORT ORVCBankServicesSourceData : public ORVCServiceResponseObject {
public:
    QString sourceId() const { return data().value(QStringLiteral("sourceId")).toString(); }
    // The exported source-type constant equal to the text ignoring case; null for other texts.
    QString type() const;
    bool beta() const;
    QString note() const { return data().value(QStringLiteral("note")).toString(); }
    // The decimal of the text (not-a-number for a text that is none); absent when missing.
    std::optional<orv::Decimal> price() const;
    QString connectionId() const { return data().value(QStringLiteral("connectionId")).toString(); }
    QString className() const override { return QStringLiteral("ORVCBankServicesSourceData"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};
