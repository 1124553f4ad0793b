/*
 * Brings in a bank statement file from a drop, an open panel or a browser download, and passes its
 * URL to the set-up session. All three routes end in importFiles, which does not look at the
 * file's type: that check belongs to the routes. A drop and a download reach it through a zero
 * timer, so that the control that reported the file can finish its own call before the process
 * moves on. m_browserWindowController is set while a browser sheet is up and prevents a second
 * one. The copies of downloads are shared with the session, so they can outlive the step.
 */
#include "OnlineBanking/Controllers/ORVAccountWebConnectFileSelectionStep.h"

#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVWebConnectStatementFiles.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVWebBrowserWindowController.h"
#include "SourceList/Public/ORVWebItem.h"

#include "Foundation/FileManager/ORVFFileTypes.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTimer>

namespace {

QString webConnectFileText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// Gives each extension as written and in capitals, for file systems that tell case apart: "ofx"
// and "qfx" become "*.ofx *.OFX *.qfx *.QFX". Mixed case such as "Ofx" is not covered, and an
// empty list gives an empty string.
QString webConnectFilePatterns(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    return patterns.join(QLatin1Char(' '));
}

} // namespace

ORVAccountWebConnectFileSelectionStep::ORVAccountWebConnectFileSelectionStep(const QVariantMap& params)
    : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    addAction(ORVOnlineBankingActions::showBrowser, [this](QObject*) { showBrowser(); });
    addAction(ORVOnlineBankingActions::chooseFile, [this](QObject*) { chooseFile(); });
}

ORVAccountWebConnectFileSelectionStep::~ORVAccountWebConnectFileSelectionStep()
{
    // The QPointer is null if the window has already gone. Deletion is left to the event loop
    // because the window may still be inside a call of its own.
    if (m_browserWindowController)
        m_browserWindowController->deleteLater();
}

void ORVAccountWebConnectFileSelectionStep::didLoadScreen()
{
    // Has to come before m_placedForm.view() is used below.
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    ORVAccountWebConnectFileView* view = m_placedForm.view();
    // The drop area puts its questions to the step, through the fileDropImageView methods below.
    view->fileWell()->delegate = this;
    view->setWebsiteURL(websiteURL());
}

QStringList ORVAccountWebConnectFileSelectionStep::importableUTIs()
{
    return {kORVFUTTypeQIF, kORVFUTTypeOFX, kORVFUTTypeCSV};
}

QStringList ORVAccountWebConnectFileSelectionStep::importableNameFilters()
{
    QStringList all;
    QStringList filters;
    const std::pair<const char*, QString> kinds[] = {
        {"QIF files (%1)", kORVFUTTypeQIF}, {"OFX files (%1)", kORVFUTTypeOFX}, {"CSV files (%1)", kORVFUTTypeCSV}};
    for (const auto& [name, type] : kinds) {
        const QStringList extensions = orvfFileExtensionsForTypeIdentifier(type);
        all << extensions;
        // The patterns are put in after translation, so a translated text must keep its %1.
        filters << webConnectFileText(name).arg(webConnectFilePatterns(extensions));
    }
    // Prepended although it is built last, since its patterns are gathered in the loop. As the
    // first filter it is the one the panel starts with.
    filters.prepend(webConnectFileText("Bank Files (%1)").arg(webConnectFilePatterns(all)));
    return filters;
}

// Empty without a session or an account configuration, so callers must cope with an empty URL.
QUrl ORVAccountWebConnectFileSelectionStep::websiteURL() const
{
    const auto session = this->session();
    if (!session)
        return QUrl();
    const ORVAccountConfigurationRef configuration = ORVAccountSetupSessionData(*session).accountConfiguration();
    return configuration ? configuration->siteURL() : QUrl();
}

// Takes the first URL and ignores the rest: of three dropped files one is imported. Callers check
// the type beforehand.
void ORVAccountWebConnectFileSelectionStep::importFiles(const QList<QUrl>& urls)
{
    const auto session = this->session();
    if (urls.isEmpty() || !session)
        return;
    // Stored before the transition, so that the URL is in place when the process moves on.
    ORVAccountSetupSessionData(*session).setWebConnectSourceFileURL(urls.first());
    if (ORVFProcess* process = session->process())
        process->advanceWithTransition(QStringLiteral("success"));
}

void ORVAccountWebConnectFileSelectionStep::chooseFile()
{
    ORVMAssistantWindowController* controller = windowController();
    QWidget* window = controller ? controller->window() : nullptr;
    auto* panel = new QFileDialog(window, webConnectFileText("Choose a File from Your Bank"));
    panel->setObjectName(QStringLiteral("webConnectOpenPanel"));
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setNameFilters(importableNameFilters());
    // Panel and step can both disappear while the sheet is up. The callback therefore holds
    // neither strongly and tests each before use.
    const QPointer<QFileDialog> sheet(panel);
    const std::weak_ptr<ORVMAssistantStep> keep = sharedStep();
    ORVOnlineBankingModule::environment().sheetPresenter().presentSheet(window, panel, [keep, sheet](int response) {
        QList<QUrl> urls;
        if (response == NSModalResponseOK && sheet)
            urls = sheet->selectedUrls();
        // Released whatever the response, but only after the selected URLs have been read.
        if (sheet)
            sheet->deleteLater();
        // The locked pointer keeps the step alive to the end of the callback. If the step has
        // gone, qobject_cast of null gives null and the test below catches it.
        const auto step = keep.lock();
        auto* self = qobject_cast<ORVAccountWebConnectFileSelectionStep*>(step.get());
        if (!self || urls.isEmpty())
            return;
        // The panel's filter is only a proposal: the file is looked at as a dropped one is.
        if (!ORVWebConnectStatementFiles::importableTypeOfFile(urls.first())) {
            QWidget* window = self->windowController() ? self->windowController()->window() : nullptr;
            ORVOnlineBankingModule::environment().sheetPresenter().presentAlert(
                window, ORVMAlert::make(ORVWebConnectStatementFiles::refusedFileMessage()), {});
            return;
        }
        self->importFiles(urls);
    });
}

