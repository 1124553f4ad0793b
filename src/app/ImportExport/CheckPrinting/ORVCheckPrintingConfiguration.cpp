/*
 * Turns the property list of check styles into configurations and converts lengths between points
 * and inch texts. bundledConfigurations reads the list, configurationsFromPropertyList builds a
 * style from each entry with its panels and cells, and the result is sorted before it is returned.
 * Frames and sizes pass through the same inch parser, so they are whole points from then on. The
 * inch writers are its counterpart for storing, and the fraction formatter serves display.
 */
#include "ImportExport/CheckPrinting/ORVCheckPrintingConfiguration.h"

#include "platform/PropertyList.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

const QString checkPrintingConfigurationsResource = QStringLiteral(":/checkprinting/ORVCheckPrintingConfigurations.plist");

QList<double> configurationInchParts(const QString& text)
{
    QList<double> parts;
    for (const QString& part : text.split(QLatin1Char(':')))
        parts.append(std::round(part.trimmed().toDouble() * 72.0)); // std::round: halves away from zero
    return parts;
}

ORVCheckPrintingPanelConfiguration configurationPanelFromMap(const QVariantMap& panel, bool requiresPreprintedStock)
{
    ORVCheckPrintingPanelConfiguration configuration;
    configuration.panelID = panel.value(QStringLiteral("panel")).toString();
    configuration.size = ORVCheckPrintingInchTexts::sizeFromString(panel.value(QStringLiteral("size")).toString());
    configuration.mirrorIDs = panel.value(QStringLiteral("mirrors")).toStringList();
    const QVariantMap cells = panel.value(QStringLiteral("cells")).toMap();
    // A QVariantMap runs in key order, so the cells come out sorted by name. The controller
    // numbers its cells in this order.
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const QVariantMap cell = it.value().toMap();
        const QString cellID = cell.value(QStringLiteral("primitive")).toString();
        // On pre-printed stock these cells are dropped from the style altogether, not marked
        // hidden, so they do not reach the controller's list of cells either.
        if (requiresPreprintedStock && (cellID == ORVCheckPrintingCellIDs::micr || cellID == ORVCheckPrintingCellIDs::number))
            continue;
        ORVCheckPrintingCellConfiguration made =
            ORVCheckPrintingCellConfiguration::cellConfigurationWithID(cellID, cell.value(QStringLiteral("frame")).toString());
        made.name = it.key();
        made.optional = cell.value(QStringLiteral("optional")).toBool();
        made.hidden = cell.value(QStringLiteral("hidden")).toBool();
        made.fontLocked = cell.value(QStringLiteral("font-locked")).toBool();
        configuration.cells.append(made);
    }
    return configuration;
}

} // namespace

ORVCheckPrintingCellConfiguration ORVCheckPrintingCellConfiguration::cellConfigurationWithID(const QString& cellID,
                                                                                             const QString& frameString)
{
    ORVCheckPrintingCellConfiguration cell;
    cell.cellID = cellID;
    cell.frame = ORVCheckPrintingInchTexts::frameFromString(frameString);
    return cell;
}

