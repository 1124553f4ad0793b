#pragma once
// The loan details assistant of a loan account, for the pages that offer "Loan Details…": a
// writable main-queue context of the caller's making, the account's loan configuration editor and
// the session of the shared assistant factory, shown as a document-modal sheet. The assistant's
// final action writes the loan and commits the context. Main thread.
#include <functional>
#include <memory>

class ORVCAccountingContext;
class QString;
class QWidget;
namespace orv {
class Error;
}

// Starts the assistant; `done` hears its end code once. False with the error in words (and `done`
// never called) when the assistant cannot start: no context, or its resource is missing.
bool orvBeginLoanDetailsAssistant(const QString& loanAccountID, const std::shared_ptr<ORVCAccountingContext>& context, QWidget* from,
                                  std::function<void(int endCode)> done, orv::Error* error);
