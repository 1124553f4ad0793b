#include "Shell/Presenters/ORVDocumentFiscalYear.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"

#include <QCoreApplication>

namespace {

ORVFiscalYearStart fiscalYearStartOf(const ORVCAccountingFiscalBoundary& boundary)
{
    return ORVFiscalYearStart{boundary.month(), boundary.day()};
}

ORVCAccountingFiscalBoundary fiscalYearBoundaryOf(const ORVFiscalYearStart& start)
{
    return ORVCAccountingFiscalBoundary(start.month, start.day);
}

} // namespace

ORVFiscalYearStart ORVFiscalYearStart::make(unsigned month, unsigned day)
{
    return fiscalYearStartOf(ORVCAccountingFiscalBoundary(month, day));
}

ORVFiscalYearStart ORVFiscalYearStart::withMonth(unsigned newMonth) const
{
    return fiscalYearStartOf(fiscalYearBoundaryOf(*this).withMonth(newMonth));
}

ORVFiscalYearStart ORVFiscalYearStart::withDay(unsigned newDay) const
{
    return fiscalYearStartOf(fiscalYearBoundaryOf(*this).withDay(newDay));
}

unsigned ORVFiscalYearStart::daysInMonth(unsigned month)
{
    return ORVCAccountingFiscalBoundary::daysInMonth(month);
}

namespace ORVDocumentFiscalYear {

std::optional<Shown> read(ORVDocument* document)
{
    std::optional<Shown> shown;
    (void)ORVDocumentAccess(document).read([&](ORVCAccountingContext& context) {
        shown = Shown{fiscalYearStartOf(ORVAccountingContextUIState::fiscalBoundary(context)), context.contextCalendar()};
    });
    return shown;
}

orv::Error write(ORVDocument* document, const ORVFiscalYearStart& start)
{
    return ORVDocumentAccess(document).write(
        [&](ORVCAccountingContext& context, orv::Error*) {
            ORVAccountingContextUIState::setFiscalBoundary(context, fiscalYearBoundaryOf(start));
            return true;
        },
        QCoreApplication::translate("ORVDocumentFiscalYear", "Change Fiscal Year"));
}

} // namespace ORVDocumentFiscalYear
