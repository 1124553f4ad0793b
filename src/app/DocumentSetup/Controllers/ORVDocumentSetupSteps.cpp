#include "DocumentSetup/Controllers/ORVDocumentSetupSteps.h"

#include "DocumentSetup/ORVDocumentSetupActions.h"
#include "DocumentSetup/ORVDocumentSetupModule.h"
#include "DocumentSetup/Presenters/ORVDocumentSetupSessionPresenter.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVAssistantActionButtonView.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentPanels.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QStandardPaths>

namespace {

QString documentSetupStepsText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

struct DocumentSetupChoice {
    QString action;
    QString image;
    const char* title;
    const char* information;
};

void documentSetupStepsFillButton(ORVAssistantActionButtonView* button, ORVMAssistantStep* step, const DocumentSetupChoice& choice)
{
    if (!button)
        return;
    button->setTarget(step);
    button->setAction(choice.action);
    button->setImage(ORVMAssets::imageNamed(choice.image));
    button->setTitle(documentSetupStepsText(choice.title));
    button->setInformation(documentSetupStepsText(choice.information));
    button->update();
}

} // namespace

// ---- Shared ----

void ORVDocumentSetupStep::takeTransition(const QString& transition)
{
    if (const auto owner = session(); owner && owner->process())
        owner->process()->advanceWithTransition(transition);
}

void ORVDocumentSetupStep::passAtOnce(const QString& transition)
{
    m_passedAtOnce = true;
    takeTransition(transition);
}

void ORVDocumentSetupStep::showAsUsual(const QVariant& data)
{
    m_passedAtOnce = false;
    ORVMAssistantStep::advanceIntoStepWithData(data);
}

void ORVDocumentSetupStep::backIntoStepWithData(const QVariant& data)
{
    // A step that passed without its screen is passed on the way back as well.
    if (m_passedAtOnce) {
        if (ORVMAssistantWindowController* controller = windowController())
            controller->attemptBack(this);
        return;
    }
    ORVMAssistantStep::backIntoStepWithData(data);
}

// ---- Initial source ----

ORVDocumentInitialSourceStep::ORVDocumentInitialSourceStep(const QVariantMap& params) : ORVDocumentSetupStep(params)
{
    addAction(ORVDocumentSetupActions::createNewDocument, [this](QObject*) { createNewDocument(); });
    addAction(ORVDocumentSetupActions::createNewDocumentFromCloudSync, [this](QObject*) { createNewDocumentFromCloudSync(); });
    addAction(ORVDocumentSetupActions::createNewDocumentFromImport, [this](QObject*) { createNewDocumentFromImport(); });
}

void ORVDocumentInitialSourceStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVDocumentSetupChoiceView(
        documentSetupStepsText("How do you want to start your new document?"),
        {QStringLiteral("createNewDocumentButton"), QStringLiteral("previousVersionButton"), QStringLiteral("otherSoftwareButton")});
    setMainView(m_view);
}

void ORVDocumentInitialSourceStep::didLoadScreen()
{
    ORVDocumentSetupStep::didLoadScreen();
    if (!m_view)
        return;
    documentSetupStepsFillButton(m_view->button(0), this,
                                 {ORVDocumentSetupActions::createNewDocument, QStringLiteral("assistant-new-document"), "Start Fresh",
                                  "Create a new Tallora 7 document"});
    documentSetupStepsFillButton(m_view->button(1), this,
                                 {ORVDocumentSetupActions::createNewDocumentFromCloudSync, QStringLiteral("assistant-cloudsync-document"),
                                  "Open Cloud Sync Document", "Create a new document from the Tallora Cloud Sync Server"});
    documentSetupStepsFillButton(m_view->button(2), this,
                                 {ORVDocumentSetupActions::createNewDocumentFromImport, QStringLiteral("assistant-upgrade-document"),
                                  "Import", "Upgrade from a previous version of Tallora or create a new document from imported data"});
    // Until the cloud-sync set-up is there, a cloud-sync document cannot be made.
    m_view->button(1)->setVisible(ORVMAssistantActionStep::hasSharedStepAction(ORVDocumentSetupActions::runSyncSetupSession));
}

