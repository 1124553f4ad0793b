/*
 * Takes an export from the chosen format to files on disk as assistant steps that report an
 * outcome such as "qif" or "success". The steps share the session's export configuration: the
 * destination prompt writes the chosen place and the obscuring choice into it, and the export
 * steps read them back, so the prompt has to be confirmed before an export runs. An export builds
 * a request from that configuration, starts an operation on the step and returns; the completion
 * callback collects the documents, writes them and only then advances. A failure is shown on the
 * assistant window and leaves the step where it is.
 */
#include "ImportExport/Controllers/ORVExportAssistantActions.h"

#include "ImportExport/ORVImportExportActions.h"
#include "ImportExport/Presenters/ORVExportAssistantPresenter.h"
#include "ImportExport/Presenters/ORVExportRuns.h"
#include "ImportExport/Views/ORVExportSavePanel.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantStepAdvance.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace {

QString ORVExportAssistantActionsText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// Puts the path and the reason into the localized description, so the alert can name the file that
// failed. The error code stays the general write error whatever the cause.
orv::Error ORVExportAssistantActionsWriteError(const QString& path, const QString& reason)
{
    orv::Error error(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError);
    error.setUserInfoValue(orv::NSLocalizedDescriptionKey,
                           ORVExportAssistantActionsText("The file \"%1\" could not be saved: %2").arg(path, reason));
    return error;
}

bool ORVExportAssistantActionsWriteFile(const QString& path, const QByteArray& data, orv::Error* error)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place on commit, so the order matters: a
    // failed open or a short write skips the commit, and an existing file at the path keeps its
    // old content.
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    return orv::setError(error, ORVExportAssistantActionsWriteError(path, file.errorString()));
}

// What differs between the QIF and TXF runs. The messages are kept as untranslated text and looked
// up when shown; the pointers are read again after the operation ends, so they must point to
// string literals or other text that lives as long.
struct ORVExportAssistantActionsRun {
    const char* exportingMessage;
    const char* creatingOneMessage;
    const char* creatingSeveralMessage;
    QString extension;
};

// The alert after an export of accounts in several currencies: a QIF file holds one currency, so
// each has its own file, in the folder the user named.
ORVMAlert ORVExportAssistantActionsSeveralFilesAlert(const QStringList& paths)
{
    // The list must not be empty, because the folder is taken from its first path. One folder can
    // stand for all since several documents are written into the same one.
    QStringList names;
    for (const QString& path : paths)
        names << QStringLiteral("\u201C%1\u201D").arg(QFileInfo(path).fileName());
    ORVMAlert alert = ORVMAlert::make(ORVExportAssistantActionsText("One File per Currency"));
    alert.style = ORVMAlert::Style::Informational;
    // The three values go in with one arg call, so a percent sign followed by a digit in a folder
    // or file name is not taken for a placeholder.
    alert.informativeText = ORVExportAssistantActionsText("The accounts are kept in %1 currencies, and a file holds one currency, so the "
                                                          "export wrote a file for each into the folder \u201C%2\u201D: %3.")
                                .arg(QLocale().toString(paths.size()), QDir::toNativeSeparators(QFileInfo(paths.first()).absolutePath()),
                                     QLocale().createSeparatedList(names));
    return alert;
}

