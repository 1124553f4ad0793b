#pragma once
// The classes of a new document's accounts, which the setup assistant lets the user correct (an
// imported "Checking" that is really a money-market account): one row per active account by name,
// the classes of its subtype to choose from, and the changes applied all or nothing.
#include "platform/Error.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

class ORVCAccountingContext;

// One row of the class table.
struct ORVPrimaryAccountWrapper {
    QString name;
    quint64 accountSubType = 0;
    quint64 accountClass = 0; // the class chosen in the row
    quint64 originalAccountClass = 0; // the account's class when the rows were made
    QString accountID;
};

namespace ORVDocumentAccountClasses {

// The active (not hidden) accounts of the context, by name.
QList<ORVPrimaryAccountWrapper> wrappers(ORVCAccountingContext& context);
// The classes of the subtype in their order, with their display names.
QList<std::pair<quint64, QString>> classChoices(quint64 accountSubType);

// Applies the changed rows and commits. All or nothing: each changed row's class must be one of
// its subtype's, and at the first change the model refuses, the rows already changed go back to
// their loaded classes, so nothing of the run stays in the context (the document controller
// commits the context when the assistant ends, even after a cancel). No change: nothing is
// committed. No with the error in words.
[[nodiscard]] bool apply(ORVCAccountingContext& context, const QList<ORVPrimaryAccountWrapper>& rows, orv::Error* error = nullptr);

} // namespace ORVDocumentAccountClasses
