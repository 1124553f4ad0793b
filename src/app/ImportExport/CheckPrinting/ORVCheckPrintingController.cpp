/*
 * Runs check printing for an account: a setup sheet where a style is chosen and its cells are
 * placed, and the printing of line items in the stored style. Both ways go through loadLayout and
 * then loadConfigurations, which selects a style, resets it to its defaults and lays the stored
 * settings over them, so that order has to be kept. Alerts, the sheet and the print run end in
 * callbacks; beginWork and endWork count what is still open, and the controller deletes itself
 * when the count returns to zero. ORVCheckPrintingEditorOwner answers the placement panels'
 * questions from the selected style.
 */
#include "ImportExport/Public/ORVCheckPrintingController.h"

#include "ImportExport/CheckPrinting/ORVCheckPrintingAddressBook.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingCheckInfo.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingSampleCheck.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingStyleState.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingValidation.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingWindow.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelView.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentWindowController.h"
#include "TransactionEntry/Public/ORVLineItemCheckPrinter.h"
#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QSet>

#include <algorithm>

namespace {

QString checkControllerLocalized(const char* text)
{
    return QCoreApplication::translate("ORVCheckPrintingController", text);
}

// Accounts whose checks the styles print in full, the MICR line and the number included.
bool checkControllerPrintsFullChecks(ORVCAccountClass accountClass)
{
    return accountClass == ORVCAccountClassChecking || accountClass == ORVCAccountClassSavings;
}

QImage checkControllerPanelOutline()
{
    // The pen is one pixel wide and drawRect reaches one pixel past the given width, so a
    // rectangle of 7 puts its right and bottom lines on the last pixels of the 8 by 8 image.
    QImage outline(8, 8, QImage::Format_ARGB32_Premultiplied);
    outline.fill(Qt::transparent);
    QPainter painter(&outline);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(QRect(0, 0, 7, 7));
    return outline;
}

// The document's print settings on a printer of their own.
void checkControllerCopyPrintSettings(const QPrinter& from, QPrinter& to)
{
    to.setPageLayout(from.pageLayout());
    to.setCopyCount(from.copyCount());
    to.setDocName(from.docName());
    // A printer name is set just for output to a printer: QPrinter switches to native output when
    // it is given a valid name, which would undo a PDF setting.
    if (from.outputFormat() == QPrinter::PdfFormat) {
        to.setOutputFormat(QPrinter::PdfFormat);
        to.setOutputFileName(from.outputFileName());
    } else {
        to.setPrinterName(from.printerName());
    }
}

} // namespace

// The primitive owner of the editor and of the printed pages: it marks panels as printing, and
// answers the placement panels' questions about their siblings and mirrors from the selected style.
class ORVCheckPrintingEditorOwner final : public orv::KeyValueCoding,
                                          public ORVCLayoutPrimitiveConfiguring,
                                          public ORVMLayoutPlacementPanelPrimitiveDelegate {
public:
    explicit ORVCheckPrintingEditorOwner(ORVCheckPrintingController* controller) : m_controller(controller) {}
    QString className() const override { return QStringLiteral("ORVCheckPrintingController"); }

    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override
    {
        // Environment 1 is the one in which panels count as printing; deconfigurePrimitive takes
        // the mark back in the same environment.
        if (auto* panel = dynamic_cast<ORVMLayoutPlacementPanelPrimitive*>(primitive); panel && environment == 1)
            panel->isPrinting = true;
    }

    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override
    {
        auto* panel = dynamic_cast<ORVMLayoutPlacementPanelPrimitive*>(primitive);
        if (!panel)
            return;
        // Outside environment 1 the panel is let go of by clearing its delegate, so it stops
        // asking this owner about siblings and mirrors.
        if (environment == 1)
            panel->isPrinting = false;
        else
            panel->setDelegate({});
    }

    QList<ORVMLayoutPlacementPanelPrimitivePtr> placementPanelSiblingsOfPanel(ORVMLayoutPlacementPanelPrimitive* panel) override
    {
        QList<ORVMLayoutPlacementPanelPrimitivePtr> siblings;
        if (!m_controller)
            return siblings;
        // The panels come without duplicates and include mirrors, so the siblings are the
        // remaining panels of the style, whether they mirror another or not.
        for (const auto& other : m_controller->panelsOfSelectedStyle())
            if (other.get() != panel)
                siblings.append(other);
        return siblings;
    }

    ORVMLayoutPlacementPanelPrimitivePtr placementPanelMirroredByPanel(ORVMLayoutPlacementPanelPrimitive* panel) override
    {
        const ORVCheckPrintingConfiguration* style = m_controller ? m_controller->selectedConfiguration() : nullptr;
        if (!style || !panel)
            return nullptr;
        // Looks the relation up backwards: the source is the panel whose mirror list names this
        // one. If two lists name it, the later one in the style wins; null means the panel mirrors
        // nothing.
        ORVMLayoutPlacementPanelPrimitivePtr source;
        for (const ORVCheckPrintingPanelConfiguration& configuration : style->panelConfigurations)
            if (configuration.mirrorIDs.contains(panel->identifier()))
                source = m_controller->panelOfSelectedStyle(configuration.panelID);
        return source;
    }

    QList<ORVMLayoutPlacementPanelPrimitivePtr> placementPanelMirrorsOfPanel(ORVMLayoutPlacementPanelPrimitive* panel) override
    {
        QList<ORVMLayoutPlacementPanelPrimitivePtr> mirrors;
        const ORVCheckPrintingConfiguration* style = m_controller ? m_controller->selectedConfiguration() : nullptr;
        if (!style || !panel)
            return mirrors;
        for (const ORVCheckPrintingPanelConfiguration& configuration : style->panelConfigurations) {
            if (configuration.panelID != panel->identifier())
                continue;
            for (const QString& mirrorID : configuration.mirrorIDs)
                if (const auto mirror = m_controller->panelOfSelectedStyle(mirrorID))
                    mirrors.append(mirror);
        }
        return mirrors;
    }

    void placementPanelDidSelectCell(ORVMLayoutPlacementPanelPrimitive*, ORVMLayoutPlacementPanelCell* cell) override
    {
        if (m_controller)
            m_controller->placementPanelDidSelectCell(cell);
    }

    void placementPanelDidDeselectCell(ORVMLayoutPlacementPanelPrimitive*, ORVMLayoutPlacementPanelCell* cell) override
    {
        if (m_controller)
            m_controller->placementPanelDidDeselectCell(cell);
    }

    void placementPanelDidChangeCellFrame(ORVMLayoutPlacementPanelPrimitive* panel, ORVMLayoutPlacementPanelCell*, const QRectF&) override
    {
        // Mirrors show the content of their source, so a moved cell has to be redrawn there too. A
        // mirror without a view has nothing on screen to update.
        for (const auto& mirror : placementPanelMirrorsOfPanel(panel))
            if (ORVMLayoutPlacementPanelView* view = mirror->existingPlacementPanelView())
                view->update();
    }

private:
    // A QPointer, because the owner is shared with print views and may outlive the controller. It
    // turns null by itself, and the callbacks that use it test it first.
    QPointer<ORVCheckPrintingController> m_controller;
};