// Runs the export operation in the step's group; its documents are written when it finished
// without an error. Any error is shown on the assistant and the step stays.
void ORVExportAssistantActionsRunExport(ORVMAssistantActionStep& step, ORVExportRunKind kind, const ORVExportRunRequest& request,
                                        const ORVExportAssistantActionsRun& run)
{
    const auto session = step.session();
    if (!session)
        return;
    const std::shared_ptr<orv::Operation> operation = orvMakeExportRun(kind, request, orvSessionAccountingContext(*session));
    const ORVFProgressItemRef item = step.progressItem();
    item->setMessage(ORVExportAssistantActionsText(run.exportingMessage));
    step.displayProgressItem(item);
    // The callback runs after this function has returned, so it copies the run; a reference would
    // point at the caller's temporary. It asks the owner for the session again and does nothing
    // but clear the progress when there is none.
    step.startOperation(
        operation, [run](ORVMAssistantStep* owner, const std::shared_ptr<orv::Operation>& finishedOperation, bool finished) {
            const ORVFProgressItemRef progress = owner->progressItem();
            const auto session = owner->session();
            // Three results are possible: a failure to show, files written, or neither. The last
            // happens when the operation did not finish or the session is gone, and then the step
            // stays without an alert.
            std::optional<orv::Error> failure;
            bool written = false;
            QStringList paths;
            if (finished && session) {
                orv::Error error;
                const std::optional<QList<QByteArray>> documents = orvExportRunDocuments(finishedOperation, &error);
                if (!documents) {
                    failure = error;
                } else {
                    progress->setMessage(
                        ORVExportAssistantActionsText(documents->size() < 2 ? run.creatingOneMessage : run.creatingSeveralMessage));
                    orv::Error writeError;
                    written = ORVExportAssistantActions::writeData(*orvSessionExportConfiguration(*session), *documents, run.extension,
                                                                   &writeError, &paths);
                    if (!written)
                        failure = writeError;
                }
            }
            // Comes before the branches below so that the progress item is also removed when the
            // export fails or is left unfinished.
            progress->removeFromIndicator();
            if (failure) {
                if (ORVMAssistantWindowController* controller = owner->windowController())
                    controller->displayError(*failure, {});
                return;
            }
            if (!written)
                return;
            // One file needs no explanation, so the step advances at once. An empty document list
            // ends here too, since writing nothing counts as written.
            if (paths.size() < 2) {
                orvAdvanceAssistantStep(*owner, QStringLiteral("success"));
                return;
            }
            // Several files where one was asked for: the user is told what went where.
            const auto keep = owner->shared_from_this();
            // Advancing waits until the alert is closed. The callback shares ownership of the
            // step, which keeps it alive until then.
            ORVMSheetPresenter::shared().presentAlert(
                owner->windowController() ? owner->windowController()->window() : nullptr,
                ORVExportAssistantActionsSeveralFilesAlert(paths),
                [keep](int) { orvAdvanceAssistantStep(static_cast<ORVMAssistantStep&>(*keep), QStringLiteral("success")); });
        });
}

// An ID found in both lists is passed on as a category only: accounts A, B, C with category B give
// A, C. The order of the remaining accounts is kept.
QStringList ORVExportAssistantActionsAccountIDs(const ORVExportConfiguration& configuration, const QStringList& categoryIDs)
{
    QStringList accounts = configuration.accountIDs;
    for (const QString& category : categoryIDs)
        accounts.removeAll(category);
    return accounts;
}

// The session's configuration exported in that kind: its accounts over its range with every
// category; a QIF export obscures account names and numbers when the configuration asks for it.
void ORVExportAssistantActionsExportConfiguration(ORVMAssistantActionStep& step, ORVExportRunKind kind,
                                                  const ORVExportAssistantActionsRun& run)
{
    const auto session = step.session();
    if (!session)
        return;
    const ORVExportConfigurationRef configuration = orvSessionExportConfiguration(*session);
    const QStringList categoryIDs = ORVExportAssistantPresenter(orvSessionAccountingContext(*session)).allCategoryIDs();
    // The obscuring flag is tied to the kind, so a TXF run gets false even if the configuration
    // holds true.
    const ORVExportRunRequest request{ORVExportAssistantActionsAccountIDs(*configuration, categoryIDs),
                                      categoryIDs,
                                      configuration->startDate,
                                      configuration->endDate,
                                      kind == ORVExportRunKind::QIF && configuration->obfuscates,
                                      step.progressItem()};
    ORVExportAssistantActionsRunExport(step, kind, request, run);
}

} // namespace

