/*
 * Builds, for each step of the file import, an operation together with the callback that reads its
 * result, and answers the questions that decide which step comes next. orvMakeFileImportRun picks
 * the builder and gives the operation a parent context where the queue has none. The steps hand
 * data on through the session: parsing stores the import accounts and the document, the tabular
 * build fills that document with transactions, and the imports take the selected accounts. A
 * failed read returns an empty transition with its error. A run without an operation was either
 * decided at once or could not be built.
 */
#include "ImportExport/Presenters/ORVFileImportRuns.h"

#include "ImportExport/Presenters/ORVDateInferenceFormatOperation.h"
#include "ImportExport/Presenters/ORVFileImportDateFormats.h"
#include "ImportExport/Presenters/ORVFileImportParseOutcomes.h"
#include "ImportExport/Presenters/ORVFileImportStatementAccounts.h"
#include "ImportExport/Presenters/ORVParseCSVOperation.h"
#include "ImportExport/Presenters/ORVQIFDateFormatInferenceOperation.h"
#include "ImportExport/Public/ORVFileImportSessionData.h"
#include "OnlineBanking/Public/ORVAccountConfiguration.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentImportUndo.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingCalculationOperation.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingOFXParsingOperation.h"
#include "Accounting/Import/ORVCAccountingQIFImportOperation.h"
#include "Accounting/Import/ORVCAccountingQIFParsingOperation.h"
#include "Accounting/Import/ORVCAccountingTabularDataTransactionImportOperation.h"
#include "BankServices/OFX/ORVCOFXServiceResponse.h"
#include "BankServices/Tabular/ORVCBuildTabularDataTransactionsOperation.h"
#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "Foundation/FileManager/ORVFFileTypes.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