void ORVDocumentInitialSourceStep::createNewDocument()
{
    withSession(ORVDocumentSetupSessionPresenter::chooseStartFresh);
    takeTransition(ORVDocumentSetupTransitions::continueOn);
}

void ORVDocumentInitialSourceStep::createNewDocumentFromCloudSync()
{
    withSession(ORVDocumentSetupSessionPresenter::chooseCloudSync);
    takeTransition(ORVDocumentSetupTransitions::cloudSync);
}

void ORVDocumentInitialSourceStep::createNewDocumentFromImport()
{
    // The origin is the next screen's choice.
    takeTransition(ORVDocumentSetupTransitions::import);
}

// ---- Open-existing options ----

ORVDocumentOpenExistingOptionsStep::ORVDocumentOpenExistingOptionsStep(const QVariantMap& params) : ORVDocumentSetupStep(params)
{
    addAction(ORVDocumentSetupActions::openExistingDocument, [this](QObject*) { openExistingDocument(); });
    addAction(ORVDocumentSetupActions::importFromOtherSoftware, [this](QObject*) { importFromOtherSoftware(); });
}

void ORVDocumentOpenExistingOptionsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVDocumentSetupChoiceView(documentSetupStepsText("Where is the data you want to start with?"),
                                            {QStringLiteral("upgradeDocumentButton"), QStringLiteral("importButton")});
    setMainView(m_view);
}

void ORVDocumentOpenExistingOptionsStep::didLoadScreen()
{
    ORVDocumentSetupStep::didLoadScreen();
    if (!m_view)
        return;
    documentSetupStepsFillButton(m_view->button(0), this,
                                 {ORVDocumentSetupActions::openExistingDocument, QStringLiteral("assistant-upgrade-document"),
                                  "Upgrade Older Tallora Document", "Upgrade a document from a previous version of Tallora"});
    documentSetupStepsFillButton(m_view->button(1), this,
                                 {ORVDocumentSetupActions::importFromOtherSoftware, QStringLiteral("assistant-import-document"),
                                  "Import from Other Software", "Create a new document from imported data"});
    // An upgrade needs a migrator that reads some older type.
    m_view->button(0)->setEnabled(!ORVDocumentSetupSessionPresenter::migratableTypes().isEmpty());
}

void ORVDocumentOpenExistingOptionsStep::openExistingDocument()
{
    if (ORVDocumentSetupSessionPresenter::migratableTypes().isEmpty())
        return;
    withSession(ORVDocumentSetupSessionPresenter::chooseUpgrade);
    takeTransition(ORVDocumentSetupTransitions::upgradePrevious);
}

void ORVDocumentOpenExistingOptionsStep::importFromOtherSoftware()
{
    withSession(ORVDocumentSetupSessionPresenter::chooseImportFiles);
    takeTransition(ORVDocumentSetupTransitions::import);
}

// ---- Suggest migrate ----

ORVDocumentSuggestMigrateFromPreviousVersionStep::ORVDocumentSuggestMigrateFromPreviousVersionStep(const QVariantMap& params)
    : ORVDocumentSetupStep(params)
{
    addAction(ORVDocumentSetupActions::openExistingDocument, [this](QObject*) { openExistingDocument(); });
}

void ORVDocumentSuggestMigrateFromPreviousVersionStep::openExistingDocument()
{
    withSession(ORVDocumentSetupSessionPresenter::chooseUpgrade);
    takeTransition(ORVDocumentSetupTransitions::upgradePrevious);
}

// ---- Import software ----

void ORVDocumentChooseImportSoftwareStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVDocumentImportSoftwareView({
        {bankFile, documentSetupStepsText("A file from my bank or card company")},
        {otherProgramFiles, documentSetupStepsText("Files exported from another program")},
        {severalStatementFiles, documentSetupStepsText("Several statement files")},
    });
    connect(m_view, &ORVDocumentImportSoftwareView::choiceChanged, this, &ORVDocumentChooseImportSoftwareStep::setSourceFileOption);
    setMainView(m_view);
}

void ORVDocumentChooseImportSoftwareStep::didLoadScreen()
{
    ORVDocumentSetupStep::didLoadScreen();
    if (sourceFileOption() == 0)
        setSourceFileOption(bankFile);
    if (m_view)
        m_view->setChosen(sourceFileOption());
}

