#include "ImportExport/Controllers/ORVFileImportAssistantActions.h"

#include "ImportExport/ORVImportExportActions.h"
#include "ImportExport/Presenters/ORVDateInferenceFormatOperation.h"
#include "ImportExport/Presenters/ORVFileImportDateFormats.h"
#include "ImportExport/Presenters/ORVFileImportParseOutcomes.h"
#include "ImportExport/Presenters/ORVParseCSVOperation.h"
#include "ImportExport/Presenters/ORVQIFDateFormatInferenceOperation.h"
#include "ImportExport/Public/ORVFileImportSessionData.h"
#include "OnlineBanking/Public/ORVAccountConfiguration.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"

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
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/format/Locale.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace {

using Step = ORVMAssistantActionStep;
using ORVFileImportActionFinish = std::function<void(ORVMAssistantStep& step, ORVMAssistantSession& session,
                                                     const std::shared_ptr<orv::Operation>& operation)>;

QString ORVFileImportActionText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

void ORVFileImportActionAdvance(ORVMAssistantStep& step, const QString& transition)
{
    if (const auto session = step.session(); session && session->process())
        session->process()->advanceWithTransition(transition);
}

// Back to the screen before the action state (action states are passed over).
void ORVFileImportActionGoBack(ORVMAssistantStep& step)
{
    if (ORVMAssistantWindowController* controller = step.windowController())
        controller->attemptBack(&step);
    else if (const auto session = step.session(); session && session->process())
        session->process()->back();
}

void ORVFileImportActionProcessBack(ORVMAssistantStep& step)
{
    if (const auto session = step.session(); session && session->process())
        session->process()->back();
}

// The error on the assistant; `then` runs once it is dismissed.
void ORVFileImportActionShowError(ORVMAssistantStep& step, const orv::Error& error, std::function<void()> then)
{
    ORVMAssistantWindowController* controller = step.windowController();
    if (!controller) {
        then();
        return;
    }
    controller->displayError(error, [then = std::move(then)](int) { then(); });
}

// The current file's type identifier and contents; false when either cannot be read.
bool ORVFileImportActionReadCurrentFile(ORVMAssistantSession& session, QString* type, QByteArray* contents)
{
    const QUrl url = ORVFileImportSessionData(session).currentSourceFileURL();
    const std::optional<QString> identifier = orvfTypeIdentifierForURL(url);
    if (!identifier)
        return false;
    std::optional<QByteArray> data = orvfContentsOfFileURL(url);
    if (!data)
        return false;
    *type = *identifier;
    *contents = std::move(*data);
    return true;
}

bool ORVFileImportActionIsQIF(const QString& type)
{
    return type == kORVFUTTypeQIF || type == kORVFUTTypeQMTF;
}

// An operation that needs a parent context gets the session's when the queue gives none (a plain
// queue, as some callers hand in); an accounting queue gives its own input context.
void ORVFileImportActionPrepare(ORVMAssistantSession& session, const std::shared_ptr<orv::Operation>& operation)
{
    if (dynamic_cast<ORVCAccountingOperationQueue*>(session.operationQueue().get()))
        return;
    const auto context = orvSessionAccountingContext(session);
    if (!context)
        return;
    if (auto* calculation = dynamic_cast<ORVCAccountingCalculationOperation*>(operation.get()))
        calculation->setParentContext(context);
    else if (auto* accounting = dynamic_cast<ORVCAccountingOperation*>(operation.get()))
        accounting->setParentContext(context);
}

// Shows the step's progress item with the message (none: keeps the item's text) and runs the
// operation in the step's group. The completion removes the item first; a cancelled operation
// ends there, unless `always` is given, which runs first in both cases.
void ORVFileImportActionRun(Step& step, const std::shared_ptr<orv::Operation>& operation, const std::optional<QString>& message,
                            bool indeterminate, ORVFileImportActionFinish finish, std::function<void()> always = {})
{
    const auto session = step.session();
    if (!session)
        return;
    ORVFileImportActionPrepare(*session, operation);
    const ORVFProgressItemRef item = step.progressItem();
    if (message)
        item->setMessage(*message);
    if (indeterminate)
        item->setIndeterminate(true);
    step.displayProgressItem(item);
    step.startOperation(operation, [finish = std::move(finish), always = std::move(always)](
                                       ORVMAssistantStep* owner, const std::shared_ptr<orv::Operation>& finished, bool completed) {
        owner->progressItem()->removeFromIndicator();
        if (always)
            always();
        const auto session = owner->session();
        if (!completed || !session)
            return;
        finish(*owner, *session, finished);
    });
}

QString ORVFileImportActionDisplayName(const QUrl& url)
{
    const QFileInfo info(url.toLocalFile());
    return info.fileName().isEmpty() ? QString() : info.completeBaseName();
}

void ORVFileImportActionParseOFX(Step& step, const QByteArray& contents, const QString& message)
{
    auto operation = std::make_shared<ORVCAccountingOFXParsingOperation>(contents, nullptr);
    ORVFileImportActionRun(step, operation, message, false, [](ORVMAssistantStep& owner, ORVMAssistantSession& session, const auto& finished) {
        const auto& parse = static_cast<const ORVCAccountingOFXParsingOperation&>(*finished);
        orv::Error error;
        const ORVCOFXServiceResponseRef response = parse.parsedOFXServiceResponse(&error);
        const std::optional<ORVImportAccountSpecList> specs = parse.accountSpecs();
        error = ORVFileImportParseOutcomes::ofxParseError(response != nullptr, specs, error,
                                                          response ? ORVFileImportParseOutcomes::bankStatusMessage(*response) : QString());
        if (error.isNull()) {
            ORVFileImportSessionData(session).setFileImportAccountSpecs(*specs);
            ORVFileImportActionAdvance(owner, QStringLiteral("success"));
            return;
        }
        const auto keep = owner.shared_from_this();
        ORVFileImportActionShowError(owner, error, [keep] { ORVFileImportActionGoBack(static_cast<ORVMAssistantStep&>(*keep)); });
    });
}

void ORVFileImportActionParseQIF(Step& step, ORVMAssistantSession& session, const QByteArray& contents, const QString& name,
                                 const QString& message)
{
    ORVFileImportSessionData data(session);
    auto operation = std::make_shared<ORVCAccountingQIFParsingOperation>(
        contents, name, ORVFileImportParseOutcomes::defaultQIFCurrencyCode(orvSessionAccountingContext(session)));
    operation->setDateFormatInferenceType(data.chosenDateFormat().value_or(0));
    operation->setProgressItem(step.progressItem());
    ORVFileImportActionRun(step, operation, message, false, [](ORVMAssistantStep& owner, ORVMAssistantSession& session, const auto& finished) {
        const auto& parse = static_cast<const ORVCAccountingQIFParsingOperation&>(*finished);
        orv::Error error;
        if (const ORVCQIFDocumentRef document = parse.parsedQIFDocument(&error)) {
            ORVFileImportSessionData data(session);
            data.setQIFDocument(document);
            data.setFileImportAccountSpecs(parse.accountSpecs());
            ORVFileImportActionAdvance(owner, QStringLiteral("success"));
            return;
        }
        const auto keep = owner.shared_from_this();
        ORVFileImportActionShowError(owner, error, [keep] { ORVFileImportActionGoBack(static_cast<ORVMAssistantStep&>(*keep)); });
    });
}

void ORVFileImportActionParseCSV(Step& step, const QUrl& url, const QString& name, const QString& message)
{
    auto operation = std::make_shared<ORVParseCSVOperation>(url);
    ORVFileImportActionRun(step, operation, message, false,
                           [name](ORVMAssistantStep& owner, ORVMAssistantSession& session, const auto& finished) {
                               const auto& parse = static_cast<const ORVParseCSVOperation&>(*finished);
                               const auto keep = owner.shared_from_this();
                               const auto goBack = [keep] { ORVFileImportActionGoBack(static_cast<ORVMAssistantStep&>(*keep)); };
                               if (!parse.error().isNull()) {
                                   ORVFileImportActionShowError(owner, parse.error(), goBack);
                                   return;
                               }
                               ORVFileImportSessionData data(session);
                               ORVTabularDataDocumentRef document = data.tabularDataDocument();
                               if (!document)
                                   document = std::make_shared<ORVCTabularDataDocument>();
                               document->setDateFormatInferenceType(data.chosenDateFormat().value_or(0));
                               orv::Error error;
                               const std::optional<QList<QStringList>> rows = parse.parsedRows(&error);
                               if (!rows) {
                                   ORVFileImportActionShowError(owner, error, goBack);
                                   return;
                               }
                               document->setRows(*rows);
                               data.setTabularDataDocument(document);
                               data.setFileImportAccountSpecs(ORVImportAccountSpecList{ORVCAccountingImportAccountSpec::makeWithAccountClass(
                                   ORVCAccountClassChecking, name, QString(), ORVCAccountingImportObject::wrap(document))});
                               ORVFileImportActionAdvance(owner, QStringLiteral("success"));
                           });
}

// What one import operation leaves for the last screen.
struct ORVFileImportActionOutcome {
    ORVCAccountingImportCounts counts;
    ORVCAccountingImportUnreadableTransactions unreadable;
    ORVCAccountingImportBalanceDifferences balanceDifferences;
};

// The end of an import: its error, then one state back in the process; "success" otherwise. What
// it did (its counts, the transactions it left out, the balances that disagree) is kept for the
// last screen (a file none of whose transactions read fails with its error, which names the first).
void ORVFileImportActionFinishImport(ORVMAssistantStep& owner, ORVMAssistantSession& session, const orv::Error& error,
                                     const ORVFileImportActionOutcome& outcome)
{
    if (error.isNull()) {
        ORVFileImportSessionData data(session);
        data.addImportCounts(outcome.counts);
        data.addUnreadableTransactions(outcome.unreadable);
        data.addBalanceDifferences(outcome.balanceDifferences);
        ORVFileImportActionAdvance(owner, QStringLiteral("success"));
        return;
    }
    const auto keep = owner.shared_from_this();
    ORVFileImportActionShowError(owner, error, [keep] { ORVFileImportActionProcessBack(static_cast<ORVMAssistantStep&>(*keep)); });
}

} // namespace

