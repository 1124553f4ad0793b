#pragma once
// The statement sheet: the user reconciles one statement of an account. The details view takes
// the period and the opening and closing balances; "Next" shows the full view, the account's
// transactions in the register's reconcile style, checked off until the missing amount is zero;
// "Save" ends the sheet with -1000 after one commit of everything into the statement's context,
// "Cancel" with -1001 and nothing committed. The sheet is a window-modal dialog opened with
// open() on the opener's window; the opener gets the end code through its completion and commits
// its own context on -1000. Width, list height and the list's sorting are kept per document
// (staged on Save only). Main thread only.
#include "AccountViews/Presenters/ORVStatementEditorSession.h"

#include "MacOSSupport/Layout/ORVMLayoutRootView.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingStatement;
class ORVLineItemTablePrimitive;
class ORVPersistedStatementEditorSettings;
class ORVStatementEditorListSource;
class QVBoxLayout;

// End codes of the sheet.
inline constexpr int ORVStatementEditorSaveCode = -1000;
inline constexpr int ORVStatementEditorCancelCode = -1001;

// The document's transaction delete confirmation, shown on `window` for the line items: force -1
// lets the user choose between the line items and their whole transactions. The completion
// tells whether the user cancelled and whether whole transactions go.
using ORVTransactionDeleteConfirmationCompletion = std::function<void(bool cancelled, bool wholeTransactions)>;
using ORVTransactionDeleteConfirmation =
    std::function<void(QWidget* window, const QSet<QString>& lineItemIDs, qint64 force,
                       const std::shared_ptr<ORVCAccountingContext>& context, ORVTransactionDeleteConfirmationCompletion completion)>;

class ORVStatementEditorWindowController : public QDialog {
    Q_OBJECT
public:
    using Completion = std::function<void(int returnCode)>;

    explicit ORVStatementEditorWindowController(QWidget* parent = nullptr);
    ~ORVStatementEditorWindowController() override;

    // How long switching views animates (300 ms unless set; 0 applies the frame at once).
    static int animationDuration();
    static void setAnimationDuration(int milliseconds);
    static constexpr int minimumWidth = 616;
    static constexpr int minimumListHeight = 302;

    // The document's confirmation (none: deletions chosen in the sheet are not offered).
    void setDeleteConfirmation(ORVTransactionDeleteConfirmation confirmation) { m_deleteConfirmation = std::move(confirmation); }
    // Which line items "Next" checks off by itself: 0 none, 1 those of the period, 2 the cleared ones.
    qint64 initialSelectionOption() const { return m_initialSelectionOption; }
    void setInitialSelectionOption(qint64 option) { m_initialSelectionOption = option; }

    // Opens the sheet on the window for the statement (in the opener's writable context); false
    // with the error shown when it cannot. The completion gets -1000 or -1001.
    bool beginSheetModalForWindow(QWidget* window, const std::shared_ptr<ORVCAccountingStatement>& statement, Completion completion);

    ORVStatementEditorSession* session() const { return m_session.get(); }
    const std::shared_ptr<ORVLineItemTablePrimitive>& lineItemTablePrimitive() const { return m_table; }
    std::shared_ptr<ORVStatementEditorListSource> listSource() const { return m_listSource; }
    ORVMLayoutRootView* rootLayoutView() const { return m_rootView; }
    QFrame* detailsBox() const { return m_detailsBox; }
    QPushButton* confirmButton() const { return m_confirmButton; }
    QPushButton* backButton() const { return m_backButton; }
    QLineEdit* searchField() const { return m_searchField; }
    QLineEdit* startDateField() const { return m_startDateField; }
    QLineEdit* endDateField() const { return m_endDateField; }
    QLineEdit* beginningBalanceField() const { return m_beginningBalanceField; }
    QLineEdit* endingBalanceField() const { return m_endingBalanceField; }
    QLabel* missingAmountField() const { return m_missingAmountField; }
    QString messageString() const;
    bool isShowingFullView() const { return m_showFullView; }
    double scrollViewHeight() const { return m_scrollViewHeight; }
    double lastWindowWidth() const { return m_lastWindowWidth; }
    QVariantMap lineItemSortingState() const { return m_lineItemSortingState; }
    // The totals as the fields show them.
    QString totalText(const QString& name) const;
    // How often the totals were announced.
    int totalsUpdateCount() const { return m_totalsUpdateCount; }