namespace {

QString ORVFileImportRunText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

ORVFileImportRunOutcome ORVFileImportRunSuccess()
{
    return {QStringLiteral("success"), {}};
}

// The current file's type identifier and contents; false when either cannot be read.
bool ORVFileImportRunReadCurrentFile(ORVMAssistantSession& session, QString* type, QByteArray* contents)
{
    const QUrl url = ORVFileImportSessionData(session).currentSourceFileURL();
    const std::optional<QString> identifier = orvfTypeIdentifierForURL(url);
    if (!identifier)
        return false;
    // Both reads are done before either output is written, so a false result leaves the caller's
    // values as they were.
    std::optional<QByteArray> data = orvfContentsOfFileURL(url);
    if (!data)
        return false;
    *type = *identifier;
    *contents = std::move(*data);
    return true;
}

bool ORVFileImportRunIsQIF(const QString& type)
{
    // Date inference, parsing and the source file kind all ask here, so the two identifiers take
    // the same path in each.
    return type == kORVFUTTypeQIF || type == kORVFUTTypeQMTF;
}

QString ORVFileImportRunDisplayName(const QUrl& url)
{
    // Only the last suffix is dropped: "joint.savings.csv" gives "joint.savings". A URL that is
    // not a local file has an empty path and so gives an empty name.
    const QFileInfo info(url.toLocalFile());
    return info.fileName().isEmpty() ? QString() : info.completeBaseName();
}

// An operation that needs a parent context gets the session's when the queue gives none (a plain
// queue, as some callers hand in); an accounting queue gives its own input context.
void ORVFileImportRunPrepare(ORVMAssistantSession& session, const std::shared_ptr<orv::Operation>& operation)
{
    if (dynamic_cast<ORVCAccountingOperationQueue*>(session.operationQueue().get()))
        return;
    const auto context = orvSessionAccountingContext(session);
    if (!context)
        return;
    // An operation of neither class is left as it is.
    if (auto* calculation = dynamic_cast<ORVCAccountingCalculationOperation*>(operation.get()))
        calculation->setParentContext(context);
    else if (auto* accounting = dynamic_cast<ORVCAccountingOperation*>(operation.get()))
        accounting->setParentContext(context);
}

// A step that needs no work: the transition is already in the outcome and the operation stays
// null, which is how orvMakeFileImportRun knows there is nothing to prepare.
ORVFileImportRun ORVFileImportRunAtOnce(const QString& transition)
{
    ORVFileImportRun run;
    run.outcome.transition = transition;
    return run;
}

// Decides by file type whether the date format has to be inferred. An unreadable file or an
// unknown type answers with the "failure" transition and no error, unlike the parse step, which
// returns an empty run.
ORVFileImportRun ORVFileImportRunDateInference(ORVMAssistantSession& session)
{
    QString type;
    QByteArray contents;
    if (!ORVFileImportRunReadCurrentFile(session, &type, &contents))
        return ORVFileImportRunAtOnce(QStringLiteral("failure"));
    // OFX prescribes how dates are written, so there is no format to infer.
    if (type == kORVFUTTypeOFX)
        return ORVFileImportRunAtOnce(QStringLiteral("success"));
    ORVFileImportRun run;
    run.message = ORVFileImportRunText("Identifying Date Format...");
    run.indeterminate = true;
    if (ORVFileImportRunIsQIF(type)) {
        run.operation = std::make_shared<ORVQIFDateFormatInferenceOperation>(contents);
        // The callback is given the session again instead of capturing it. The static cast relies
        // on the finished operation being the one stored in this same run; the other callbacks
        // rely on that too.
        run.read = [](ORVMAssistantSession& session, const orv::Operation& finished) {
            ORVFileImportSessionData data(session);
            return ORVFileImportRunOutcome{orvStoreQIFDateInference(data, static_cast<const ORVQIFDateFormatInferenceOperation&>(finished)),
                                           {}};
        };
        return run;
    }
    if (type == kORVFUTTypeCSV) {
        // The QIF branch infers from the file's bytes, but this one takes the date strings of the
        // tabular document already in the session. Without a document the inference gets an empty
        // list.
        const ORVTabularDataDocumentRef document = ORVFileImportSessionData(session).tabularDataDocument();
        run.operation = std::make_shared<ORVDateInferenceFormatOperation>(document ? document->dateStrings() : QStringList());
        run.read = [](ORVMAssistantSession& session, const orv::Operation& finished) {
            ORVFileImportSessionData data(session);
            const auto& inference = static_cast<const ORVDateInferenceFormatOperation&>(finished);
            return ORVFileImportRunOutcome{orvStoreCSVDateInference(data, inference.possibleDateFormats()), {}};
        };
        return run;
    }
    return ORVFileImportRunAtOnce(QStringLiteral("failure"));
}

// Reads the response and the import accounts and lets ofxParseError judge them together, because a
// file can parse well and still hold no statement.
ORVFileImportRunOutcome ORVFileImportRunReadOFXParse(ORVMAssistantSession& session, const orv::Operation& finished)
{
    const auto& parse = static_cast<const ORVCAccountingOFXParsingOperation&>(finished);
    orv::Error error;
    const ORVCOFXServiceResponseRef response = parse.parsedOFXServiceResponse(&error);
    const std::optional<ORVImportAccountSpecList> specs = parse.accountSpecs();
    const QString fileName = QFileInfo(ORVFileImportSessionData(session).currentSourceFileURL().toLocalFile()).fileName();
    // The parser's error goes in and the error to show comes out in the same variable. The
    // response is dereferenced for the bank's words only when there is one.
    error = ORVFileImportParseOutcomes::ofxParseError(
        response != nullptr, specs, error, response ? ORVFileImportParseOutcomes::bankStatusMessage(*response) : QString(), fileName);
    if (!error.isNull())
        return {QString(), error};
    // A null error from ofxParseError guarantees that the specs exist and are not empty, which is
    // what allows this dereference.
    ORVFileImportSessionData(session).setFileImportAccountSpecs(*specs);
    return ORVFileImportRunSuccess();
}

ORVFileImportRunOutcome ORVFileImportRunReadQIFParse(ORVMAssistantSession& session, const orv::Operation& finished)
{
    const auto& parse = static_cast<const ORVCAccountingQIFParsingOperation&>(finished);
    orv::Error error;
    const ORVCQIFDocumentRef document = parse.parsedQIFDocument(&error);
    if (!document)
        return {QString(), error};
    ORVFileImportSessionData data(session);
    // The document is stored beside the import accounts because the QIF import needs both. No
    // account is demanded here: a file that only lists categories is a valid result.
    data.setQIFDocument(document);
    data.setFileImportAccountSpecs(parse.accountSpecs());
    return ORVFileImportRunSuccess();
}

ORVFileImportRunOutcome ORVFileImportRunReadCSVParse(ORVMAssistantSession& session, const orv::Operation& finished, const QString& name)
{
    const auto& parse = static_cast<const ORVParseCSVOperation&>(finished);
    // There are two places to fail: the operation's own error is checked here, and the error of
    // fetching the rows further down.
    if (!parse.error().isNull())
        return {QString(), parse.error()};
    ORVFileImportSessionData data(session);
    // A document already in the session is used again, and this function sets only its date format
    // and rows. A new one is made when there is none.
    ORVTabularDataDocumentRef document = data.tabularDataDocument();
    if (!document)
        document = std::make_shared<ORVCTabularDataDocument>();
    // Zero is passed when the session holds no chosen format; the QIF parse and the tabular build
    // do the same.
    document->setDateFormatInferenceType(data.chosenDateFormat().value_or(0));
    orv::Error error;
    const std::optional<QList<QStringList>> rows = parse.parsedRows(&error);
    if (!rows)
        return {QString(), error};
    document->setRows(*rows);
    data.setTabularDataDocument(document);
    // A CSV file declares no account, so a single checking account named after the file stands in
    // for it, with the document as its import object. The later steps can then work with import
    // accounts as they do for the other formats.
    data.setFileImportAccountSpecs(ORVImportAccountSpecList{ORVCAccountingImportAccountSpec::makeWithAccountClass(
        ORVCAccountClassChecking, name, QString(), ORVCAccountingImportObject::wrap(document))});
    return ORVFileImportRunSuccess();
}

// Picks the parsing operation and its reader by file type. An unreadable file or an unknown type
// gives a run with neither operation nor transition.
ORVFileImportRun ORVFileImportRunParse(ORVMAssistantSession& session, const std::shared_ptr<ORVFProgressItem>& progressItem)
{
    QString type;
    QByteArray contents;
    if (!ORVFileImportRunReadCurrentFile(session, &type, &contents))
        return {};
    const QUrl url = ORVFileImportSessionData(session).currentSourceFileURL();
    const QString name = ORVFileImportRunDisplayName(url);
    ORVFileImportRun run;
    run.message = ORVFileImportRunText("Parsing file \"%1\"").arg(name);
    if (type == kORVFUTTypeOFX) {
        run.operation = std::make_shared<ORVCAccountingOFXParsingOperation>(contents, nullptr);
        run.read = ORVFileImportRunReadOFXParse;
    } else if (ORVFileImportRunIsQIF(type)) {
        // QIF has no field for an account's currency, so the accounts made from it need one from
        // outside, here by the current locale first.
        auto operation = std::make_shared<ORVCAccountingQIFParsingOperation>(
            contents, name, ORVFileImportParseOutcomes::defaultQIFCurrencyCode(orvSessionAccountingContext(session)));
        operation->setDateFormatInferenceType(ORVFileImportSessionData(session).chosenDateFormat().value_or(0));
        operation->setProgressItem(progressItem);
        run.operation = operation;
        run.read = ORVFileImportRunReadQIFParse;
    } else if (type == kORVFUTTypeCSV) {
        // This operation is given the URL and not the contents read above, which for CSV only show
        // that the file can be read. The name is captured by value because the callback runs after
        // this function has returned.
        run.operation = std::make_shared<ORVParseCSVOperation>(url);
        run.read = [name](ORVMAssistantSession& session, const orv::Operation& finished) {
            return ORVFileImportRunReadCSVParse(session, finished, name);
        };
    } else {
        return {};
    }
    return run;
}

ORVFileImportRun ORVFileImportRunTabularBuild(ORVMAssistantSession& session)
{
    ORVFileImportSessionData data(session);
    const ORVTabularDataDocumentRef document = data.tabularDataDocument();
    if (!document)
        return {};
    // Each build gives the file's rows their identifiers afresh: a generator that had already
    // given them (the rows built once, then the user went back and on again) would prefix every
    // one, and the file imported again later would find none of them and add every row twice.
    document->setUniqueIDGenerator(std::make_shared<ORVCQIFTransactionUniqueIdentifierGenerator>());
    ORVFileImportRun run;
    // The rows, column codes and date format are taken as they stand now, so the user's choices
    // about them must be in the session before this run is built.
    run.operation = std::make_shared<ORVCBuildTabularDataTransactionsOperation>(
        document->rows(), document->columnCodes(), data.chosenDateFormat().value_or(0), document->uniqueIDGenerator());
    run.message = ORVFileImportRunText("Preparing Transactions...");
    run.indeterminate = true;
    run.read = [document](ORVMAssistantSession&, const orv::Operation& finished) {
        const auto& build = static_cast<const ORVCBuildTabularDataTransactionsOperation&>(finished);
        orv::Error error;
        const auto transactions = build.tabularDataTransactions(&error);
        // The document is written on failure too: an empty list replaces the transactions of an
        // earlier build, so that they cannot be taken for the result of this one.
        document->setTabularDataTransactions(transactions.value_or(QList<ORVCTabularDataTransaction>()));
        return transactions ? ORVFileImportRunSuccess() : ORVFileImportRunOutcome{QString(), error};
    };
    return run;
}

// What one import operation leaves for the last screen.
struct ORVFileImportRunImported {
    ORVCAccountingImportCounts counts;
    ORVCAccountingImportUnreadableTransactions unreadable;
    // Only the OFX import fills this; the tabular and QIF imports pass it empty.
    ORVCAccountingImportBalanceDifferences balanceDifferences;
};

using ORVFileImportRunRecorderRef = std::shared_ptr<ORVDocumentImportRecorder>;

// Notes what an import inserts on its way to the store: the saves of the queue's input context
// (an accounting queue), else of the session's context, which the operation's context saves into.
ORVFileImportRunRecorderRef ORVFileImportRunRecorder(ORVMAssistantSession& session)
{
    std::shared_ptr<ORVCAccountingContext> context;
    if (auto* queue = dynamic_cast<ORVCAccountingOperationQueue*>(session.operationQueue().get()))
        context = queue->context();
    else
        context = orvSessionAccountingContext(session);
    // Without a context there are no saves to follow, so the recorder is null and the import ends
    // without an undo step.
    return context ? std::make_shared<ORVDocumentImportRecorder>(context->managedObjectContext()) : nullptr;
}

// The end of an import: its error, or "success" with what it did (its counts, the transactions it
// left out, the balances that disagree) kept for the last screen (a file none of whose
// transactions read fails with its error, which names the first). What it inserted becomes one
// undo step of the document ("Import"); a failed import's accounts before the failure stay
// stored, so they make the step too.
ORVFileImportRunOutcome ORVFileImportRunFinishImport(ORVMAssistantSession& session, const orv::Error& error,
                                                     const ORVFileImportRunImported& imported, const ORVFileImportRunRecorderRef& recorder)
{
    if (ORVDocument* document = orvSessionDocument(session); document && recorder)
        document->addImportUndoStep(recorder->record());
    if (!error.isNull())
        return {QString(), error};
    ORVFileImportSessionData data(session);
    // The results are added and not set, because one session can go through several files before
    // the last screen sums them up.
    data.addImportCounts(imported.counts);
    data.addUnreadableTransactions(imported.unreadable);
    data.addBalanceDifferences(imported.balanceDifferences);
    return ORVFileImportRunSuccess();
}

ORVFileImportRun ORVFileImportRunTabularImport(ORVMAssistantSession& session, const std::shared_ptr<ORVFProgressItem>& progressItem)
{
    ORVFileImportSessionData data(session);
    // With no selection in the session the operation gets an empty list; the QIF and OFX imports
    // do the same.
    auto operation = std::make_shared<ORVCAccountingTabularDataTransactionImportOperation>(
        data.selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList()), nullptr);
    operation->setAutoMatchTransfers(data.autoMatchTransfers());
    operation->setApplyTemplateImportRules(data.applyTemplateImportRules());
    // A CSV file names no bank categories of its own to prefer or ignore: its categories are taken.
    operation->setUseImportedBankCategories(true);
    operation->setProgressItem(progressItem);
    ORVFileImportRun run;
    run.operation = operation;
    run.message = ORVFileImportRunText("Importing Transactions...");
    // The capture is evaluated while the run is being built, so the recorder exists before the
    // operation starts and can note its first save. The QIF and OFX runs depend on this as well.
    run.read = [recorder = ORVFileImportRunRecorder(session)](ORVMAssistantSession& session, const orv::Operation& finished) {
        const auto& import = static_cast<const ORVCAccountingTabularDataTransactionImportOperation&>(finished);
        return ORVFileImportRunFinishImport(session, import.operationError(), {import.importCounts(), import.unreadableTransactions(), {}},
                                            recorder);
    };
    return run;
}