// ---- Life ----

namespace {

// The hook sits in a function-local static, so it is constructed on first use and does not depend
// on the order in which other statics are set up.
std::function<void(ORVCheckPrintingController&)>& checkControllerCommandSetupHook()
{
    static std::function<void(ORVCheckPrintingController&)> hook;
    return hook;
}

} // namespace

// The controller has no parent and is returned unowned. It goes away through endWork, so the
// caller has to start a setup or a print on it, or else delete it.
ORVCheckPrintingController* ORVCheckPrintingController::makeForCommand()
{
    auto* controller = new ORVCheckPrintingController();
    if (const auto& hook = checkControllerCommandSetupHook())
        hook(*controller);
    return controller;
}

// The hook stays in place for later commands until it is replaced; an empty function switches it
// off.
void ORVCheckPrintingController::setCommandSetupHook(std::function<void(ORVCheckPrintingController&)> hook)
{
    checkControllerCommandSetupHook() = std::move(hook);
}

void ORVCheckPrintingController::registerLineItemCheckPrinter()
{
    // Each print makes its own controller, which lets itself go when its alerts, sheet and print
    // run have ended.
    orvSetLineItemCheckPrinter([](const QStringList& lineItemIDs, const std::shared_ptr<ORVCAccountingContext>& context, QWidget* window,
                                  std::function<void(bool)> completion) {
        makeForCommand()->printLineItemIDs(lineItemIDs, context, window, std::move(completion));
    });
}

// The owner keeps a pointer back to this controller, while the address book is merely borrowed and
// has to outlive it.
ORVCheckPrintingController::ORVCheckPrintingController(QObject* parent)
    : QObject(parent), m_owner(std::make_shared<ORVCheckPrintingEditorOwner>(this)), m_book(&ORVCheckPrintingAddressBook::systemBook())
{
}

ORVCheckPrintingController::~ORVCheckPrintingController()
{
    // The sheet was made with a pointer to this controller, so it goes first, while the members
    // are still there. The panels are then told to forget their delegate.
    if (m_sheet)
        delete m_sheet.data();
    for (const auto& panel : panelsOfSelectedStyle())
        panel->setDelegate({});
}

// Call this before starting anything that ends in a callback using the controller, and match it
// with one endWork in that callback. A missing endWork keeps the controller forever, and one too
// many ends it early.
void ORVCheckPrintingController::beginWork()
{
    ++m_work;
}

void ORVCheckPrintingController::endWork()
{
    // deleteLater waits for the event loop, so code further up the call stack can still finish
    // with this object. A beginWork after the count has reached zero does not take the deletion
    // back, so new work has to be counted before the old work ends.
    if (--m_work == 0)
        deleteLater();
}

void ORVCheckPrintingController::presentAlert(QWidget* window, const QString& message, const QString& informative,
                                              const QStringList& buttons, std::function<void(int)> completion)
{
    ORVMAlert alert = ORVMAlert::make(message, buttons);
    alert.informativeText = informative;
    ORVMSheetPresenter::shared().presentAlert(window, alert, std::move(completion));
}

