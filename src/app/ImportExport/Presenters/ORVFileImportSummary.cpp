#include "ImportExport/Presenters/ORVFileImportSummary.h"

#include "ImportExport/Public/ORVFileImportSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>

ORVFileImportSummaryTexts orvFileImportSummaryTexts(ORVMAssistantSession& session)
{
    const ORVCAccountingImportUnreadableTransactions unreadable = ORVFileImportSessionData(session).unreadableTransactions();
    ORVFileImportSummaryTexts texts;
    texts.headline = unreadable.size() == 1
        ? QCoreApplication::translate("Localizable",
                                      "1 transaction was not imported, because a value it needs cannot be read. "
                                      "Everything else was imported.")
        : QCoreApplication::translate("Localizable",
                                      "%1 transactions were not imported, because a value they need cannot be read. "
                                      "Everything else was imported.")
              .arg(unreadable.size());
    texts.lines = orvcImportUnreadableTransactionLines(unreadable);
    return texts;
}