ORVFileImportRun ORVFileImportRunQIFImport(ORVMAssistantSession& session, const std::shared_ptr<ORVFProgressItem>& progressItem)
{
    ORVFileImportSessionData data(session);
    auto operation = std::make_shared<ORVCAccountingQIFImportOperation>(
        data.QIFDocument(), data.selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList()), QString(), nullptr);
    // A QIF file may be nothing but a list of categories, which no transaction in it uses; with
    // this set such entries are made too.
    operation->setCreateUnusedCategories(true);
    operation->setCreateUnusedTags(true);
    operation->setProgressItem(progressItem);
    operation->setAutoMatchTransfers(data.autoMatchTransfers());
    operation->setApplyTemplateImportRules(data.applyTemplateImportRules());
    operation->setUseImportedBankCategories(data.useImportedBankCategories());
    // The document's windows are told once, after the whole import, not per transaction.
    const QPointer<ORVDocument> document = orvSessionDocument(session);
    // Notifications stop as soon as the run is built, not when its operation starts. Whoever takes
    // the run must therefore call its closing callback however the work ends, or the document
    // stays silent.
    if (document)
        document->setPostsChangeNotifications(false);
    ORVFileImportRun run;
    run.operation = operation;
    run.message = ORVFileImportRunText("Importing Transactions...");
    run.read = [recorder = ORVFileImportRunRecorder(session)](ORVMAssistantSession& session, const orv::Operation& finished) {
        const auto& import = static_cast<const ORVCAccountingQIFImportOperation&>(finished);
        orv::Error error = import.operationError();
        // An operation can end with neither an error nor a valid result. That is turned into an
        // error here, since a null error would be reported as "success".
        if (error.isNull() && !import.operationResult().isValid())
            error = ORVFileImportParseOutcomes::fileReadError(ORVFileImportRunText("The transactions could not be imported."));
        return ORVFileImportRunFinishImport(session, error, {import.importCounts(), import.unreadableTransactions(), {}}, recorder);
    };
    // The document is held by a QPointer, which becomes null if the document is destroyed during
    // the import, and then there is nothing to switch back on.
    run.always = [document] {
        if (document)
            document->setPostsChangeNotifications(true);
    };
    return run;
}