QString ORVCheckPrintingController::accountName() const
{
    QString name;
    // The name goes into an alert text, so a missing context or account gives an empty name
    // instead of an error.
    if (!m_context)
        return name;
    m_context->performBlockAndWait([&] {
        if (const auto account = m_context->primaryAccountForId(m_accountID))
            name = account->name();
    });
    return name;
}

// ---- Set-up entry ----

void ORVCheckPrintingController::configureCheckPrintingForWindow(QWidget* window, const std::shared_ptr<ORVCAccountingContext>& context,
                                                                 const QString& accountID, SetupCompletion completion)
{
    // Covers this function and the alerts it may show; the sheet takes a count of its own in
    // openSetupSheet.
    beginWork();
    m_accountID = accountID;
    m_context = context;
    std::optional<ORVCheckPrintingAccountSettings> stored;
    std::optional<ORVCAccountClass> accountClass;
    readAccount(stored, accountClass);
    if (!accountClass) {
        // With no account class the setup ends here, and the completion gets the alert's response
        // in place of the sheet's.
        presentAlert(window, checkControllerLocalized("Check printing is not supported for this account type."), QString(), {},
                     [this, completion](int response) {
                         if (completion)
                             completion(response);
                         endWork();
                     });
        return;
    }
    // Pre-printed stock is the only stock for other accounts, whenever they are set up: a style
    // with a MICR or number field would ask for bank numbers such an account does not have.
    m_requiresPreprintedStock = !checkControllerPrintsFullChecks(*accountClass);
    // An account with a stored style has been through the pre-printed stock notice before, so it
    // goes straight to the sheet. The endWork below cannot bring the count to zero, because
    // openSetupSheet has already added its own.
    if ((stored && stored->selectedStyle()) || !m_requiresPreprintedStock) {
        openSetupSheet(window, std::move(completion));
        endWork();
        return;
    }
    presentAlert(window, checkControllerLocalized("Check printing for this account type is only supported for pre-printed check stock."),
                 checkControllerLocalized("You will not be able to print check numbers or MICR lines."),
                 {checkControllerLocalized("OK"), checkControllerLocalized("Cancel")}, [this, window, completion](int response) {
                     // The completion is called once on either path: by the sheet when it ends, or
                     // right here when the user cancels.
                     if (response == NSAlertFirstButtonReturn)
                         openSetupSheet(window, completion);
                     else if (completion)
                         completion(response);
                     endWork();
                 });
}

bool ORVCheckPrintingController::loadLayout(orv::Error* error)
{
    std::optional<ORVCheckPrintingPages::Primitives> parsed =
        m_layoutData.isEmpty() ? ORVCheckPrintingPages::parseBundledLayout(error) : ORVCheckPrintingPages::parseLayout(m_layoutData, error);
    // A failed parse leaves an empty set of primitives, so nothing from an earlier layout stays in
    // use.
    m_primitives = parsed.value_or(ORVCheckPrintingPages::Primitives());
    return parsed.has_value();
}

void ORVCheckPrintingController::openSetupSheet(QWidget* window, SetupCompletion completion)
{
    beginWork();
    // Has to run before the members below are cleared, since the panels are found through the
    // selected style and the present primitives.
    for (const auto& panel : panelsOfSelectedStyle())
        panel->setDelegate({});
    m_configurations.clear();
    m_selectedIndex = -1;
    m_allCells.clear();
    m_selectedCells.clear();
    m_placement.reset();
    m_dummyCheckInfo.clear();
    orv::Error error;
    // If the layout cannot be read, the sheet still opens, but without styles.
    // commitCheckPrintingConfiguration then has nothing to save and returns true.
    if (loadLayout(&error)) {
        std::optional<ORVCheckPrintingAccountSettings> stored;
        m_context->performBlockAndWait([&] { stored = ORVCheckPrintingStoredSettings::load(*m_context, m_accountID); });
        loadConfigurations(stored);
    }
    // The sample is built after the configurations are loaded, because loading sets the payer text
    // it shows. The selection made during loading gave the print template an empty check info, so
    // the template is filled again below.
    m_dummyCheckInfo = ORVCheckPrintingSampleCheck::sampleCheckInfo(m_payerNameAndAddress, *m_book);
    if (const ORVCheckPrintingConfiguration* style = selectedConfiguration()) {
        if (const ORVCLayoutPrimitivePtr printTemplate = ORVCheckPrintingPages::primitiveFor(m_primitives, style->templatePrimitiveID))
            printTemplate->setRepresentedObject(ORVCheckPrintingPages::displayedCheckInfo(m_dummyCheckInfo));
    }
    m_sheet = new ORVCheckPrintingWindow(this, window);
    ORVMSheetPresenter::shared().presentSheet(window, m_sheet, [this, completion](int response) { sheetDidEnd(response, completion); });
}

