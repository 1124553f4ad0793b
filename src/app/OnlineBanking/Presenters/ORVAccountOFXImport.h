#pragma once
// The import of the accounts chosen after an OFX sign-in: their statements downloaded into new or
// existing accounts through the catalogue source of the last chosen connection (or at the OFX
// server the user typed, which the catalogue does not know), with the credentials of the sign-in, which the import keeps in the document's key store; then the
// bill-payment data of the imported accounts fetched afresh.
#include "platform/Error.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVMAssistantSession;
namespace orv {
class Operation;
class UserDefaults;
} // namespace orv

namespace ORVAccountOFXImport {

// The catalogue source the connection is made through: the last chosen source's; empty without one.
QString bankServicesSourceId(const ORVMAssistantSession& session);
// The import of the session's "selectedImportAccountSpecs", with the three switches of the
// defaults (auto-matching transfers, import rules, the bank's categories).
std::shared_ptr<orv::Operation> makeImport(const ORVMAssistantSession& session, const orv::UserDefaults& defaults);
// The ids imported into, or none with the import's error.
std::optional<QStringList> importedAccountIds(const std::shared_ptr<orv::Operation>& import, orv::Error* error);
// The payment services of those accounts brought in step from the start.
std::shared_ptr<orv::Operation> makePaymentSync(const ORVMAssistantSession& session, const QStringList& accountIds);

} // namespace ORVAccountOFXImport