namespace ORVFileImportAssistantActions {

ORVMAssistantActionStep::SharedStepActions actions()
{
    namespace Names = ORVImportExportActions;
    const auto entry = [](void (*action)(Step&)) { return [action](Step& step, const QVariant&) { action(step); }; };
    return {
        {Names::importableTypeForCurrentSourceFile, entry(importableTypeForCurrentSourceFile)},
        {Names::inferDateFormatForCurrentSourceFile, entry(inferDateFormatForCurrentSourceFile)},
        {Names::parseCurrentSourceFile, entry(parseCurrentSourceFile)},
        {Names::currentSourceFileContainsMultipleAccounts, entry(currentSourceFileContainsMultipleAccounts)},
        {Names::sessionShouldCreateNewAccounts, entry(sessionShouldCreateNewAccounts)},
        {Names::buildTransactionsForTabularDocument, entry(buildTransactionsForTabularDocument)},
        {Names::importTransactionsForOFXDocument, entry(importTransactionsForOFXDocument)},
        {Names::importTransactionsForQIFDocument, entry(importTransactionsForQIFDocument)},
        {Names::importTransactionsForTabularDocument, entry(importTransactionsForTabularDocument)},
        {Names::sessionShouldContinueImporting, entry(sessionShouldContinueImporting)},
    };
}

void importableTypeForCurrentSourceFile(Step& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVFileImportSessionData data(*session);
    data.clearValuesOfOneFile();
    QString type;
    QByteArray contents;
    if (ORVFileImportActionReadCurrentFile(*session, &type, &contents)) {
        if (type == kORVFUTTypeOFX) {
            ORVFileImportActionAdvance(step, QStringLiteral("ofx"));
            return;
        }
        if (ORVFileImportActionIsQIF(type)) {
            ORVFileImportActionAdvance(step, QStringLiteral("qif"));
            return;
        }
        if (type == kORVFUTTypeCSV) {
            ORVFileImportActionAdvance(step, QStringLiteral("tabular"));
            return;
        }
    }
    if (!data.sourceFileURLs().isEmpty())
        data.setSourceFileURLs(std::nullopt);
    ORVMAlert alert = ORVMAlert::make(ORVFileImportActionText("Unreadable File Format"), {ORVFileImportActionText("OK")});
    alert.informativeText = ORVFileImportActionText("Unfortunately, the file format could not be read.");
    const auto keep = step.shared_from_this();
    // The session ends on "failure": taken from the event loop, never inside the step's entry,
    // which an alert answered at once would otherwise do.
    ORVMSheetPresenter::shared().presentAlert(nullptr, alert, [keep](int) {
        QTimer::singleShot(0, [keep] { ORVFileImportActionAdvance(static_cast<ORVMAssistantStep&>(*keep), QStringLiteral("failure")); });
    });
}

void inferDateFormatForCurrentSourceFile(Step& step)
{
    const auto session = step.session();
    if (!session)
        return;
    QString type;
    QByteArray contents;
    if (!ORVFileImportActionReadCurrentFile(*session, &type, &contents)) {
        ORVFileImportActionAdvance(step, QStringLiteral("failure"));
        return;
    }
    if (type == kORVFUTTypeOFX) {
        ORVFileImportActionAdvance(step, QStringLiteral("success"));
        return;
    }
    const QString message = ORVFileImportActionText("Identifying Date Format...");
    if (ORVFileImportActionIsQIF(type)) {
        auto operation = std::make_shared<ORVQIFDateFormatInferenceOperation>(contents);
        ORVFileImportActionRun(step, operation, message, true, [](ORVMAssistantStep& owner, ORVMAssistantSession& session, const auto& finished) {
            ORVFileImportSessionData data(session);
            ORVFileImportActionAdvance(owner, orvStoreQIFDateInference(data, static_cast<const ORVQIFDateFormatInferenceOperation&>(*finished)));
        });
        return;
    }
    if (type == kORVFUTTypeCSV) {
        const ORVTabularDataDocumentRef document = ORVFileImportSessionData(*session).tabularDataDocument();
        auto operation = std::make_shared<ORVDateInferenceFormatOperation>(document ? document->dateStrings() : QStringList());
        ORVFileImportActionRun(step, operation, message, true, [](ORVMAssistantStep& owner, ORVMAssistantSession& session, const auto& finished) {
            ORVFileImportSessionData data(session);
            const auto& inference = static_cast<const ORVDateInferenceFormatOperation&>(*finished);
            ORVFileImportActionAdvance(owner, orvStoreCSVDateInference(data, inference.possibleDateFormats()));
        });
        return;
    }
    ORVFileImportActionAdvance(step, QStringLiteral("failure"));
}

void parseCurrentSourceFile(Step& step)
{
    const auto session = step.session();
    if (!session)
        return;
    QString type;
    QByteArray contents;
    if (!ORVFileImportActionReadCurrentFile(*session, &type, &contents)) {
        ORVFileImportActionGoBack(step);
        return;
    }
    const QUrl url = ORVFileImportSessionData(*session).currentSourceFileURL();
    const QString name = ORVFileImportActionDisplayName(url);
    const QString message = ORVFileImportActionText("Parsing file \"%1\"").arg(name);
    if (type == kORVFUTTypeOFX)
        ORVFileImportActionParseOFX(step, contents, message);
    else if (ORVFileImportActionIsQIF(type))
        ORVFileImportActionParseQIF(step, *session, contents, name, message);
    else if (type == kORVFUTTypeCSV)
        ORVFileImportActionParseCSV(step, url, name, message);
    else
        ORVFileImportActionGoBack(step);
}

void currentSourceFileContainsMultipleAccounts(Step& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const auto specs = ORVFileImportSessionData(*session).fileImportAccountSpecs();
    ORVFileImportActionAdvance(step, specs && specs->size() >= 2 ? QStringLiteral("yes") : QStringLiteral("no"));
}

void sessionShouldCreateNewAccounts(Step& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVFileImportActionAdvance(step, ORVFileImportSessionData(*session).createsNewAccounts() ? QStringLiteral("yes") : QStringLiteral("no"));
}

void buildTransactionsForTabularDocument(Step& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVFileImportSessionData data(*session);
    const ORVTabularDataDocumentRef document = data.tabularDataDocument();
    if (!document) {
        ORVFileImportActionGoBack(step);
        return;
    }
    auto operation = std::make_shared<ORVCBuildTabularDataTransactionsOperation>(document->rows(), document->columnCodes(),
                                                                                 data.chosenDateFormat().value_or(0), document->uniqueIDGenerator());
    ORVFileImportActionRun(step, operation, ORVFileImportActionText("Preparing Transactions..."), true,
                           [document](ORVMAssistantStep& owner, ORVMAssistantSession&, const auto& finished) {
                               const auto& build = static_cast<const ORVCBuildTabularDataTransactionsOperation&>(*finished);
                               orv::Error error;
                               const auto transactions = build.tabularDataTransactions(&error);
                               document->setTabularDataTransactions(transactions.value_or(QList<ORVCTabularDataTransaction>()));
                               if (!transactions) {
                                   const auto keep = owner.shared_from_this();
                                   ORVFileImportActionShowError(owner, error,
                                                                [keep] { ORVFileImportActionGoBack(static_cast<ORVMAssistantStep&>(*keep)); });
                                   return;
                               }
                               ORVFileImportActionAdvance(owner, QStringLiteral("success"));
                           });
}

void importTransactionsForTabularDocument(Step& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVFileImportSessionData data(*session);
    auto operation = std::make_shared<ORVCAccountingTabularDataTransactionImportOperation>(
        data.selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList()), nullptr);
    operation->setAutoMatchTransfers(data.autoMatchTransfers());
    operation->setApplyTemplateImportRules(data.applyTemplateImportRules());
    // A CSV file names no bank categories of its own to prefer or ignore: its categories are taken.
    operation->setUseImportedBankCategories(true);
    operation->setProgressItem(step.progressItem());
    ORVFileImportActionRun(step, operation, ORVFileImportActionText("Importing Transactions..."), false,
                           [](ORVMAssistantStep& owner, ORVMAssistantSession& session, const auto& finished) {
                               const auto& import = static_cast<const ORVCAccountingTabularDataTransactionImportOperation&>(*finished);
                               ORVFileImportActionFinishImport(owner, session, import.operationError(),
                                                               {import.importCounts(), import.unreadableTransactions(), {}});
                           });
}