QString ORVCheckPrintingCellConfiguration::description() const
{
    return QStringLiteral("%1 (%2) {{%3, %4}, {%5, %6}}")
        .arg(name, cellID)
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

// The pointer leads into panelConfigurations, so it holds just as long as that list is neither
// changed nor destroyed.
const ORVCheckPrintingPanelConfiguration* ORVCheckPrintingConfiguration::checkPanelConfiguration() const
{
    for (const ORVCheckPrintingPanelConfiguration& panel : panelConfigurations) {
        if (panel.panelID == checkPanelID)
            return &panel;
    }
    return nullptr;
}

int ORVCheckPrintingConfiguration::checksPerPage() const
{
    // A check panel with two mirrors gives three checks to the page.
    const ORVCheckPrintingPanelConfiguration* panel = checkPanelConfiguration();
    return panel ? 1 + int(panel->mirrorIDs.size()) : 1;
}

QList<ORVCheckPrintingConfiguration> ORVCheckPrintingConfiguration::configurationsFromPropertyList(const QVariant& list,
                                                                                                   bool requiresPreprintedStock)
{
    QList<ORVCheckPrintingConfiguration> configurations;
    const QVariantMap styles = list.toMap();
    for (auto it = styles.cbegin(); it != styles.cend(); ++it) {
        const QVariantMap style = it.value().toMap();
        ORVCheckPrintingConfiguration configuration;
        configuration.name = it.key();
        configuration.primitiveID = style.value(QStringLiteral("primitive")).toString();
        configuration.checkPanelID = style.value(QStringLiteral("checkpanel")).toString();
        configuration.templatePrimitiveID = style.value(QStringLiteral("print-template")).toString();
        // A missing index reads as 0, which makes the style a candidate for the default.
        configuration.index = style.value(QStringLiteral("index")).toInt();
        configuration.style = style.value(QStringLiteral("style")).toInt();
        for (const QVariant& panel : style.value(QStringLiteral("panels")).toList())
            configuration.panelConfigurations.append(configurationPanelFromMap(panel.toMap(), requiresPreprintedStock));
        configurations.append(configuration);
    }
    // A dictionary has no order of its own: the chooser and the default follow index, then name.
    std::stable_sort(configurations.begin(), configurations.end(),
                     [](const auto& a, const auto& b) { return a.index != b.index ? a.index < b.index : a.name < b.name; });
    return configurations;
}

QList<ORVCheckPrintingConfiguration> ORVCheckPrintingConfiguration::bundledConfigurations(bool requiresPreprintedStock)
{
    const QVariant list = orv::PropertyList::fromFile(checkPrintingConfigurationsResource);
    if (!list.isValid())
        return {};
    return configurationsFromPropertyList(list, requiresPreprintedStock);
}

std::optional<int> ORVCheckPrintingConfiguration::defaultConfigurationIndex(const QList<ORVCheckPrintingConfiguration>& configurations)
{
    if (configurations.isEmpty())
        return std::nullopt;
    // Compares the index field but returns the position in the list. A negative index sorts ahead
    // of 0, so the first entry need not be the default.
    for (int i = 0; i < configurations.size(); ++i) {
        if (configurations.at(i).index == 0)
            return i;
    }
    return 0;
}

QSizeF ORVCheckPrintingInchTexts::sizeFromString(const QString& text)
{
    // An empty text splits into one empty part, not into none, so it fails the count as well and
    // gives the zero size.
    const QList<double> parts = configurationInchParts(text);
    return parts.size() == 2 ? QSizeF(parts[0], parts[1]) : QSizeF(0, 0);
}

QString ORVCheckPrintingInchTexts::stringFromSize(const QSizeF& size)
{
    // Six decimals are enough to get the same whole points back: 10 points are written as
    // 0.138889, which times 72 is 10.000008 and rounds to 10.
    return QString::asprintf("%f:%f", size.width() / 72.0, size.height() / 72.0);
}

QRectF ORVCheckPrintingInchTexts::frameFromString(const QString& text)
{
    const QList<double> parts = configurationInchParts(text);
    return parts.size() == 4 ? QRectF(parts[0], parts[1], parts[2], parts[3]) : QRectF();
}

QString ORVCheckPrintingInchTexts::stringFromFrame(const QRectF& frame)
{
    return QString::asprintf("%f:%f:%f:%f", frame.x() / 72.0, frame.y() / 72.0, frame.width() / 72.0, frame.height() / 72.0);
}

QString ORVCheckPrintingFractionalInchesFormatter::stringForObjectValue(const QVariant& points) const
{
    bool ok = false;
    const double value = points.toDouble(&ok);
    // Casting an infinite or NaN double to an integer is undefined in C++, so such values end
    // here. 99.7 goes on as 99.
    if (!ok || !std::isfinite(value))
        return QString();
    return stringFromPoints(qint64(value));
}

QString ORVCheckPrintingFractionalInchesFormatter::stringFromPoints(qint64 points)
{
    // The editor clamps lengths at 0; a negative one is written from its magnitude with a sign.
    if (points < 0)
        return QLatin1Char('-') + stringFromPoints(-points);
    const qint64 whole = points / 72;
    const qint64 remainder = points % 72;
    if (remainder == 0)
        return QStringLiteral("%1\"").arg(whole);
    qint64 numerator = remainder;
    qint64 denominator = 72;
    // Nine points are an eighth of an inch: a remainder of 27 gives 3/8, and 36 gives 4/8, which
    // the loop halves to 1/2. The numerator starts between 1 and 7, so the halving ends. A
    // remainder of 10 skips this and stays 10/72.
    if (remainder % 9 == 0) {
        numerator = remainder / 9;
        denominator = 8;
        while (numerator % 2 == 0 && denominator % 2 == 0) {
            numerator /= 2;
            denominator /= 2;
        }
    }
    // Under one inch the whole number is left out, so 36 points read 1/2" and not 0 1/2".
    if (whole > 0)
        return QStringLiteral("%1 %2/%3\"").arg(whole).arg(numerator).arg(denominator);
    return QStringLiteral("%1/%2\"").arg(numerator).arg(denominator);
}
