#pragma once
// The action names of the investment pages: the security details report's rows.
#include <QString>

namespace ORVInvestmentsActions {
// A row of the security details report (an activity, lot or sale row) opens its transaction.
inline const QString showLineItem = QStringLiteral("showLineItem:");
} // namespace ORVInvestmentsActions
