#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerSection.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"

ORVPrimaryAccountViewControllerPlainSummaryAspect::ORVPrimaryAccountViewControllerPlainSummaryAspect(QObject* parent)
    : ORVPrimaryAccountViewControllerSummaryAspect(parent)
{
}

void ORVPrimaryAccountViewControllerPlainSummaryAspect::refreshDataWithAccountingContext(
    const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (context)
        ++m_refreshCount;
}

std::shared_ptr<ORVCLayoutPrimitive> ORVPrimaryAccountViewControllerPlainSummaryAspect::aspectPrimitive()
{
    return m_aspectPrimitive;
}

QStringList ORVPrimaryAccountViewControllerPlainSummaryAspect::snapshotLines()
{
    return {QStringLiteral("summary: not available yet")};
}