ORVFileImportRun ORVFileImportRunOFXImport(ORVMAssistantSession& session, const std::shared_ptr<ORVFProgressItem>& progressItem)
{
    ORVFileImportSessionData data(session);
    // The session may have no account configuration; the organization name and site URL are then
    // empty.
    const ORVAccountConfigurationRef configuration = orvSessionAccountConfiguration(session);
    auto operation = ORVSOFXImportOperation::makeWithAccountSpecs(
        data.selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList()),
        configuration ? configuration->organizationName() : QString(), configuration ? configuration->siteURL() : QUrl());
    operation->setProgress(progressItem);
    operation->setAutoMatchTransfers(data.autoMatchTransfers());
    operation->setApplyTemplateImportRules(data.applyTemplateImportRules());
    operation->setUseImportedBankCategories(data.useImportedBankCategories());
    // Fixed for this import, unlike the three settings before it, which come from the session.
    operation->setUpdateMatchedTransactions(false);
    // The operation says "Updating Accounts..." through a child of the step's item while it runs.
    ORVFileImportRun run;
    run.operation = operation;
    run.read = [recorder = ORVFileImportRunRecorder(session)](ORVMAssistantSession& session, const orv::Operation& finished) {
        const auto& import = static_cast<const ORVSOFXImportOperation&>(finished);
        // The resulting account ids are asked for only to obtain the error; the list itself is
        // dropped. The accounts are remembered only when that error is null, so a failed import
        // does not change what the next statement is offered.
        orv::Error error;
        (void)import.resultingAccountIDs(&error);
        // The next statement of the same bank account is offered the account this one went into.
        if (error.isNull())
            orvRememberStatementAccounts(
                ORVFileImportSessionData(session).selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList()));
        return ORVFileImportRunFinishImport(
            session, error, {import.importCounts(), import.unreadableTransactions(), import.balanceDifferences()}, recorder);
    };
    return run;
}

} // namespace