void ORVDocumentChooseImportSoftwareStep::advanceIntoStepWithData(const QVariant& data)
{
    if (const auto owner = session(); owner && !ORVDocumentSetupSessionPresenter::sourceURLs(*owner).isEmpty()) {
        passAtOnce(ORVDocumentSetupTransitions::continueOn);
        return;
    }
    showAsUsual(data);
}

quint64 ORVDocumentChooseImportSoftwareStep::sourceFileOption() const
{
    const auto owner = session();
    return owner ? ORVDocumentSetupSessionPresenter::importSource(*owner) : 0;
}

void ORVDocumentChooseImportSoftwareStep::setSourceFileOption(quint64 option)
{
    if (const auto owner = session())
        ORVDocumentSetupSessionPresenter::setImportSource(*owner, option);
}

// ---- Choose file ----

ORVDocumentChooseFileStep::ORVDocumentChooseFileStep(const QVariantMap& params) : ORVDocumentSetupStep(params)
{
    addAction(ORVDocumentSetupActions::chooseFile, [this](QObject*) { chooseFile(); });
}

bool ORVDocumentChooseFileStep::isUpgradingFromPriorVersion() const
{
    const auto owner = session();
    return owner && ORVDocumentSetupSessionPresenter::isUpgrading(*owner);
}

bool ORVDocumentChooseFileStep::allowsMultipleSelection() const
{
    if (isUpgradingFromPriorVersion())
        return false;
    const auto owner = session();
    const quint64 source = owner ? ORVDocumentSetupSessionPresenter::importSource(*owner) : 0;
    return source == 0 || source == ORVDocumentChooseImportSoftwareStep::otherProgramFiles
        || source == ORVDocumentChooseImportSoftwareStep::severalStatementFiles;
}

QStringList ORVDocumentChooseFileStep::importableUTIs() const
{
    const auto owner = session();
    return owner ? ORVDocumentSetupSessionPresenter::importableTypes(*owner) : QStringList();
}

QString ORVDocumentChooseFileStep::panelMessage() const
{
    if (isUpgradingFromPriorVersion())
        return documentSetupStepsText("Please choose the file you want to upgrade.");
    return allowsMultipleSelection() ? documentSetupStepsText("Please choose the files you want to import.")
                                     : documentSetupStepsText("Please choose the file you want to import.");
}

void ORVDocumentChooseFileStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVDocumentSetupMessageView(panelMessage(), QString());
    connect(m_view, &ORVDocumentSetupMessageView::buttonClicked, this, &ORVDocumentChooseFileStep::chooseFile);
    setMainView(m_view);
}

void ORVDocumentChooseFileStep::advanceIntoStepWithData(const QVariant& data)
{
    // A file the program was asked to open is the choice already.
    if (const auto owner = session(); owner && !ORVDocumentSetupSessionPresenter::sourceURLs(*owner).isEmpty()) {
        passAtOnce(ORVDocumentSetupTransitions::continueOn);
        return;
    }
    showAsUsual(data);
}

namespace {

QString documentSetupDocumentsFolder()
{
    const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QString() : documents.last();
}

} // namespace