void importTransactionsForQIFDocument(Step& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVFileImportSessionData data(*session);
    auto operation = std::make_shared<ORVCAccountingQIFImportOperation>(
        data.QIFDocument(), data.selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList()), QString(), nullptr);
    operation->setCreateUnusedCategories(true);
    operation->setCreateUnusedTags(true);
    operation->setProgressItem(step.progressItem());
    operation->setAutoMatchTransfers(data.autoMatchTransfers());
    operation->setApplyTemplateImportRules(data.applyTemplateImportRules());
    operation->setUseImportedBankCategories(data.useImportedBankCategories());
    // The document's windows are told once, after the whole import, not per transaction.
    const QPointer<ORVDocument> document = orvSessionDocument(*session);
    if (document)
        document->setPostsChangeNotifications(false);
    ORVFileImportActionRun(
        step, operation, ORVFileImportActionText("Importing Transactions..."), false,
        [](ORVMAssistantStep& owner, ORVMAssistantSession& session, const auto& finished) {
            const auto& import = static_cast<const ORVCAccountingQIFImportOperation&>(*finished);
            orv::Error error = import.operationError();
            if (error.isNull() && !import.operationResult().isValid())
                error = ORVFileImportParseOutcomes::fileReadError(ORVFileImportActionText("The transactions could not be imported."));
            ORVFileImportActionFinishImport(owner, session, error, {import.importCounts(), import.unreadableTransactions(), {}});
        },
        [document] {
            if (document)
                document->setPostsChangeNotifications(true);
        });
}

