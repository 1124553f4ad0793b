#pragma once
// The stacked sections of a chart of values over time (the investment summary, the account
// page's summaries): 0 cash, 1 securities, 2 cash liabilities, 3 security liabilities.
#include <QString>

namespace ORVValueChartSections {

// The chart palette's colour name of a section; empty outside the four sections.
QString colorName(qint64 section);

} // namespace ORVValueChartSections
