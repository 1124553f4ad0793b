#pragma once
// What the account page reads of the model outside its sections: whether the account is there,
// its header, the item the source list remembers, the kind of summary its class gets, the
// statement sheets' statements, the line item a command names and the category report of a line
// item. Main thread; each read waits for the context's queue and answers nothing without one.
#include "AccountViews/Presenters/ORVPrimaryAccountHeader.h"
#include "SourceList/Public/ORVDisplayableItem.h"

#include "platform/Date.h"
#include "platform/Error.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCAccountingStatement;
class ORVDocument;

namespace ORVPrimaryAccountPageReads {

bool accountExists(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID);
ORVPrimaryAccountHeaderState readHeader(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID);
// The page's item in the mode as the source list remembers it, read in the document's main-queue
// context, else in `fallback`; a null item when neither can read it.
ORVDisplayableItem rememberedItem(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& fallback, const QString& accountID,
                                  qint64 mode);

// The group of account subtypes a class belongs to, as the summaries tell them apart.
enum class SubTypeGroup {
    CashLike,
    Loan,
    RevolvingDebt,
    Other
};
SubTypeGroup subTypeGroupForClass(quint64 accountClass);

// A new statement of the account in the context (uncommitted); none with the reason.
std::shared_ptr<ORVCAccountingStatement> insertNewStatement(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                                                            orv::Date now, orv::Error* error);
// The statement's id when it is a statement of the account (read in its own context); empty
// otherwise.
QString statementIDInAccount(const std::shared_ptr<ORVCAccountingStatement>& statement, const QString& accountID);
// The statement with the id in the context.
std::shared_ptr<ORVCAccountingStatement> statementWithID(const std::shared_ptr<ORVCAccountingContext>& context, const QString& statementID);

// The line item a command's represented object names (its object id, or the line item itself).
std::shared_ptr<ORVCAccountingLineItem> lineItemOfRepresentedObject(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                    const QVariant& represented);
// The item of the category spending report of the line item's category (over all source accounts
// or the line item's own); none when no report can be made.
std::optional<ORVDisplayableItem> categoryReportItem(const std::shared_ptr<ORVCAccountingContext>& context,
                                                     const std::shared_ptr<ORVCAccountingLineItem>& lineItem, bool useAllSourceAccounts);

} // namespace ORVPrimaryAccountPageReads