// Takes the sheet down before telling the caller, and gives up its own count last, so that the
// completion can start further work on a controller that is still held.
void ORVCheckPrintingController::sheetDidEnd(int response, const SetupCompletion& completion)
{
    if (m_sheet) {
        // tearDown runs at once but the deletion is put off, since this call may come from the
        // sheet's own ending.
        m_sheet->tearDown();
        m_sheet->deleteLater();
    }
    m_sheet = nullptr;
    setUndoManager(nullptr);
    if (completion)
        completion(response);
    endWork();
}

void ORVCheckPrintingController::setUndoManager(orv::UndoManager* undo)
{
    // Recorded actions point at the placement object, so they are taken off the old manager before
    // it is let go of; otherwise that manager could call a placement that no longer exists.
    if (m_undo && m_placement)
        m_undo->removeAllActionsWithTarget(m_placement.get());
    m_undo = undo;
    if (m_placement)
        m_placement->setUndoManager(undo);
}

// ---- Styles and stored settings ----

void ORVCheckPrintingController::readAccount(std::optional<ORVCheckPrintingAccountSettings>& stored,
                                             std::optional<ORVCAccountClass>& accountClass) const
{
    // Both results stay unset when there is nothing to read. A missing account class means that
    // the id leads to no primary account, which the callers report as an unsupported account.
    m_context->performBlockAndWait([&] {
        stored = ORVCheckPrintingStoredSettings::load(*m_context, m_accountID);
        if (const auto account = m_context->primaryAccountForId(m_accountID))
            accountClass = account->accountClass();
    });
}

void ORVCheckPrintingController::loadConfigurations(const std::optional<ORVCheckPrintingAccountSettings>& stored)
{
    m_configurations = ORVCheckPrintingConfiguration::bundledConfigurations(m_requiresPreprintedStock);
    // setSelectedConfigurationIndex ignores the index already selected. Without this, a reload
    // that lands on the same position would keep the placement built for the old list.
    m_selectedIndex = -1;
    std::optional<int> index = ORVCheckPrintingConfiguration::defaultConfigurationIndex(m_configurations);
    bool storedStyleFound = false;
    // The stored style is matched by name, not by position, so styles can be added to the list or
    // reordered without changing an account's choice.
    if (stored && !stored->selectedConfigurationName.isEmpty()) {
        for (int i = 0; i < m_configurations.size(); ++i) {
            if (m_configurations.at(i).name == stored->selectedConfigurationName) {
                index = i;
                storedStyleFound = true;
                break;
            }
        }
    }
    // Selecting a style resets it to its defaults, so the stored frames and lengths have to be
    // applied afterwards, as done below.
    if (index)
        setSelectedConfigurationIndex(*index);
    m_payerNameAndAddress = stored ? stored->payerNameAndAddress : QString();
    // A style no longer in the list starts the default style from its defaults.
    if (storedStyleFound) {
        if (const std::optional<ORVCheckPrintingStoredStyle> style = stored->selectedStyle())
            applyStoredStyle(*style);
    }
}

void ORVCheckPrintingController::applyStoredStyle(const ORVCheckPrintingStoredStyle& style)
{
    const ORVCheckPrintingConfiguration* selected = selectedConfiguration();
    if (!selected || !m_placement)
        return;
    // The panels get their stored sizes first; takeCheckSizeFromPanel then reads the size back
    // from the panel, and would find the default size if it ran earlier.
    ORVCheckPrintingStyleState::applyStoredStyle(m_primitives, *selected, style);
    m_placement->setTopMargin(style.topMarginHeight);
    m_placement->takeCheckSizeFromPanel();
    emit lengthsChanged();
}

// The pointer leads into m_configurations and holds until that list is loaded again or cleared.
// Null means that no style is selected, which is the case before loading and after a failed
// layout.
const ORVCheckPrintingConfiguration* ORVCheckPrintingController::selectedConfiguration() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_configurations.size())
        return nullptr;
    return &m_configurations.at(m_selectedIndex);
}

int ORVCheckPrintingController::checksPerPage() const
{
    const ORVCheckPrintingConfiguration* style = selectedConfiguration();
    return style ? style->checksPerPage() : 1;
}

ORVCLayoutPrimitivePtr ORVCheckPrintingController::editorRootPrimitive() const
{
    const ORVCheckPrintingConfiguration* style = selectedConfiguration();
    return style ? ORVCheckPrintingPages::primitiveFor(m_primitives, style->primitiveID) : nullptr;
}

orv::ObjectRef ORVCheckPrintingController::primitiveOwner() const
{
    return m_owner;
}

// Collects the panels a style configures along with their mirrors. A mirror may also be listed as
// a panel of its own, hence the tests that keep a panel from appearing twice.
QList<std::shared_ptr<ORVMLayoutPlacementPanelPrimitive>> ORVCheckPrintingController::panelsOfSelectedStyle() const
{
    QList<std::shared_ptr<ORVMLayoutPlacementPanelPrimitive>> panels;
    const ORVCheckPrintingConfiguration* style = selectedConfiguration();
    if (!style)
        return panels;
    for (const ORVCheckPrintingPanelConfiguration& configuration : style->panelConfigurations) {
        if (const auto panel = panelOfSelectedStyle(configuration.panelID); panel && !panels.contains(panel))
            panels.append(panel);
        for (const QString& mirrorID : configuration.mirrorIDs)
            if (const auto mirror = panelOfSelectedStyle(mirrorID); mirror && !panels.contains(mirror))
                panels.append(mirror);
    }
    return panels;
}

