#pragma once
// What the asset and real-estate pages' month chart is told: one group per month (oldest first),
// one bar of two sections (the value, then the secured debt), the short month names in capitals
// when the document's fiscal year starts on the first of a month (no month names otherwise), a
// section per calendar year starting at each January (labelled with its year), the tooltip of a
// month and the named colours of the sections. It reads nothing of the store: the months are the
// value history's, the rest what the page read when it refreshed.
#include "AccountViews/Presenters/ORVPrimaryAccountAssetFindings.h"

#include "platform/Calendar.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVFNumberFormatter;

struct ORVPrimaryAccountAssetChartAnswers {
    QList<ORVPrimaryAccountAssetBarItem> barItems;
    // Whether the page has its context (without it no month is named).
    bool hasContext = false;
    // The day of the month the document's fiscal year starts on.
    qint64 fiscalDay = 1;
    orv::Calendar calendar;
    // The account currency's formatter (plain decimal text without one).
    std::shared_ptr<ORVFNumberFormatter> formatter;

    qint64 numberOfBarGroups() const { return barItems.size(); }
    // Section 0 the value, 1 the debt (0 without a figure); 0 for any other section or group.
    double valueForBarGroup(qint64 group, qint64 section) const;
    // The month's short name in capitals when its start falls on the fiscal day; else empty.
    QString xAxisLabelForBarGroup(qint64 group) const;
    // The groups of the Januaries.
    QSet<qint64> indicesForBackgroundSectionsBreaks() const;
    // The year of the group a section starts at; none without such a group.
    std::optional<QString> labelForBackgroundSectionIndex(qint64 group) const;
    // "Property value: …" alone without debt (none or zero), else with the debt and the equity.
    std::optional<QString> tooltipForBarGroup(qint64 group) const;
    // The month a group covers (that of one day before its end), 1…12; 0 outside the groups.
    qint64 monthOfBarGroup(qint64 group) const;

    // "chart-cash-asset-color" (a real estate page: "chart-real-estate-asset-color") for the value,
    // "chart-cash-liability-color" for the debt; empty for any other section.
    static QString colorNameForSection(qint64 section, bool realEstate);
    // The amount through the formatter ("" for none).
    QString amountText(const std::optional<orv::Decimal>& amount) const;
};
