#include "Shell/Public/ORVApplicationColors.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QGuiApplication>
#include <QStringList>

namespace {

struct ApplicationColorsEntry {
    const QString* name;
    QRgb light;
    QRgb dark;
};

// Amounts: a green and a red that keep their contrast on the window's background; the
// comparison background a faint tint behind the compared figures; the choice button's gradient
// from a light top to a darker bottom, far enough apart that the flip while pressed shows.
const ApplicationColorsEntry ApplicationColorsTable[] = {
    {&ORVApplicationColors::positiveValue, qRgb(0x2e, 0x8b, 0x3e), qRgb(0x5c, 0xc7, 0x6a)},
    {&ORVApplicationColors::negativeValue, qRgb(0xc6, 0x28, 0x28), qRgb(0xff, 0x6b, 0x63)},
    {&ORVApplicationColors::comparisonBackground, qRgb(0xee, 0xf3, 0xfa), qRgb(0x2b, 0x33, 0x3d)},
    {&ORVApplicationColors::assistantButtonStartGradient, qRgb(0xfb, 0xfb, 0xfc), qRgb(0x56, 0x56, 0x5a)},
    {&ORVApplicationColors::assistantButtonEndGradient, qRgb(0xd3, 0xd7, 0xde), qRgb(0x2e, 0x2e, 0x31)},
    // Reminders' section bands: pale fills under dark header text, deep ones under light text.
    {&ORVApplicationColors::overdueSectionHeader, qRgb(0xf6, 0xd5, 0xd3), qRgb(0x5a, 0x2a, 0x28)},
    {&ORVApplicationColors::upcomingSectionHeader, qRgb(0xfc, 0xe9, 0xc0), qRgb(0x5a, 0x46, 0x20)},
    {&ORVApplicationColors::laterSectionHeader, qRgb(0xd8, 0xe6, 0xf5), qRgb(0x24, 0x38, 0x4f)},
};

} // namespace

bool ORVApplicationColors::isDarkAppearance(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor ORVApplicationColors::namedColor(const QString& name, bool dark)
{
    for (const ApplicationColorsEntry& entry : ApplicationColorsTable)
        if (*entry.name == name)
            return QColor::fromRgb(dark ? entry.dark : entry.light);
    return {};
}

QColor ORVApplicationColors::namedColor(const QString& name)
{
    return namedColor(name, isDarkAppearance(QGuiApplication::palette()));
}

QStringList ORVApplicationColors::names()
{
    QStringList names;
    for (const ApplicationColorsEntry& entry : ApplicationColorsTable)
        names << *entry.name;
    return names;
}

void ORVApplicationColors::registerColors()
{
    for (const ApplicationColorsEntry& entry : ApplicationColorsTable)
        ORVMAssets::registerColor(*entry.name, namedColor(*entry.name));
}

QColor orvPositiveValueColor()
{
    return ORVApplicationColors::namedColor(ORVApplicationColors::positiveValue);
}

QColor orvNegativeValueColor()
{
    return ORVApplicationColors::namedColor(ORVApplicationColors::negativeValue);
}

QColor orvReportLinkColor()
{
    return orvmLinkColor();
}

QColor orvReportHoverButtonColor()
{
    return orvmControlAccentColor();
}

QColor orvReportComparisonTextBackgroundColor()
{
    return ORVApplicationColors::namedColor(ORVApplicationColors::comparisonBackground);
}