// The search is made within the selected style, so the same id can lead to another panel once the
// style changes.
std::shared_ptr<ORVMLayoutPlacementPanelPrimitive> ORVCheckPrintingController::panelOfSelectedStyle(const QString& panelID) const
{
    const ORVCheckPrintingConfiguration* style = selectedConfiguration();
    return style ? ORVCheckPrintingPages::panelInRoot(m_primitives, *style, panelID) : nullptr;
}

void ORVCheckPrintingController::setSelectedConfigurationIndex(int index)
{
    if (index == m_selectedIndex || index < 0 || index >= m_configurations.size())
        return;
    m_selectedCells.clear();
    m_allCells.clear();
    // Done while m_selectedIndex still names the old style; after the change this loop would reach
    // the new style's panels and leave the old ones attached.
    for (const auto& panel : panelsOfSelectedStyle())
        panel->setDelegate({});
    // showSelectedConfiguration replaces the placement object, so undo actions that target the old
    // one have to go before that.
    if (m_undo && m_placement)
        m_undo->removeAllActionsWithTarget(m_placement.get());
    m_selectedIndex = index;
    showSelectedConfiguration();
}

// Needs a valid m_selectedIndex, since the style is used without a null test;
// setSelectedConfigurationIndex checks the range before it calls this. Builds the placement,
// resets the style, attaches the panels and then announces the change.
void ORVCheckPrintingController::showSelectedConfiguration()
{
    const ORVCheckPrintingConfiguration* style = selectedConfiguration();
    m_placement = std::make_unique<ORVCheckPrintingPlacement>(m_primitives, *style, m_undo);
    // When a sheet is being opened this is skipped, because the first style is selected before the
    // sheet exists.
    if (m_sheet)
        m_placement->setEditorWidth(m_sheet->editorWidth());
    if (const ORVCLayoutPrimitivePtr printTemplate = ORVCheckPrintingPages::primitiveFor(m_primitives, style->templatePrimitiveID))
        printTemplate->setRepresentedObject(ORVCheckPrintingPages::displayedCheckInfo(m_dummyCheckInfo));
    // Switching styles therefore starts the new one from its defaults, and edits of it that were
    // not committed are lost.
    resetCheckPrintingConfiguration();
    ORVCheckPrintingPages::measureFields(editorRootPrimitive().get());
    // Handed over as a weak pointer, so a panel's delegate does not keep the owner alive.
    const std::weak_ptr<ORVMLayoutPlacementPanelPrimitiveDelegate> delegate = m_owner;
    for (const auto& panel : panelsOfSelectedStyle()) {
        panel->setDelegate(delegate);
        // The panel's outline, so that the check and its stubs stand apart on the screen (a
        // printing panel draws no background).
        if (panel->backgroundImage.isNull()) {
            // The insets of 2 keep the one-pixel border out of the part that is stretched, so the
            // line keeps its width on a panel of any size.
            panel->backgroundImage = checkControllerPanelOutline();
            panel->backgroundCapInsets = QMarginsF(2, 2, 2, 2);
        }
    }
    // The order of m_allCells is what takeSelectedCellAtIndex counts by: panels in style order,
    // then cells by name. A cell the layout does not have is skipped, so positions count the cells
    // found, not the ones configured.
    for (const ORVCheckPrintingPanelConfiguration& configuration : style->panelConfigurations) {
        const auto panel = panelOfSelectedStyle(configuration.panelID);
        if (!panel)
            continue;
        for (const ORVCheckPrintingCellConfiguration& cellConfiguration : configuration.cells)
            if (const ORVMLayoutPlacementPanelCellPtr cell = panel->cellWithIdentifier(cellConfiguration.cellID))
                m_allCells.append(cell);
    }
    // The reset above has already sent this signal, but at that time m_allCells was still empty.
    // Sending it again lets listeners read the full list.
    emit configurationChanged();
    emit selectionChanged();
}

void ORVCheckPrintingController::resetCheckPrintingConfiguration()
{
    const ORVCheckPrintingConfiguration* style = selectedConfiguration();
    if (!style || !m_placement)
        return;
    // Defaults come first, because the check size is then taken from the panel they have just set.
    ORVCheckPrintingStyleState::applyDefaults(m_primitives, *style);
    m_placement->setTopMargin(0);
    m_placement->takeCheckSizeFromPanel();
    // Clears the whole undo manager, not just the placement's actions, since older steps would
    // lead back into the layout before the reset. It comes after the changes above, so that
    // whatever they recorded goes as well.
    if (m_undo)
        m_undo->removeAllActions();
    emit lengthsChanged();
    emit configurationChanged();
}

// ---- Editing ----