void ORVAccountWebConnectFileSelectionStep::showBrowser()
{
    const std::optional<ORVDisplayableItem> item = ORVWebItem::makeDisplayableItemForURL(websiteURL());
    // Stops when the site gives no item to display, or when a browser sheet is already open.
    if (!item || m_browserWindowController)
        return;
    auto* windowController = new ORVWebBrowserWindowController;
    m_browserWindowController = windowController;
    QDialog* window = windowController->window();
    auto* browser = new ORVWebBrowserViewController(true);
    windowController->setBrowserViewController(browser);
    browser->loadURL(ORVWebItem::URL(*item));
    browser->setDelegate(this);
    window->setGeometry(QRect(QPoint(0, 0), browserSize));
    // The window that holds the page is preferred; the assistant's own window serves when there is
    // no main view.
    QWidget* parent = mainView() ? mainView()->window() : (this->windowController() ? this->windowController()->window() : nullptr);
    const QPointer<ORVWebBrowserWindowController> sheet(windowController);
    const QPointer<ORVAccountWebConnectFileSelectionStep> self(this);
    // The end callback clears the member only if it still refers to this window, so a browser
    // opened since is not forgotten. Clearing it is what allows showBrowser to open another.
    windowController->beginSheet(ORVOnlineBankingModule::environment().sheetPresenter(), parent, [self, sheet](int) {
        // However the sheet ends the browser goes; not at once, since the end may come from
        // within the browser's own call.
        if (self && self->m_browserWindowController == sheet)
            self->m_browserWindowController = nullptr;
        if (sheet)
            sheet->deleteLater();
    });
}

// Only asks the window to finish; the member is cleared and the window deleted in the end callback
// given in showBrowser.
void ORVAccountWebConnectFileSelectionStep::endBrowserSheet()
{
    if (m_browserWindowController)
        m_browserWindowController->doneWithWindow();
}

void ORVAccountWebConnectFileSelectionStep::websiteViewControllerDidDownloadFile(ORVWebBrowserViewController*, const QUrl& file)
{
    // Alerts are attached to the browser's window, which is in front while it is open.
    QWidget* sheet = m_browserWindowController ? m_browserWindowController->window() : nullptr;
    if (!ORVWebConnectStatementFiles::importableTypeOfFile(file)) {
        // Refused with the browser left open, so the user may download another file.
        ORVOnlineBankingModule::environment().sheetPresenter().presentAlert(
            sheet, ORVMAlert::make(ORVWebConnectStatementFiles::refusedFileMessage()), {});
        return;
    }
    // The browser removes its file once this returns: the import reads the step's own copy.
    orv::Error error;
    // Has to happen within this call, before the browser takes its file away. If it fails, the
    // error is shown and the sheet stays open.
    const std::optional<QUrl> copy = copies().copyFile(file, &error);
    if (!copy) {
        ORVOnlineBankingModule::environment().sheetPresenter().presentAlert(sheet, ORVMAlert::forError(error), {});
        return;
    }
    // Reached only once the copy exists, so a failed download never costs the user the open
    // browser.
    endBrowserSheet();
    const QPointer<ORVAccountWebConnectFileSelectionStep> self(this);
    // The import waits for the event loop, since it moves the process on and this code still runs
    // inside a call from the browser. The copy's URL is captured by value.
    QTimer::singleShot(0, this, [self, copy] {
        if (self)
            self->importFiles({*copy});
    });
}

std::optional<QStringList> ORVAccountWebConnectFileSelectionStep::contentTypesAcceptedByFileDropImageView(ORVMLayoutFileDropImageView*)
{
    return std::nullopt;
}

std::optional<bool> ORVAccountWebConnectFileSelectionStep::fileDropImageViewCanAcceptFiles(ORVMLayoutFileDropImageView*,
                                                                                           const QList<QUrl>& files)
{
    // Looks at the first file only, matching importFiles: an OFX file followed by a PDF is
    // accepted, the reverse order is refused.
    return !files.isEmpty() && ORVWebConnectStatementFiles::importableTypeOfFile(files.first()).has_value();
}

std::optional<bool> ORVAccountWebConnectFileSelectionStep::fileDropImageViewAcceptDraggedFiles(ORVMLayoutFileDropImageView*,
                                                                                               const QList<QUrl>& files)
{
    // The step goes on once the drop has finished: the page and its drop area go with it.
    const QPointer<ORVAccountWebConnectFileSelectionStep> self(this);
    // The URLs are captured by value, as the caller's list need not last until the timer fires.
    // The type is checked in fileDropImageViewCanAcceptFiles and not again here.
    QTimer::singleShot(0, this, [self, files] {
        if (self)
            self->importFiles(files);
    });
    return true;
}

QString ORVAccountWebConnectFileSelectionStep::copiesFolder() const
{
    return m_copies ? m_copies->folder() : QString();
}

// Makes the store on first use, with the parent folder set at that moment; a folder set later has
// no effect on it.
ORVWebConnectStatementCopies& ORVAccountWebConnectFileSelectionStep::copies()
{
    if (!m_copies) {
        m_copies = std::make_shared<ORVWebConnectStatementCopies>(m_copiesParentFolder);
        // The copies stay while the setup session may still import them.
        if (const auto session = this->session())
            session->addTerminationBlock([copies = m_copies](ORVMAssistantSessionEndCode, ORVMAssistantSession*) { copies->discard(); });
    }
    return *m_copies;
}