void ORVDocumentChooseFileStep::chooseFile()
{
    if (isUpgradingFromPriorVersion()) {
        chooseOlderDocument();
        return;
    }
    ORVMAssistantWindowController* controller = windowController();
    QWidget* window = controller ? controller->window() : nullptr;
    auto* panel = new QFileDialog(window);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setObjectName(QStringLiteral("documentSetupOpenPanel"));
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setLabelText(QFileDialog::Accept, documentSetupStepsText("Choose"));
    panel->setWindowTitle(panelMessage());
    panel->setFileMode(allowsMultipleSelection() ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const QStringList filters = ORVDocumentSetupSessionPresenter::fileNamePatternsForTypes(importableUTIs(), false);
    if (!filters.isEmpty())
        panel->setNameFilter(
            QStringLiteral("%1 (%2)").arg(documentSetupStepsText("Bank and program files"), filters.join(QLatin1Char(' '))));
    if (const QString documents = documentSetupDocumentsFolder(); !documents.isEmpty())
        panel->setDirectory(documents);
    const QPointer<QFileDialog> guarded(panel);
    const std::shared_ptr<ORVMAssistantStep> keep = sharedStep();
    ORVDocumentSetupModule::environment().sheetPresenter().presentSheet(window, panel, [this, keep, guarded](int response) {
        QList<QUrl> chosen;
        if (guarded && response == NSModalResponseOK)
            for (const QString& path : guarded->selectedFiles())
                chosen << QUrl::fromLocalFile(path);
        if (guarded)
            guarded->deleteLater();
        importFiles(chosen);
    });
}

void ORVDocumentChooseFileStep::chooseOlderDocument()
{
    ORVMAssistantWindowController* controller = windowController();
    // An older document is a package (a folder): the document panel lists it as one document and
    // chooses it whole, never entering it.
    ORVDocumentPanels::PackagePanel packages;
    packages.extensions = ORVDocumentSetupSessionPresenter::packageExtensionsForTypes(importableUTIs());
    packages.filterName = documentSetupStepsText("Older Tallora documents");
    packages.title = panelMessage();
    packages.message = panelMessage();
    packages.acceptTitle = documentSetupStepsText("Choose");
    packages.folder = documentSetupDocumentsFolder();
    packages.objectName = QStringLiteral("documentSetupOpenPanel");
    const std::shared_ptr<ORVMAssistantStep> keep = sharedStep();
    ORVDocumentPanels::beginOpenPanel(
        ORVDocumentSetupModule::environment(), controller ? controller->window() : nullptr, packages,
        [this, keep](const QUrl& chosen) { importFiles(chosen.isEmpty() ? QList<QUrl>() : QList<QUrl>{chosen}); });
}

void ORVDocumentChooseFileStep::importFiles(const QList<QUrl>& files)
{
    if (files.isEmpty())
        return;
    withSession([&](ORVMAssistantSession& owner) { ORVDocumentSetupSessionPresenter::setSourceURLs(owner, files); });
    takeTransition(ORVDocumentSetupTransitions::continueOn);
}

// ---- Categories ----

ORVDocumentCategorySelectionStep::ORVDocumentCategorySelectionStep(const QVariantMap& params) : ORVDocumentSetupStep(params)
{
    addAction(ORVDocumentSetupActions::selectHomeCategories, [this](QObject*) { selectHomeCategories(); });
    addAction(ORVDocumentSetupActions::selectBusinessCategories, [this](QObject*) { selectBusinessCategories(); });
}

void ORVDocumentCategorySelectionStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVDocumentCategorySelectionView;
    connect(m_view, &ORVDocumentCategorySelectionView::currencyChosen, this, [this](const QString& code) {
        if (const auto owner = session())
            (void)ORVDocumentSetupSessionPresenter::setConfiguredCurrencyCode(*owner, code);
    });
    connect(m_view, &ORVDocumentCategorySelectionView::fiscalYearStartChosen, this, [this](unsigned month, unsigned day) {
        if (const auto owner = session())
            ORVDocumentSetupSessionPresenter::setConfiguredFiscalYearStart(*owner, month, day);
        showFiscalYearStart();
    });
    setMainView(m_view);
}

void ORVDocumentCategorySelectionStep::didLoadScreen()
{
    ORVDocumentSetupStep::didLoadScreen();
    const auto owner = session();
    if (!m_view || !owner)
        return;
    documentSetupStepsFillButton(m_view->homeCategoriesButton(), this,
                                 {ORVDocumentSetupActions::selectHomeCategories, QStringLiteral("assistant-home-categories"), "Home",
                                  "Categories for a household: groceries, home, auto, health, salary and more"});
    documentSetupStepsFillButton(m_view->businessCategoriesButton(), this,
                                 {ORVDocumentSetupActions::selectBusinessCategories, QStringLiteral("assistant-business-categories"),
                                  "Business", "Categories for a small business: sales, payroll, rent, supplies and more"});
    m_view->setCurrencies(ORVDocumentSetupSessionPresenter::commonCurrencies(),
                          ORVDocumentSetupSessionPresenter::configuredCurrencyCode(*owner));
    showFiscalYearStart();
}

