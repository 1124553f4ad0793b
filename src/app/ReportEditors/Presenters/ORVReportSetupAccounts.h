#pragma once
// What the report-setup assistant's accounts question shows and writes: a row with a box for each
// active source account, ticked when the working data names it, the count of the ticked rows, the
// hint a kind of report gives, and the ticked accounts as the report's only accounts (none ticked:
// every account).
#include "ReportEditors/Presenters/ORVReportCheckableListModel.h"
#include "ReportEditors/Presenters/ORVReportConfigurationSessionData.h"

#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVMAssistantSession;

struct ORVReportSetupAccountSummary {
    QString title;
    QString accountID;
    bool selected = false;
};

inline QString orvReportRowTitle(const ORVReportSetupAccountSummary& row)
{
    return row.title;
}

namespace ORVReportSetupAccounts {

using AccountsModel = ORVReportRowsModel<ORVReportSetupAccountSummary>;

// The context's active source accounts in order, by full name; a row is ticked when the working
// data's included accounts name it.
QList<ORVReportSetupAccountSummary> sourceAccountRows(const std::shared_ptr<ORVCAccountingContext>& context,
                                                      const ORVReportConfigurationSessionData& data);
// The same through the session's accounting context.
QList<ORVReportSetupAccountSummary> sourceAccountRows(const ORVMAssistantSession& session, const ORVReportConfigurationSessionData& data);
// "3 selected", or "None selected".
QString selectionMessage(int count);
// The hint under the list for a kind of report; empty when it has none.
QString contextMessage(const QString& reportType);
// The ticked rows' accounts become the report's accounts; none ticked leaves every account.
void writeSourceAccounts(const QList<ORVReportSetupAccountSummary>& rows, ORVReportConfigurationSessionData& data);

} // namespace ORVReportSetupAccounts