void ORVCheckPrintingController::takeSelectedCellAtIndex(int index)
{
    if (index < 0 || index >= m_allCells.size())
        return;
    const ORVMLayoutPlacementPanelCellPtr cell = m_allCells.at(index);
    // The cell is given to each panel of the style, including those that do not hold it, so a
    // selection left in another panel is not overlooked.
    for (const auto& panel : panelsOfSelectedStyle())
        panel->setSelectedCell(cell.get());
    // Choosing a hidden cell brings it back into view, so that there is something to move or
    // resize.
    cell->setHidden(false);
    // Assigned outright rather than appended: select and deselect callbacks from the loop above
    // may have changed the list, and a choice by index means exactly this one cell.
    m_selectedCells = {cell};
    emit selectionChanged();
}

void ORVCheckPrintingController::placementPanelDidSelectCell(ORVMLayoutPlacementPanelCell* cell)
{
    // The panel reports a raw pointer, while the selection holds shared ones, so the matching
    // entry is looked up in m_allCells. A cell that is not listed there is not selected, and one
    // already selected is not added twice.
    const auto held =
        std::find_if(m_allCells.cbegin(), m_allCells.cend(), [cell](const auto& candidate) { return candidate.get() == cell; });
    if (held != m_allCells.cend() && !m_selectedCells.contains(*held))
        m_selectedCells.append(*held);
    emit selectionChanged();
}

void ORVCheckPrintingController::placementPanelDidDeselectCell(ORVMLayoutPlacementPanelCell* cell)
{
    // Matches by address and does nothing to the list for a cell that was not selected; the signal
    // is sent either way.
    m_selectedCells.removeIf([cell](const auto& candidate) { return candidate.get() == cell; });
    emit selectionChanged();
}

void ORVCheckPrintingController::nudgeSelectedCells(QPointF offset, bool resize, bool snapToGrid)
{
    const QList<std::shared_ptr<ORVMLayoutPlacementPanelPrimitive>> panels = panelsOfSelectedStyle();
    for (const ORVMLayoutPlacementPanelCellPtr& cell : std::as_const(m_selectedCells)) {
        // Through the panel that holds the cell, which keeps it inside its own bounds.
        const auto holder =
            std::find_if(panels.cbegin(), panels.cend(), [&cell](const auto& panel) { return panel->cells().contains(cell); });
        // A selected cell that no panel of the present style holds is passed over.
        if (holder == panels.cend())
            continue;
        if (resize)
            (*holder)->resizeCell(cell.get(), offset, snapToGrid);
        else
            (*holder)->moveCell(cell.get(), offset, snapToGrid);
    }
}

void ORVCheckPrintingController::changeFont(const std::function<QFont(const QFont&)>& convert)
{
    // Font changes go through the placement, so without a selected style there is nothing to
    // change.
    if (m_placement)
        m_placement->changeFont(m_selectedCells, convert);
}

void ORVCheckPrintingController::takePayerText(const QString& typed)
{
    // The trimmed text is what gets stored, while the preview shows the text as typed. A text of
    // blanks alone is stored as empty, and the preview then falls back to the default payer, much
    // as payerBlock falls back to the own card in print.
    m_payerNameAndAddress = typed.trimmed();
    m_dummyCheckInfo.insert(ORVCheckPrintingCheckInfoKeys::nameAndAddress,
                            m_payerNameAndAddress.isEmpty() ? ORVCheckPrintingSampleCheck::defaultPayerText(*m_book) : typed);
    if (const ORVCheckPrintingConfiguration* style = selectedConfiguration()) {
        // The template has received a converted copy of the sample info, so a changed entry shows
        // up after it has been set again.
        if (const ORVCLayoutPrimitivePtr printTemplate = ORVCheckPrintingPages::primitiveFor(m_primitives, style->templatePrimitiveID))
            printTemplate->setRepresentedObject(ORVCheckPrintingPages::displayedCheckInfo(m_dummyCheckInfo));
    }
}

// Saves the style as it now stands in the primitives, together with the payer text. Returns false
// after a failed save, once the alert has been put up on the sheet; it does not wait for that
// alert to be answered.
bool ORVCheckPrintingController::commitCheckPrintingConfiguration()
{
    const ORVCheckPrintingConfiguration* style = selectedConfiguration();
    if (!style)
        return true; // nothing to save
    // The names of the styles now on offer go along with the settings, because forCommit works out
    // what to store from them and the selected name.
    QStringList names;
    for (const ORVCheckPrintingConfiguration& configuration : std::as_const(m_configurations))
        names.append(configuration.name);
    const ORVCheckPrintingStoredStyle current =
        ORVCheckPrintingStyleState::storedStyle(m_primitives, *style, m_placement ? m_placement->topMargin() : 0);
    const ORVCheckPrintingAccountSettings settings =
        ORVCheckPrintingAccountSettings::forCommit(style->name, names, current, m_payerNameAndAddress);
    bool saved = false;
    orv::Error error;
    m_context->performBlockAndWait(
        [&] { saved = ORVCheckPrintingStoredSettings::save(*m_context, m_accountID, settings, &error, m_commitHook); });
    if (saved)
        return true;
    ORVMAlert alert =
        ORVMAlert::make(error.isNull() ? checkControllerLocalized("The check settings could not be saved.") : error.localizedDescription());
    alert.style = ORVMAlert::Style::Critical;
    alert.informativeText = error.localizedRecoverySuggestion();
    ORVMSheetPresenter::shared().presentAlert(m_sheet, alert, {});
    return false;
}

