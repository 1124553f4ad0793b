#pragma once
// The working data of a file-import session, held in the session's data under fixed keys: the
// one home of those key names. The session factory, the window's import commands, the setup
// assistants and the import steps read and write the values through this view of a session;
// it owns nothing, so make one wherever a session is at hand.
//
// Getters of an absent key answer nothing (null, empty, false); setters given nothing remove the
// key. Booleans are stored as booleans.

#include "ImportExport/Public/ORVFileImportSessionKeys.h"
#include "OnlineBanking/Public/ORVImportAccountSessionLists.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Accounting/Import/ORVCAccountingImportBalanceCheck.h"
#include "Accounting/Import/ORVCAccountingImportCounts.h"
#include "Accounting/Import/ORVCAccountingImportUnreadableTransaction.h"
#include "BankServices/QIF/ORVCQIFDocument.h"
#include "BankServices/Tabular/ORVCTabularDataDocument.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class ORVMAssistantSession;

using ORVTabularDataDocumentRef = std::shared_ptr<ORVCTabularDataDocument>;
Q_DECLARE_METATYPE(ORVTabularDataDocumentRef)

// The keys the shell's session factory writes are the shell's constants, named here again so that
// importers find every key in one place; the rest are spelled in ORVFileImportSessionKeys.h only.
namespace ORVFileImportSessionKey {
inline const QString& sourceFileURLs = ORVAssistantSessionDataKeys::sourceFileURLs;
inline const QString& createsNewAccounts = ORVAssistantSessionDataKeys::createsNewAccounts;
inline const QString& selectedAccountID = ORVAssistantSessionDataKeys::selectedAccountID;
inline const QString& autoMatchTransfers = ORVAssistantSessionDataKeys::autoMatchTransfers;
inline const QString& applyTemplateImportRules = ORVAssistantSessionDataKeys::applyTemplateImportRules;
inline const QString& useImportedBankCategories = ORVAssistantSessionDataKeys::useImportedBankCategories;
} // namespace ORVFileImportSessionKey

class ORVFileImportSessionData {
public:
    explicit ORVFileImportSessionData(ORVMAssistantSession& session) : m_session(session) {}

    // Files still to import, the current file first.
    QList<QUrl> sourceFileURLs() const;
    void setSourceFileURLs(const std::optional<QList<QUrl>>& urls);
    // The first of sourceFileURLs; an empty URL when there is none.
    QUrl currentSourceFileURL() const;
    // The current file's name without its extension; empty without a current file.
    QString currentSourceFileName() const;

    bool createsNewAccounts() const;
    void setCreatesNewAccounts(bool creates);
    bool autoMatchTransfers() const;
    void setAutoMatchTransfers(bool match);
    bool applyTemplateImportRules() const;
    void setApplyTemplateImportRules(bool apply);
    bool useImportedBankCategories() const;
    void setUseImportedBankCategories(bool use);

    ORVCQIFDocumentRef QIFDocument() const;
    void setQIFDocument(const ORVCQIFDocumentRef& document);
    ORVTabularDataDocumentRef tabularDataDocument() const;
    void setTabularDataDocument(const ORVTabularDataDocumentRef& document);

    // A sample date of the file, as written in it.
    std::optional<QString> ambiguousDateString() const;
    void setAmbiguousDateString(const std::optional<QString>& sample);
    // Date format codes (0 unknown, 1 day-month-year ... 6 day-year-month); nothing when absent.
    std::optional<QList<int>> inferredDateFormats() const;
    void setInferredDateFormats(const std::optional<QList<int>>& codes);
    std::optional<int> chosenDateFormat() const;
    ORVCAccountingImportUnreadableTransactions unreadableTransactions() const;
    void addUnreadableTransactions(const ORVCAccountingImportUnreadableTransactions& transactions);
    // What the session's imports did with their transactions, all files together; none before
    // the first import ends.
    std::optional<ORVCAccountingImportCounts> importCounts() const;
    void addImportCounts(const ORVCAccountingImportCounts& counts);
    // The statements whose ledger balance differs from their account's, file after file.
    ORVCAccountingImportBalanceDifferences balanceDifferences() const;
    void addBalanceDifferences(const ORVCAccountingImportBalanceDifferences& differences);
    void setChosenDateFormat(std::optional<int> code);

    // The unique id of the preferred destination account; empty when absent.
    QString selectedAccountID() const;
    void setSelectedAccountID(const QString& accountID);

    std::optional<ORVImportAccountSpecList> fileImportAccountSpecs() const;
    void setFileImportAccountSpecs(const std::optional<ORVImportAccountSpecList>& specs);
    std::optional<ORVImportAccountSpecList> selectedFileImportAccountSpecs() const;
    void setSelectedFileImportAccountSpecs(const std::optional<ORVImportAccountSpecList>& specs);

    // Forgets what belongs to one file (its documents, import accounts, date candidates, sample and chosen
    // order), so that nothing of a file reaches the next one. Called as each file's type is read.
    void clearValuesOfOneFile();

private:
    bool boolValue(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);

    ORVMAssistantSession& m_session;
};
