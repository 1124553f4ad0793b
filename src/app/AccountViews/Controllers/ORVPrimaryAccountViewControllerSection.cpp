/*
 * Keeps one calculation in hand per summary: a refresh cancels the operation held from the last
 * one, and a new operation is held here before it joins the page's calculations. The plain summary
 * runs nothing and only counts the refreshes that bring a context.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerSection.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "platform/Operation.h"

void ORVPrimaryAccountViewControllerSummaryAspect::cancelCurrentRun()
{
    // The cancelled operation stays held until startRun replaces it, so a later cancel may reach
    // the same one again.
    if (m_currentOperation)
        m_currentOperation->cancel();
}

ORVPrimaryAccountViewController*
ORVPrimaryAccountViewControllerSummaryAspect::cancelRunAndPageToRefresh(const std::shared_ptr<ORVCAccountingContext>& context)
{
    // Cancelling comes before the checks, so a refresh without a context or a page still stops the
    // old run.
    cancelCurrentRun();
    ORVPrimaryAccountViewController* page = accountViewController();
    return context ? page : nullptr;
}

void ORVPrimaryAccountViewControllerSummaryAspect::startRun(ORVPrimaryAccountViewController& page,
                                                            const std::shared_ptr<orv::Operation>& operation)
{
    m_currentOperation = operation;
    page.addCalculationOperation(m_currentOperation);
}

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
