#pragma once
// Printing paper checks for transactions of a bank account. One controller serves one command and
// deletes itself (later) once its run has ended, the print operation included:
// - the account page's check-setup command calls `configureCheckPrintingForWindow` with a writable
//   context: only the setup sheet runs;
// - the register's and the reminders' print commands call `printLineItemIDs` with the line items'
//   ids in the context in which they hold them; on YES the caller commits that context.
// Alerts and the setup sheet go through the shared sheet presenter; the pages go through the layout
// print operation with the print panel as a sheet on the window. Main thread only.
//
// The setup sheet (`ORVCheckPrintingWindow`) edits through the controller: the selected style, the
// placement (top margin, check size, fields' frames, hidden fields, fonts), the payer block.
#include "ImportExport/CheckPrinting/ORVCheckPrintingConfiguration.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingPages.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingPlacement.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingStoredSettings.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingWindow.h"

#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelCell.h"
#include "platform/KeyValueCoding.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
enum ORVCAccountClass : quint64;
class ORVCheckPrintingAddressBook;
class ORVCheckPrintingEditorOwner;
class ORVMLayoutPrintOperation;
class ORVMLayoutPrintRootView;
class QPrinter;
class QWidget;
namespace orv {
class UndoManager;
}

class ORVCheckPrintingController : public QObject {
    Q_OBJECT
public:
    using SetupCompletion = std::function<void(int response)>;
    using PrintCompletion = std::function<void(bool contextWritten)>;

    explicit ORVCheckPrintingController(QObject* parent = nullptr);
    ~ORVCheckPrintingController() override;

    // The controller of one command (the register's print, the account page's check setup), set up
    // by the command hook when one is set.
    static ORVCheckPrintingController* makeForCommand();
    // Sets up every controller a command makes from now on (tests: a PDF printer, no print panel,
    // an address book of their own); an empty hook sets up nothing.
    static void setCommandSetupHook(std::function<void(ORVCheckPrintingController&)> hook);
    // Registers the register's check printer: each print makes its own controller.
    static void registerLineItemCheckPrinter();

    // ---- Entries ----
    // Sets up check printing for the account. The completion gets 1 when the sheet was committed,
    // 0 when it was cancelled, or the code of the alert that ended the run.
    void configureCheckPrintingForWindow(QWidget* window, const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                                         SetupCompletion completion);
    // One check per line item (ids that resolve to none are dropped). The completion (may be
    // empty) gets YES when the account's settings were written into `context` during this run
    // (a first setup), so that the caller commits it; NO when nothing was written.
    void printLineItemIDs(const QStringList& lineItemIDs, const std::shared_ptr<ORVCAccountingContext>& context, QWidget* window,
                          PrintCompletion completion);
    // Whether every check carries what the selected style prints; NO after an alert on the window.
    bool canPrintChecks(const QList<QVariantMap>& checks, QWidget* window);
    // Checks on one sheet of paper for the selected style.
    int checksPerPage() const;
    // Lays the checks out on pages and runs the print operation as a sheet on the window.
    void printChecks(const QList<QVariantMap>& checks, QWidget* window);

    // ---- The setup sheet's model ----
    QString accountID() const { return m_accountID; }
    bool requiresPreprintedStock() const { return m_requiresPreprintedStock; }
    const QList<ORVCheckPrintingConfiguration>& configurations() const { return m_configurations; }
    const ORVCheckPrintingConfiguration* selectedConfiguration() const;
    int selectedConfigurationIndex() const { return m_selectedIndex; }
    // Shows the style with its defaults; choosing the selected style again changes nothing.
    void setSelectedConfigurationIndex(int index);
    // The selected style back to its defaults, the top margin to 0; the sheet's undo is emptied.
    void resetCheckPrintingConfiguration();
    // The selected style's root primitive (what the editor shows and printing uses).
    ORVCLayoutPrimitivePtr editorRootPrimitive() const;
    // The editor's primitive owner (configures panels, answers the placement panels' questions).
    orv::ObjectRef primitiveOwner() const;
    ORVCheckPrintingPlacement* placement() const { return m_placement.get(); }
    // The sheet window's undo manager (none while no sheet is open).
    void setUndoManager(orv::UndoManager* undo);

    // The cells of the selected style in style order, and those selected in the panels.
    QList<ORVMLayoutPlacementPanelCellPtr> allCells() const { return m_allCells; }
    QList<ORVMLayoutPlacementPanelCellPtr> selectedCells() const { return m_selectedCells; }
    // The cell at the index becomes every panel's selection (and visible again when hidden).
    void takeSelectedCellAtIndex(int index);
    // Moves (or resizes) every selected cell by the offset through the check panel.
    void nudgeSelectedCells(QPointF offset, bool resize, bool snapToGrid);
    // Fonts of the selected cells whose font is not locked, with undo.
    void changeFont(const std::function<QFont(const QFont&)>& convert);