// The one way into the builders, so each operation made here passes the same preparation before it
// is handed out. The progress item goes to the parse and the three imports; the other two steps
// show an indeterminate message instead.
ORVFileImportRun orvMakeFileImportRun(ORVFileImportRunKind kind, ORVMAssistantSession& session,
                                      const std::shared_ptr<ORVFProgressItem>& progressItem)
{
    ORVFileImportRun run;
    switch (kind) {
    case ORVFileImportRunKind::DateInference:
        run = ORVFileImportRunDateInference(session);
        break;
    case ORVFileImportRunKind::Parse:
        run = ORVFileImportRunParse(session, progressItem);
        break;
    case ORVFileImportRunKind::TabularBuild:
        run = ORVFileImportRunTabularBuild(session);
        break;
    case ORVFileImportRunKind::TabularImport:
        run = ORVFileImportRunTabularImport(session, progressItem);
        break;
    case ORVFileImportRunKind::QIFImport:
        run = ORVFileImportRunQIFImport(session, progressItem);
        break;
    case ORVFileImportRunKind::OFXImport:
        run = ORVFileImportRunOFXImport(session, progressItem);
        break;
    }
    // Runs that were decided at once or could not be built have no operation to prepare.
    if (run.operation)
        ORVFileImportRunPrepare(session, run.operation);
    return run;
}

