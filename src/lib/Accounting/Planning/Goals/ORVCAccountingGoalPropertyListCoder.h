#pragma once
// Goal configurations to and from their property-list form.
//
// A configuration is a map {".type": its configuration type, ".data": the map of its keys};
// nested configurations take the same form inside their holder's keys. Decimals and dates stay
// decimals and dates in the map; written as property-list data they become reals and dates (see
// decisions/plist-archives-kvo.md), and reading accepts both. Classes are found in a fixed table
// of the goal configuration classes; any other type is refused.

#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationRoot.h"

#include <QByteArray>
#include <QVariantMap>

class ORVCAccountingGoalPropertyListCoder {
public:
    static QVariantMap propertyListForConfiguration(const ORVCAccountingGoalCodable& configuration);
    // Any configuration of the table (goals, persons, benefits, scales); null with an error for a
    // malformed form.
    [[nodiscard]] static ORVCAccountingGoalCodableRef configurationFromPropertyList(const QVariant& propertyList,
                                                                                    orv::Error* error);
    // A goal configuration (the kinds with a goal type); null with an error for anything else.
    [[nodiscard]] static ORVCAccountingGoalConfigurationRef goalConfigurationFromPropertyList(
        const QVariant& propertyList, orv::Error* error);

    // The form as binary property-list data, as a goal stores it; empty with an error when a
    // value has no property-list form (a decimal with more digits than a real keeps).
    [[nodiscard]] static QByteArray dataForConfiguration(const ORVCAccountingGoalCodable& configuration,
                                                         orv::Error* error);
    [[nodiscard]] static ORVCAccountingGoalConfigurationRef goalConfigurationFromData(const QByteArray& data,
                                                                                      orv::Error* error);
};
