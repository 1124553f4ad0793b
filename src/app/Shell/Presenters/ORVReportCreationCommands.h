#pragma once
// The development commands that save one ready-made report of each kind into a document, one click
// each: a fresh configuration of the kind with the current year as its date range (the fiscal year
// for the spending report), turned into a definition by the kind's builder, inserted with its name
// made unique and saved through the document's write bracket (one undo step named as the command),
// the reason in words when it cannot be. Main thread. What each kind's definition is:
// ORVReportCreationDefinitions.h.
#include "platform/Error.h"

#include <QList>
#include <QString>

class ORVDocument;

namespace ORVReportCreationCommands {

enum class Kind {
    Spending,
    IntervalSpending,
    PayeeSpending,
    CategorizedPayeeSpending,
    CategorizedTransaction,
    NetWorth,
    Debt,
    TagSpending,
    InvestmentSummary,
    Transaction,
    USTax,
};

struct Command {
    Kind kind;
    QString actionName;
    QString title;
};

// The ten commands in menu order.
const QList<Command>& commands();

// Saves the kind's report into the document through its write bracket; null on success, else the
// reason in words (nothing saved, nothing left staged).
[[nodiscard]] orv::Error saveReport(Kind kind, ORVDocument* document);

} // namespace ORVReportCreationCommands