QString orvFileImportSourceFileKind(ORVMAssistantSession& session)
{
    // The session outlives a single file, so the previous file's values are cleared before the new
    // one is examined. This call therefore belongs at the start of a file: made later, it would
    // discard what the steps have stored.
    ORVFileImportSessionData(session).clearValuesOfOneFile();
    QString type;
    QByteArray contents;
    // An unreadable file and an unsupported type both give an empty string, so the caller cannot
    // tell them apart.
    if (!ORVFileImportRunReadCurrentFile(session, &type, &contents))
        return {};
    if (type == kORVFUTTypeOFX)
        return QStringLiteral("ofx");
    if (ORVFileImportRunIsQIF(type))
        return QStringLiteral("qif");
    if (type == kORVFUTTypeCSV)
        return QStringLiteral("tabular");
    return {};
}

void orvFileImportDropSourceFiles(ORVMAssistantSession& session)
{
    ORVFileImportSessionData data(session);
    // The value is taken out of the session altogether, whereas orvFileImportNextFileTransition
    // stores an empty list after the last file.
    if (!data.sourceFileURLs().isEmpty())
        data.setSourceFileURLs(std::nullopt);
}

QString orvFileImportMultipleAccountsTransition(ORVMAssistantSession& session)
{
    const auto specs = ORVFileImportSessionData(session).fileImportAccountSpecs();
    // Two import accounts are enough for "yes"; one, none or no list at all gives "no".
    return specs && specs->size() >= 2 ? QStringLiteral("yes") : QStringLiteral("no");
}

QString orvFileImportCreatesNewAccountsTransition(ORVMAssistantSession& session)
{
    return ORVFileImportSessionData(session).createsNewAccounts() ? QStringLiteral("yes") : QStringLiteral("no");
}

// Moves the session on to the next file as well as answering, so it must be called once per
// finished file; a second call would skip one.
QString orvFileImportNextFileTransition(ORVMAssistantSession& session)
{
    ORVFileImportSessionData data(session);
    QList<QUrl> urls = data.sourceFileURLs();
    // Every entry equal to the finished file goes, so a file listed twice is imported once: a, b,
    // a becomes b. The URL is copied first because a reference to the list's own element would not
    // survive the removal.
    if (!urls.isEmpty())
        urls.removeAll(QUrl(urls.first()));
    data.setSourceFileURLs(urls);
    if (!urls.isEmpty())
        return QStringLiteral("yes");
    // The last screen says what the imports did; a session that imported nothing ends.
    return data.importCounts() ? QStringLiteral("summary") : QStringLiteral("no");
}