void ORVDocumentCategorySelectionStep::showFiscalYearStart()
{
    const auto owner = session();
    if (!m_view || !owner)
        return;
    const auto start = ORVDocumentSetupSessionPresenter::configuredFiscalYearStart(*owner);
    m_view->setFiscalYearStart(start.month, start.day, start.daysInMonth);
}

void ORVDocumentCategorySelectionStep::advanceIntoStepWithData(const QVariant& data)
{
    // A document with categories (pulled or upgraded) keeps them: there is nothing to choose.
    if (const auto owner = session(); owner && ORVDocumentSetupSessionPresenter::hasTopLevelCategories(*owner)) {
        passAtOnce(ORVDocumentSetupTransitions::continueOn);
        return;
    }
    showAsUsual(data);
}

void ORVDocumentCategorySelectionStep::selectHomeCategories()
{
    withSession(ORVDocumentSetupSessionPresenter::chooseHomeCategories);
    takeTransition(ORVDocumentSetupTransitions::continueOn);
}

void ORVDocumentCategorySelectionStep::selectBusinessCategories()
{
    withSession(ORVDocumentSetupSessionPresenter::chooseBusinessCategories);
    takeTransition(ORVDocumentSetupTransitions::continueOn);
}

// ---- Account classes ----

ORVDocumentChangeAccountClassesStep::ORVDocumentChangeAccountClassesStep(const QVariantMap& params) : ORVDocumentSetupStep(params)
{
    addAction(ORVDocumentSetupActions::processChangedAccountClasses, [this](QObject*) { processChangedAccountClasses(); });
}

void ORVDocumentChangeAccountClassesStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVDocumentAccountClassesView;
    connect(m_view, &ORVDocumentAccountClassesView::classChosen, this, &ORVDocumentChangeAccountClassesStep::setAccountClass);
    setMainView(m_view);
}

void ORVDocumentChangeAccountClassesStep::didLoadScreen()
{
    ORVDocumentSetupStep::didLoadScreen();
    const auto owner = session();
    m_rows =
        owner ? ORVDocumentSetupSessionPresenter::accountClassRows(*owner) : QList<ORVDocumentSetupSessionPresenter::AccountClassRow>();
    if (!m_view)
        return;
    QList<ORVDocumentAccountClassesView::Row> shown;
    for (const auto& row : m_rows)
        shown.append({row.name, row.choices, row.accountClass});
    m_view->setRows(shown);
}

void ORVDocumentChangeAccountClassesStep::setAccountClass(int row, quint64 accountClass)
{
    if (row >= 0 && row < m_rows.size())
        m_rows[row].accountClass = accountClass;
}

void ORVDocumentChangeAccountClassesStep::processChangedAccountClasses()
{
    const auto owner = session();
    if (!owner)
        return;
    orv::Error error;
    if (ORVDocumentSetupSessionPresenter::applyAccountClasses(*owner, m_rows, &error)) {
        takeTransition(ORVDocumentSetupTransitions::continueOn);
        return;
    }
    if (ORVMAssistantWindowController* controller = windowController())
        controller->displayError(error, {});
}

// ---- Standard reports ----

ORVDocumentCreateReportsStep::ORVDocumentCreateReportsStep(const QVariantMap& params) : ORVDocumentSetupStep(params)
{
    addAction(ORVDocumentSetupActions::createReportsContinueOn, [this](QObject*) { continueOn(); });
}

void ORVDocumentCreateReportsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVDocumentCreateReportsView;
    connect(m_view, &ORVDocumentCreateReportsView::choiceChanged, this, &ORVDocumentCreateReportsStep::setCreateDefaultReports);
    setMainView(m_view);
}

void ORVDocumentCreateReportsStep::didLoadScreen()
{
    ORVDocumentSetupStep::didLoadScreen();
    if (m_view)
        m_view->setChoice(m_createDefaultReports, ramificationsDescription());
}

void ORVDocumentCreateReportsStep::advanceIntoStepWithData(const QVariant& data)
{
    ORVDocumentSetupStep::advanceIntoStepWithData(data);
    setCreateDefaultReports(true);
}

void ORVDocumentCreateReportsStep::setCreateDefaultReports(bool create)
{
    m_createDefaultReports = create;
    if (m_view)
        m_view->setChoice(m_createDefaultReports, ramificationsDescription());
}