namespace ORVExportAssistantActions {

// Each entry drops the action's argument, because these actions take what they need from the step
// and its session.
ORVMAssistantActionStep::SharedStepActions actions()
{
    namespace Names = ORVImportExportActions;
    return {
        {Names::startExportSessionForConfiguration,
         [](ORVMAssistantActionStep& step, const QVariant&) { startExportSessionForConfiguration(step); }},
        {Names::promptForExportDestination, [](ORVMAssistantActionStep& step, const QVariant&) { promptForExportDestination(step); }},
        {Names::exportQIFConfiguration, [](ORVMAssistantActionStep& step, const QVariant&) { exportQIFConfiguration(step); }},
        {Names::exportTXFConfiguration, [](ORVMAssistantActionStep& step, const QVariant&) { exportTXFConfiguration(step); }},
    };
}

void startExportSessionForConfiguration(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    switch (orvSessionExportConfiguration(*session)->exportFormat) {
    case ORVExportFormatTXF:
        orvAdvanceAssistantStep(step, QStringLiteral("txf"));
        break;
    case ORVExportFormatQIF:
        orvAdvanceAssistantStep(step, QStringLiteral("qif"));
        break;
    // Any value other than TXF and QIF takes this way, not just an unset format.
    default:
        orvAdvanceAssistantStep(step, QStringLiteral("continue"));
        break;
    }
}

ORVExportSavePanel* savePanelForSingleFile(const ORVExportConfiguration& configuration, QWidget* parent)
{
    auto* panel = new ORVExportSavePanel(parent);
    panel->setLabelText(QFileDialog::FileName, ORVExportAssistantActionsText("Export As:"));
    panel->setLabelText(QFileDialog::Accept, ORVExportAssistantActionsText("Export"));
    const bool qif = configuration.exportFormat == ORVExportFormatQIF;
    // Every format but QIF is treated as TXF here, and only QIF gets the check box below.
    const QString extension = qif ? QStringLiteral("qif") : QStringLiteral("txf");
    if (qif) {
        auto* box = new QCheckBox(ORVExportAssistantActionsText("Protect sensitive information"));
        box->setObjectName(QStringLiteral("obscureSensitiveInformation"));
        box->setMinimumSize(QSize(200, 24));
        panel->setAccessoryView(box);
        panel->setAllowedExtension(extension, ORVExportAssistantActionsText("QIF file"));
    } else {
        panel->setAllowedExtension(extension, ORVExportAssistantActionsText("TXF file"));
    }
    // A base name "Books" is proposed as "Books.qif" for a QIF export; with an empty name the
    // panel opens without a proposal.
    if (!configuration.exportFileName.isEmpty())
        panel->selectFile(configuration.exportFileName + QLatin1Char('.') + extension);
    return panel;
}

QCheckBox* obscuringCheckBox(ORVExportSavePanel& panel)
{
    // The cast gives null both for a panel without an accessory and for an accessory that is not a
    // check box.
    return qobject_cast<QCheckBox*>(panel.accessoryView());
}

void promptForExportDestination(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    ORVMAssistantWindowController* controller = step.windowController();
    if (!session || !controller)
        return;
    const ORVExportConfigurationRef configuration = orvSessionExportConfiguration(*session);
    const int currencies = ORVExportAssistantPresenter(orvSessionAccountingContext(*session)).numberOfCurrencies(configuration->accountIDs);
    ORVExportSavePanel* panel = savePanelForSingleFile(*configuration, controller->window());
    if (currencies > 1) {
        // Several files go into a folder of the name given: no extension, any name.
        panel->setNameFilter(QString());
        // Must follow the single-file setup, whose extension and proposed name it replaces:
        // "Books.qif" becomes "Books", which then names the folder.
        panel->setDefaultSuffix(QString());
        panel->setLabelText(QFileDialog::FileName, ORVExportAssistantActionsText("Export To:"));
        panel->selectFile(configuration->exportFileName);
    }
    const auto keep = std::static_pointer_cast<ORVMAssistantStep>(step.shared_from_this());
    // The panel may be destroyed before the answer comes, for instance with its parent window. The
    // guarded pointer then reads null, no file counts as chosen, and the answer is handled as a
    // cancel.
    const QPointer<ORVExportSavePanel> sheet(panel);
    ORVMSheetPresenter::shared().presentSheet(controller->window(), panel, [keep, sheet, configuration](int response) {
        const QStringList chosen = sheet ? sheet->selectedFiles() : QStringList();
        const bool confirmed = response == NSModalResponseOK && !chosen.isEmpty();
        // The configuration changes only on confirmation, so a cancel keeps the earlier
        // destination and obscuring choice. Without a check box, as for TXF, the choice is set to
        // false.
        if (confirmed) {
            const QCheckBox* box = sheet ? obscuringCheckBox(*sheet) : nullptr;
            configuration->obfuscates = box && box->isChecked();
            configuration->destinationURL = QUrl::fromLocalFile(chosen.first());
        }
        // The file list and the check box have been read by now. Deferred deletion keeps the panel
        // valid until control is back in the event loop.
        if (sheet)
            sheet->deleteLater();
        if (confirmed)
            orvAdvanceAssistantStep(*keep, QStringLiteral("success"));
        else if (ORVMAssistantWindowController* owner = keep->windowController())
            owner->attemptBack(keep.get());
    });
}

void exportQIFConfiguration(ORVMAssistantActionStep& step)
{
    ORVExportAssistantActionsExportConfiguration(
        step, ORVExportRunKind::QIF, {"Exporting QIF...", "Creating QIF file...", "Creating QIF files...", QStringLiteral("qif")});
}

void exportTXFConfiguration(ORVMAssistantActionStep& step)
{
    ORVExportAssistantActionsExportConfiguration(
        step, ORVExportRunKind::TXF, {"Exporting TXF...", "Creating TXF file...", "Creating TXF files...", QStringLiteral("txf")});
}

bool writeData(const ORVExportConfiguration& configuration, const QList<QByteArray>& data, const QString& extension, orv::Error* error,
               QStringList* written)
{
    const QString destination = configuration.destinationURL.toLocalFile();
    // The result of mkdir is ignored because it also reports false for a folder that already
    // exists; the directory test after it decides. Only the last level is made, so the parent
    // folder must exist.
    if (data.size() >= 2) {
        (void)QDir().mkdir(destination);
        // A plain file already there: each document needs a file of its own, so nothing is written.
        if (!QFileInfo(destination).isDir())
            return orv::setError(error,
                                 ORVExportAssistantActionsWriteError(
                                     destination, ORVExportAssistantActionsText("A folder could not be made at this place.")));
    }
    // Tested after the folder may have been made, so it is true whenever several documents get
    // this far. For a single document it is false when the user named a file, which is then
    // replaced under exactly that name.
    const bool intoFolder = QFileInfo(destination).isDir();
    const QString base = intoFolder ? QDir(destination).filePath(configuration.exportFileName + QLatin1Char('.') + extension) : destination;
    const QFileInfo baseInfo(base);
    // The counter runs on across documents. Three documents with base "Books.qif" in an empty
    // folder become "Books.qif", "Books 1.qif" and "Books 2.qif". This relies on each document
    // being on disk before the next name is tested.
    qint64 counter = 1;
    for (const QByteArray& document : data) {
        QString path = base;
        while (intoFolder && QFileInfo::exists(path)) {
            path = baseInfo.dir().filePath(QStringLiteral("%1 %2.%3").arg(baseInfo.completeBaseName()).arg(counter).arg(extension));
            ++counter;
        }
        // Files written before a failure stay on disk, and their paths stay in the list.
        if (!ORVExportAssistantActionsWriteFile(path, document, error))
            return false;
        if (written)
            written->append(path);
    }
    return true;
}

} // namespace ORVExportAssistantActions