    // ---- Actions ----
    void beginReconcile();
    void editDetails();
    void toggleFullView();
    // Saves the statement; one that does not balance asks first whether to adjust the balance,
    // leave it unfinished or keep checking off.
    void save();
    void cancel();
    bool insertLineItem();
    void findInSelection();
    void setSearchString(const QString& text);

    void restoreWithSettings(ORVPersistedStatementEditorSettings& settings);
    void saveSettings(ORVPersistedStatementEditorSettings& settings) const;
    void updateTotals();
    // Rebuilds the list and reloads the table, keeping what is still listed selected.
    void rebuildAndReload();
    void resizeWindowToFullSize(bool fullSize, bool animate);

    // ---- From the list ----
    bool toggleReconciledStatementForLineItems(const ORVStatementEditorLineItems& lineItems);
    void requestDeletionOfLineItems(const ORVStatementEditorLineItems& lineItems, const std::function<void(bool)>& completion);

signals:
    void totalsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void reject() override; // Escape cancels
    // Space in the list ticks (or unticks) the selected rows, as a click on their mark does.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void askHowToFinishUnbalancedStatement();
    void saveStatement();
    void buildWidgets();
    void buildDetailFields(QVBoxLayout* column);
    void buildDetailsBox(QVBoxLayout* column);
    void buildButtons(QVBoxLayout* column);
    bool commitDetailFields(QString* failure);
    void showDetailValues();
    void finish(int code);
    void presentError(const orv::Error& error);
    void presentAlert(const QString& message, const QString& informative);
    QRect screenLimit() const;

    std::unique_ptr<ORVStatementEditorSession> m_session;
    std::shared_ptr<ORVStatementEditorListSource> m_listSource;
    std::shared_ptr<ORVLineItemTablePrimitive> m_table;
    ORVTransactionDeleteConfirmation m_deleteConfirmation;
    Completion m_completion;
    QPointer<QWidget> m_parentWindow;
    qint64 m_initialSelectionOption = 0;
    bool m_showFullView = false;
    bool m_resizing = false;
    bool m_ended = false;
    double m_scrollViewHeight = minimumListHeight;
    double m_lastWindowWidth = minimumWidth;
    QVariantMap m_lineItemSortingState;
    int m_totalsUpdateCount = 0;
    int m_detailsHeight = 0;

    QPointer<QLabel> m_messageLabel;
    QPointer<QLineEdit> m_startDateField;
    QPointer<QLineEdit> m_endDateField;
    QPointer<QLineEdit> m_beginningBalanceField;
    QPointer<QLineEdit> m_endingBalanceField;
    QPointer<QFrame> m_detailsBox;
    QPointer<QWidget> m_reconcileDetailsView;
    QPointer<QScrollArea> m_scrollView;
    QPointer<ORVMLayoutRootView> m_rootView;
    QPointer<QLineEdit> m_searchField;
    QPointer<QLabel> m_totalDepositsField;
    QPointer<QLabel> m_totalWithdrawalsField;
    QPointer<QLabel> m_totalChecksField;
    QPointer<QLabel> m_totalInStatementField;
    QPointer<QLabel> m_totalField;
    QPointer<QLabel> m_missingAmountField;
    QPointer<QPushButton> m_confirmButton;
    QPointer<QPushButton> m_backButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_newTransactionButton;
    QPointer<QPropertyAnimation> m_animation;
};