QString ORVDocumentCreateReportsStep::ramificationsDescription() const
{
    return m_createDefaultReports
        ? tr("Leave this option selected and Tallora will automatically create some standard reports for you based on your "
             "finances.")
        : tr("Don't worry, you can always create reports later.");
}

void ORVDocumentCreateReportsStep::continueOn()
{
    const auto owner = session();
    if (!owner || m_creating)
        return;
    if (!m_createDefaultReports) {
        takeTransition(ORVDocumentSetupTransitions::continueOn);
        return;
    }
    const auto operation = ORVDocumentSetupSessionPresenter::makeDefaultReportsOperation(*owner);
    const ORVFProgressItemRef progress = progressItem();
    progress->setMessage(tr("Creating reports..."));
    displayProgressItem(progress);
    m_creating = true;
    QPointer<ORVDocumentCreateReportsStep> guard(this);
    startOperation(operation, [guard](ORVMAssistantStep*, const std::shared_ptr<orv::Operation>& done, bool) {
        if (guard)
            guard->finishCreatingReports(done);
    });
}

void ORVDocumentCreateReportsStep::finishCreatingReports(const std::shared_ptr<orv::Operation>& operation)
{
    m_creating = false;
    progressItem()->removeFromIndicator();
    const auto owner = session();
    const orv::Error error = owner ? ORVDocumentSetupSessionPresenter::finishDefaultReportsOperation(*owner, operation) : orv::Error();
    ORVMAssistantWindowController* controller = windowController();
    if (!error || !controller) {
        takeTransition(ORVDocumentSetupTransitions::continueOn);
        return;
    }
    QPointer<ORVDocumentCreateReportsStep> guard(this);
    controller->displayError(error, [guard](int) {
        if (guard)
            guard->takeTransition(ORVDocumentSetupTransitions::continueOn);
    });
}

// ---- Complete ----

void ORVDocumentSetupCompleteStep::updateScreen()
{
    ORVDocumentSetupStep::updateScreen();
    const auto owner = session();
    QPushButton* accounts = hasScreen() ? screen()->buttonForResponse(ORVDocumentSetupTransitions::accounts) : nullptr;
    if (!accounts || !owner)
        return;
    accounts->setVisible(ORVDocumentSetupSessionPresenter::hasAccountSetupAssistant()
                         && !ORVDocumentSetupSessionPresenter::hasActiveSourceAccounts(*owner));
}

void ORVDocumentSetupCompleteStep::advanceIntoStepWithData(const QVariant& data)
{
    ORVDocumentSetupStep::advanceIntoStepWithData(data);
    saveChangesSinceTheSave();
}

void ORVDocumentSetupCompleteStep::saveChangesSinceTheSave()
{
    const auto owner = session();
    ORVDocument* document = owner ? orvSessionDocument(*owner) : nullptr;
    if (!document || document->fileURL().isEmpty() || !document->isDocumentEdited())
        return;
    const QPointer<ORVDocumentSetupCompleteStep> guard(this);
    document->saveToURL(document->fileURL(), document->fileType(), ORVDocument::SaveOperation::Save, [guard](const orv::Error& error) {
        ORVMAssistantWindowController* controller = guard ? guard->windowController() : nullptr;
        if (error && controller)
            controller->displayError(error, {});
    });
}

// ---- A US home's value ----

QString ORVDocumentPropertyValueStep::messageForProperty(const QString& name)
{
    return documentSetupStepsText("\u201c%1\u201d has an address in the United States, so Tallora can estimate what it is worth.\n\n"
                                  "Select its account in the sidebar: its page shows the estimate of its value and how the value has "
                                  "changed, and you can take the estimate as the account's value.")
        .arg(name);
}

void ORVDocumentPropertyValueStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    const auto owner = session();
    const QString name = owner ? ORVDocumentSetupSessionPresenter::firstPropertyInTheUnitedStates(*owner) : QString();
    m_view = new ORVDocumentSetupMessageView(messageForProperty(name), QString());
    m_view->setObjectName(QStringLiteral("propertyValueMessage"));
    setMainView(m_view);
}
