#pragma once
// The application's named colours for amounts, reports and the assistants' choice buttons: one
// table with a light and a dark value each, read for the appearance the palette has now. The
// report link and hover colours are the support library's link and accent colours.
#include <QColor>
#include <QPalette>
#include <QString>

namespace ORVApplicationColors {
inline const QString positiveValue = QStringLiteral("positive-value-color");
inline const QString negativeValue = QStringLiteral("negative-value-color");
inline const QString comparisonBackground = QStringLiteral("comparison-background-color");
inline const QString assistantButtonStartGradient = QStringLiteral("assistant-button-start-gradient-color");
inline const QString assistantButtonEndGradient = QStringLiteral("assistant-button-end-gradient-color");
// The section header bands of the reminders assistant's confirm screen.
inline const QString overdueSectionHeader = QStringLiteral("overdue-section-header");
inline const QString upcomingSectionHeader = QStringLiteral("upcoming-section-header");
inline const QString laterSectionHeader = QStringLiteral("later-section-header");

// Whether the palette is a dark one (its window colour is dark).
bool isDarkAppearance(const QPalette& palette);
// The table's colour for the appearance; an invalid colour for a name the table does not hold.
QColor namedColor(const QString& name, bool dark);
// The same for the application's palette now.
QColor namedColor(const QString& name);
// The names of the table, in its order.
QStringList names();
// Puts the table's colours for the application's palette into the shared asset table, so that
// layout files naming them find them.
void registerColors();
} // namespace ORVApplicationColors

QColor orvPositiveValueColor();
QColor orvNegativeValueColor();
QColor orvReportLinkColor();
QColor orvReportHoverButtonColor();
QColor orvReportComparisonTextBackgroundColor();
