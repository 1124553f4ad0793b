#pragma once
// The action names of the investment pages: the security details report's rows and the investment
// summary's grouping button, group disclosures and column headings.
#include <QString>

namespace ORVInvestmentsActions {
// A row of the security details report (an activity, lot or sale row) opens its transaction.
inline const QString showLineItem = QStringLiteral("showLineItem:");
// The investment summary's grouping button opens the grouping picker.
inline const QString changeGrouping = QStringLiteral("changeGrouping:");
// A group's disclosure expands or collapses its securities (with Alt, every shown group's).
inline const QString toggleSecurities = QStringLiteral("toggleSecurities:");
// A column heading sorts by the key it sends as its identifier.
inline const QString toggleSortSecurities = QStringLiteral("toggleSortSecurities:");
// The investment summary's gain and income figures open the reports behind them; they stay off
// (their validators answer no) until those drill-downs are built.
inline const QString showRealizedGains = QStringLiteral("showRealizedGains:");
inline const QString showUnrealizedGains = QStringLiteral("showUnrealizedGains:");
inline const QString showIncome = QStringLiteral("showIncome:");
} // namespace ORVInvestmentsActions
