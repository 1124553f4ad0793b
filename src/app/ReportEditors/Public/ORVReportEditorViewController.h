#pragma once
// A report editor: the content of the popover the report frame opens from Edit. It is made with a
// report definition and edits its own copy of it (name and configuration), so nothing the page
// shows changes before a commit. From top to bottom it shows the report's name and currency, a row
// of segments with one segment per pane of the editor (hidden while it has none) and a box with
// the selected pane. Panes are loaded and observed the first time they are shown; the popover's
// Save and Cancel appear at the first edit.
//
// Save commits the header and then the shown panes in segment order into the copy; a refusal is
// shown on the popover's window and leaves the popover open. A saved report is then stored (in a
// new writable context of the document, committed at once); a failure is shown and the popover
// stays open with the user's changes. Only after all that the delegate (the frame) is told, and it
// takes the copy's configuration and name. Cancel or a click outside discards.
//
// The per-report editors derive from this class and answer `makeReportConfigurationViewControllers`.
// Main thread.
#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include "platform/Error.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <set>

class ORVCAccountingContext;
class ORVCAccountingReportConfiguration;
class ORVCAccountingReportDefinition;
class ORVReportEditorConfigurationViewControllerProtocol;
class ORVReportEditorViewController;
class ORVReportNameCurrencyEditorViewController;
class QAbstractButton;
class QButtonGroup;
class QStackedWidget;
class QVBoxLayout;
using ORVCAccountingReportConfigurationRef = std::shared_ptr<ORVCAccountingReportConfiguration>;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;

class ORVReportEditorControllerDelegate {
public:
    virtual ~ORVReportEditorControllerDelegate();
    virtual void reportEditorDidCommitChanges(ORVReportEditorViewController* editor) = 0;
    virtual void reportEditorDidCancelChanges(ORVReportEditorViewController* editor) = 0;
};

class ORVReportEditorViewController : public ORVViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    // Works on a copy of the definition (and of its configuration); a null definition gives an
    // editor of nothing.
    explicit ORVReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent = nullptr);
    ~ORVReportEditorViewController() override;

    // The edited copy of the definition, and its configuration.
    const ORVCAccountingReportDefinitionRef& reportDefinition() const { return m_reportDefinition; }
    ORVCAccountingReportConfigurationRef configuration() const;

    // Set before the view loads: currencies, the document currency, the store of saved reports.
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    void setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) { m_accountingContext = context; }

    // Not owned.
    ORVReportEditorControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVReportEditorControllerDelegate* delegate) { m_delegate = delegate; }

    // Hides the choice of a comparison period (the interval spending report's editor).
    bool suppressDateComparisonOption() const { return m_suppressDateComparisonOption; }
    void setSuppressDateComparisonOption(bool suppress) { m_suppressDateComparisonOption = suppress; }

    // True from the first edit of the header or of a shown pane.
    bool edited() const { return m_edited; }

    // ---- After the view loaded ----
    ORVReportNameCurrencyEditorViewController* nameCurrencyEditorViewController() const { return m_nameCurrencyEditor; }
    // The panes in segment order (they belong to this editor).
    const QList<ORVReportEditorConfigurationViewControllerProtocol*>& reportConfigurationViewControllers() const { return m_panes; }
    // The panes that have been shown, and so are observed and committed.
    bool isPaneObserved(const ORVReportEditorConfigurationViewControllerProtocol* pane) const;
    int selectedPaneIndex() const { return m_selectedPane; }
    // Shows the pane at `index` (what clicking its segment does).
    void selectPane(int index);
    QAbstractButton* segmentButton(int index) const;
    QStackedWidget* contentBox() const { return m_contentBox; }

    // The popover showing the editor, from its will-show until its will-close.
    ORVMPopoverViewController* popoverViewController() const { return m_popoverViewController; }

    // Writes the header and the shown panes into the copy; false with the first refusal.
    virtual bool applyEdits(orv::Error* error);
    // Discards field edits and what the shown panes keep to undo.
    void cancelChanges();

    // ---- Popover ----
    void popoverViewControllerWillShow(ORVMPopoverViewController* popover) override;
    void popoverViewControllerWillClose(ORVMPopoverViewController* popover) override;
    bool popoverViewControllerShouldDismissPopover(ORVMPopoverViewController* popover) override;
    bool popoverViewControllerHandleActionForButton(ORVMPopoverViewController* popover, qint64 button) override;

    // The message a name that is empty once trimmed is refused with.
    static QString emptyNameMessage();

protected:
    QWidget* loadView() override;
    // The panes of this editor in segment order; each becomes a child of the editor. The base has
    // none.
    virtual QList<ORVReportEditorConfigurationViewControllerProtocol*> makeReportConfigurationViewControllers();

    // What a subclass calls when its confirming button committed, and when the user cancelled.
    void tellDelegateDidCommitChanges();
    void tellDelegateDidCancelChanges();

private:
    void observePane(ORVReportEditorConfigurationViewControllerProtocol* pane);
    void noteEdit();
    // Save: commit, store a saved report, tell the delegate; false keeps the popover open.
    bool save();
    [[nodiscard]] orv::Error storeSavedReport();
    void presentError(const orv::Error& error);

    ORVCAccountingReportDefinitionRef m_reportDefinition;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    ORVReportEditorControllerDelegate* m_delegate = nullptr;
    bool m_suppressDateComparisonOption = false;
    bool m_edited = false;

    ORVReportNameCurrencyEditorViewController* m_nameCurrencyEditor = nullptr;
    QList<ORVReportEditorConfigurationViewControllerProtocol*> m_panes;
    std::map<const ORVReportEditorConfigurationViewControllerProtocol*, qint64> m_observationTokens;
    int m_selectedPane = -1;
    QVBoxLayout* m_mainStackView = nullptr;
    QWidget* m_segmentRow = nullptr;
    QButtonGroup* m_segmentedControl = nullptr;
    QStackedWidget* m_contentBox = nullptr;
    QPointer<ORVMPopoverViewController> m_popoverViewController;
};