    // The payer block stored for the account; empty when none.
    QString payerNameAndAddress() const { return m_payerNameAndAddress; }
    // The payer text as typed: stored trimmed; the sample shows it, or the default when blank.
    void takePayerText(const QString& typed);
    QVariantMap dummyCheckInfo() const { return m_dummyCheckInfo; }

    // The sheet's OK: saves the setup; a failed save shows its error on the sheet, which stays
    // open. Answers whether the sheet may end.
    bool commitCheckPrintingConfiguration();
    // One page of sample checks numbered from 1000, on the sheet's window.
    void printSample();
    ORVCheckPrintingWindow* window() const { return m_sheet; }

    // ---- What tests and the sheet hook into ----
    // The address book the payer, bank and payee blocks come from (the program's has no cards).
    void setAddressBook(const ORVCheckPrintingAddressBook* book) { m_book = book; }
    // Adjusts the print settings before every print (a PDF file, say).
    void setPrintSettingsHook(std::function<void(QPrinter&)> hook) { m_printSettingsHook = std::move(hook); }
    // Whether the print panel is shown (on by default).
    void setShowsPrintPanel(bool shows) { m_showsPrintPanel = shows; }
    // Replaces the context's commit when the setup is saved.
    void setCommitHook(ORVCheckPrintingStoredSettings::Commit commit) { m_commitHook = std::move(commit); }
    // Parses this layout in place of the bundled check layout (empty: the bundled one).
    void setLayoutData(const QByteArray& layout) { m_layoutData = layout; }
    // The pages of the last print, as laid out.
    ORVCLayoutPrimitivePtr lastPrintedPages() const { return m_lastPrintedPages; }

    // The placement panels' answers (the editor's owner asks on their behalf).
    QList<std::shared_ptr<ORVMLayoutPlacementPanelPrimitive>> panelsOfSelectedStyle() const;
    std::shared_ptr<ORVMLayoutPlacementPanelPrimitive> panelOfSelectedStyle(const QString& panelID) const;
    void placementPanelDidSelectCell(ORVMLayoutPlacementPanelCell* cell);
    void placementPanelDidDeselectCell(ORVMLayoutPlacementPanelCell* cell);

signals:
    // The style shown changed (selected or reset).
    void configurationChanged();
    void selectionChanged();
    // The top margin or the check's size changed.
    void lengthsChanged();
    void didPrint(bool success);

private:
    struct Run;

    void openSetupSheet(QWidget* window, SetupCompletion completion);
    void sheetDidEnd(int response, const SetupCompletion& completion);
    void printLineItemsInContext(const QStringList& lineItemIDs, QWidget* window, const PrintCompletion& completion);
    // Parses the check layout afresh into `m_primitives`; false with the error.
    bool loadLayout(orv::Error* error);
    // The account's stored settings and its class (none when the account is gone), read in the
    // controller's context.
    void readAccount(std::optional<ORVCheckPrintingAccountSettings>& stored, std::optional<ORVCAccountClass>& accountClass) const;
    // The styles, the default one selected, then the account's stored settings applied.
    void loadConfigurations(const std::optional<ORVCheckPrintingAccountSettings>& stored);
    void applyStoredStyle(const ORVCheckPrintingStoredStyle& style);
    void showSelectedConfiguration();
    std::unique_ptr<QPrinter> printSettingsForWindow(QWidget* window) const;
    void presentAlert(QWidget* window, const QString& message, const QString& informative, const QStringList& buttons,
                      std::function<void(int)> completion);
    QString accountName() const;
    // Counts work in flight; the controller deletes itself once none is left.
    void beginWork();
    void endWork();

    QString m_accountID;
    std::shared_ptr<ORVCAccountingContext> m_context;
    ORVCheckPrintingPages::Primitives m_primitives;
    QList<ORVCheckPrintingConfiguration> m_configurations;
    int m_selectedIndex = -1;
    QVariantMap m_dummyCheckInfo;
    QString m_payerNameAndAddress;
    bool m_requiresPreprintedStock = false;
    std::unique_ptr<ORVCheckPrintingPlacement> m_placement;
    orv::UndoManager* m_undo = nullptr;
    QList<ORVMLayoutPlacementPanelCellPtr> m_allCells;
    QList<ORVMLayoutPlacementPanelCellPtr> m_selectedCells;
    std::shared_ptr<ORVCheckPrintingEditorOwner> m_owner;
    QPointer<ORVCheckPrintingWindow> m_sheet;
    const ORVCheckPrintingAddressBook* m_book = nullptr;
    std::function<void(QPrinter&)> m_printSettingsHook;
    bool m_showsPrintPanel = true;
    ORVCheckPrintingStoredSettings::Commit m_commitHook;
    ORVCLayoutPrimitivePtr m_lastPrintedPages;
    QByteArray m_layoutData;
    int m_work = 0;
};
