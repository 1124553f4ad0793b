/*
 * Registers at launch the builder that makes "legend-symbol" layout elements into primitives,
 * along with the chart colours that pages look up by name.
 */
#include "Reports/Charts/ORVReportCharts.h"

#include "Reports/Charts/ORVChartSupport.h"
#include "Reports/Charts/ORVLegendSymbolPrimitive.h"

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

void ORVReportCharts::registerChartElements()
{
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("legend-symbol"),
                                                     [] { return std::make_unique<ORVLegendSymbolPrimitiveBuilder>(); });
    orvchart::registerChartColors();
}