void ORVCheckPrintingController::printSample()
{
    // The sample fills one page, with as many checks as the style puts on it, and takes the same
    // way as real checks, so it shows the margins and frames that will be printed. It is not
    // tested for missing information.
    printChecks(ORVCheckPrintingSampleCheck::samplePage(m_dummyCheckInfo, checksPerPage()), m_sheet);
}

// ---- Printing ----

void ORVCheckPrintingController::printLineItemIDs(const QStringList& lineItemIDs, const std::shared_ptr<ORVCAccountingContext>& context,
                                                  QWidget* window, PrintCompletion completion)
{
    // Holds the controller while the function below decides what to do; alerts and print runs
    // started there add counts of their own. If none was started, endWork lets the controller go.
    beginWork();
    m_context = context;
    printLineItemsInContext(lineItemIDs, window, completion);
    endWork();
}

void ORVCheckPrintingController::printLineItemsInContext(const QStringList& lineItemIDs, QWidget* window, const PrintCompletion& completion)
{
    // The completion's value tells whether settings were written that the caller has to commit,
    // not whether anything was printed.
    const auto finish = [completion](bool written) {
        if (completion)
            completion(written);
    };
    QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
    QSet<QString> accountIDs;
    m_context->performBlockAndWait([&] {
        for (const QString& id : lineItemIDs) {
            // Ids that lead to no line item are skipped without a message; the rest are still
            // printed.
            if (const auto lineItem = lineItemForId(*m_context, id)) {
                lineItems.append(lineItem);
                const auto account = lineItem->account();
                // A line item without an account counts under an empty id, so mixing it with items
                // of a real account is refused below.
                accountIDs.insert(account ? account->uniqueId() : QString());
            }
        }
    });
    if (lineItems.isEmpty()) {
        ORVMBeep();
        finish(false);
        return;
    }
    if (accountIDs.size() > 1) {
        // The alert is answered after this function has returned, so it needs a count of its own.
        // The other alerts below follow the same pattern.
        beginWork();
        presentAlert(window, checkControllerLocalized("We can't print all of these at once."),
                     checkControllerLocalized("Please ensure that all selected transactions come from a single source account."), {},
                     [this, finish](int) {
                         finish(false);
                         endWork();
                     });
        return;
    }
    // The set holds exactly one id here: no line items and several accounts have both been dealt
    // with above.
    m_accountID = *accountIDs.cbegin();
    std::optional<ORVCheckPrintingAccountSettings> stored;
    std::optional<ORVCAccountClass> accountClass;
    readAccount(stored, accountClass);

    if (!stored) {
        // Set up first, in a child context the caller commits with its own when told YES.
        beginWork();
        presentAlert(window, checkControllerLocalized("This account is not configured for check printing."),
                     checkControllerLocalized("We'll need to set up check printing first."), {}, [this, lineItemIDs, window, finish](int) {
                         orv::Error error;
                         const auto child = m_context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
                         if (!child) {
                             qCWarning(orvApplicationLog, "No context for the check setup: %s", qPrintable(error.localizedDescription()));
                             finish(false);
                             endWork();
                             return;
                         }
                         // From here on the controller reads through the child context, so the
                         // settings just made are found there before the caller has committed
                         // them.
                         m_context = child;
                         configureCheckPrintingForWindow(window, child, m_accountID, [this, lineItemIDs, window, finish](int response) {
                             // A sheet without styles (a check layout that did not parse) ends
                             // with OK having stored nothing: there is nothing to commit or print.
                             bool written = false;
                             if (response == NSModalResponseOK)
                                 m_context->performBlockAndWait(
                                     [&] { written = ORVCheckPrintingStoredSettings::load(*m_context, m_accountID).has_value(); });
                             if (!written) {
                                 finish(false);
                                 return;
                             }
                             // The caller is told first, so that it can commit the setup before
                             // printing begins. The second pass gets an empty completion, which
                             // keeps the caller from being called twice.
                             finish(true);
                             printLineItemsInContext(lineItemIDs, window, {});
                         });
                         // The sheet or alert opened by the setup holds its own count by now, so
                         // giving up this one does not end the controller.
                         endWork();
                     });
        return;
    }

    if (!accountClass) {
        beginWork();
        presentAlert(window, checkControllerLocalized("Check printing is not supported for this account type."), QString(), {},
                     [this, finish](int) {
                         finish(false);
                         endWork();
                     });
        return;
    }
    orv::Error error;
    // The layout comes before the configurations, because selecting a style builds its placement
    // on the parsed primitives.
    if (!loadLayout(&error)) {
        beginWork();
        presentAlert(window, error.localizedDescription(), error.localizedRecoverySuggestion(), {}, [this, finish](int) {
            finish(false);
            endWork();
        });
        return;
    }
    // loadConfigurations reads this flag to decide whether the MICR and number cells are part of
    // the styles, so it is set first.
    m_requiresPreprintedStock = !checkControllerPrintsFullChecks(*accountClass);
    loadConfigurations(stored);
    QList<QVariantMap> checks;
    // The model is read inside the context's block and turned into plain maps, so that validation
    // and printing no longer touch it. The payer text used here was set by loadConfigurations.
    m_context->performBlockAndWait([&] {
        for (const auto& lineItem : std::as_const(lineItems))
            checks.append(ORVCheckPrintingCheckInfo::checkPrintingInfo(*lineItem, m_payerNameAndAddress, *m_book));
    });
    // The checks stand or fall together: if the validation finds something missing, none of them
    // is printed.
    if (canPrintChecks(checks, window))
        printChecks(checks, window);
    // False even when a print run has begun: the settings were there already, so the caller has
    // nothing to commit.
    finish(false);
}