void importTransactionsForOFXDocument(Step& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVFileImportSessionData data(*session);
    const ORVAccountConfigurationRef configuration = orvSessionAccountConfiguration(*session);
    auto operation = ORVSOFXImportOperation::makeWithAccountSpecs(
        data.selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList()),
        configuration ? configuration->organizationName() : QString(), configuration ? configuration->siteURL() : QUrl());
    operation->setProgress(step.progressItem());
    operation->setAutoMatchTransfers(data.autoMatchTransfers());
    operation->setApplyTemplateImportRules(data.applyTemplateImportRules());
    operation->setUseImportedBankCategories(data.useImportedBankCategories());
    operation->setUpdateMatchedTransactions(false);
    // The operation says "Updating Accounts..." through a child of the step's item while it runs.
    ORVFileImportActionRun(step, operation, std::nullopt, false,
                           [](ORVMAssistantStep& owner, ORVMAssistantSession& session, const auto& finished) {
                               const auto& import = static_cast<const ORVSOFXImportOperation&>(*finished);
                               orv::Error error;
                               (void)import.resultingAccountIDs(&error);
                               ORVFileImportActionFinishImport(
                                   owner, session, error,
                                   {import.importCounts(), import.unreadableTransactions(), import.balanceDifferences()});
                           });
}

void sessionShouldContinueImporting(Step& step)
{
    const auto session = step.session();
    if (!session)
        return;
    ORVFileImportSessionData data(*session);
    QList<QUrl> urls = data.sourceFileURLs();
    if (!urls.isEmpty())
        urls.removeAll(QUrl(urls.first()));
    data.setSourceFileURLs(urls);
    if (!urls.isEmpty())
        ORVFileImportActionAdvance(step, QStringLiteral("yes"));
    else
        // The last screen says what the imports did; a session that imported nothing ends.
        ORVFileImportActionAdvance(step, data.importCounts() ? QStringLiteral("summary") : QStringLiteral("no"));
}

} // namespace ORVFileImportAssistantActions
