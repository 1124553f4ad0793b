/*
 * Derives a SHA-256 key from a statement's kind and number, and uses it to find or store an
 * account id in one user-default dictionary. Lookup and storing share the key function, so a
 * change to what it hashes makes the entries already stored unfindable.
 */
#include "ImportExport/Presenters/ORVFileImportStatementAccounts.h"

#include "Accounting/Import/ORVCAccountingOFXImporter.h"
#include "BankServices/OFX/ORVCOFXStatement.h"
#include "platform/UserDefaults.h"

#include <QCryptographicHash>

namespace {

// A digest of the statement's kind and number; empty for anything else.
QString statementAccountKey(const ORVCAccountingImportAccountSpec& spec)
{
    const ORVCOFXStatementRef statement = ORVCAccountingOFXImporter::statementOfObject(spec.importAccountData());
    // Without this, statements of one kind with blank numbers would all share one entry.
    if (!statement || statement->accountNumber().trimmed().isEmpty())
        return {};
    // The colon keeps the parts apart: kind 1 with "23" gives "1:23", kind 12 with "3" gives
    // "12:3".
    const QByteArray identity = QByteArray::number(statement->accountKind()) + ':' + statement->accountNumber().trimmed().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex());
}

} // namespace

QString orvRememberedStatementAccountID(const ORVCAccountingImportAccountSpec& spec)
{
    const QString key = statementAccountKey(spec);
    if (key.isEmpty())
        return {};
    return orv::UserDefaults::standard().dictionaryForKey(ORVFileImportStatementAccountsDefault).value(key).toString();
}

void orvRememberStatementAccounts(const QList<ORVCAccountingImportAccountSpecRef>& specs)
{
    orv::UserDefaults& defaults = orv::UserDefaults::standard();
    QVariantMap remembered = defaults.dictionaryForKey(ORVFileImportStatementAccountsDefault);
    bool changed = false;
    for (const ORVCAccountingImportAccountSpecRef& spec : specs) {
        const QString key = spec ? statementAccountKey(*spec) : QString();
        // The empty key also covers a null spec, so it must be tested before spec is dereferenced.
        if (key.isEmpty() || spec->accountID().isEmpty() || remembered.value(key).toString() == spec->accountID())
            continue;
        remembered.insert(key, spec->accountID());
        changed = true;
    }
    if (changed)
        defaults.setObject(remembered, ORVFileImportStatementAccountsDefault);
}