bool ORVCheckPrintingController::canPrintChecks(const QList<QVariantMap>& checks, QWidget* window)
{
    // Without a style nothing can be found missing, and printChecks returns without printing in
    // that case.
    const ORVCheckPrintingConfiguration* style = selectedConfiguration();
    if (!style)
        return true;
    const ORVCheckPrintingValidation::Missing missing = ORVCheckPrintingValidation::missingInformation(m_primitives, *style, checks);
    if (missing == ORVCheckPrintingValidation::Missing::Nothing)
        return true;
    // Nothing is counted with beginWork here, because this alert has no callback that would come
    // back to the controller.
    presentAlert(window, ORVCheckPrintingValidation::messageText(),
                 ORVCheckPrintingValidation::informativeText(missing, accountName(), checks.size()), {}, {});
    return false;
}

std::unique_ptr<QPrinter> ORVCheckPrintingController::printSettingsForWindow(QWidget* window) const
{
    auto printer = std::make_unique<QPrinter>();
    auto* controller =
        window ? dynamic_cast<ORVDocumentWindowController*>(ORVMActionRouter::responderForWidget(window->window())) : nullptr;
    ORVDocument* document = controller ? controller->orvDocument() : nullptr;
    if (document) {
        // The settings are copied to a separate printer, so switching to full page below leaves
        // the document's own settings as they were. That switch has to follow the copy, since a
        // page layout carries its own page mode.
        checkControllerCopyPrintSettings(*document->printInfo(), *printer);
    } else {
        printer->setPageOrientation(QPageLayout::Portrait);
        qCInfo(orvApplicationLog, "We couldn't get the document print info, forcing to portrait");
    }
    // Check stock is measured from the paper's edges, and the styles fill the paper's width.
    printer->setFullPage(true);
    return printer;
}

void ORVCheckPrintingController::printChecks(const QList<QVariantMap>& checks, QWidget* window)
{
    const ORVCheckPrintingConfiguration* style = selectedConfiguration();
    if (!style)
        return;
    // Held by a unique pointer for now, so the early return below frees the printer when there are
    // no pages.
    std::unique_ptr<QPrinter> printer = printSettingsForWindow(window);
    if (m_printSettingsHook)
        m_printSettingsHook(*printer);
    // Measured after the hook, which may have changed the paper. In full-page mode this rectangle
    // is the whole sheet, in points, the unit of the style frames.
    const QSizeF pageSize = printer->pageRect(QPrinter::Point).size();
    const ORVCLayoutPrimitivePtr pages =
        ORVCheckPrintingPages::pagesForChecks(m_primitives, *style, checks, m_placement ? m_placement->topMargin() : 0, pageSize.width());
    if (!pages)
        return;
    m_lastPrintedPages = pages;

    // The view has no parent, so nothing else deletes it; the callback below does so when the run
    // ends.
    auto* view = new ORVMLayoutPrintRootView();
    // From here the printer is a plain pointer that the view's destruction frees, so the callback
    // has to run for either to be released.
    QPrinter* settings = printer.release();
    // The same owner serves the editor, so the printed panels get their answers about mirrors from
    // the selected style too.
    view->setPrimitiveOwner(m_owner);
    view->setPaginate(true);
    view->setImageablePageSize(pageSize);
    view->setRootPrimitive(pages);
    ORVMLayoutPrintOperation* operation = ORVMLayoutPrintOperation::layoutPrintOperationWithView(view, settings, view);
    operation->setShowsPrintPanel(m_showsPrintPanel);
    // Counted before the run starts, because the callback gives the count back and might come
    // before the call returns.
    beginWork();
    operation->runOperationModalForWindow(
        window,
        [this, view, settings](ORVMLayoutPrintOperation*, bool success, void*) {
            view->deleteLater();
            // The printer goes with the view, after the operation has let go of it.
            QObject::connect(view, &QObject::destroyed, [settings] { delete settings; });
            // Sent before endWork, while the controller is still held, so a listener may start
            // more work on it.
            emit didPrint(success);
            endWork();
        },
        nullptr);
}
