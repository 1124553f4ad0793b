#pragma once
// The inline editor of one transaction in the register. A header band with the type pop-up, the
// currency pop-up (two or more currencies), the running balance and the amount columns' titles;
// on the left the date and check number; the lines, 96 points in: the title line (payee), a
// separator, one row per split ending in an empty placeholder row (the split button under a
// single row); a message line; a footer band with the attachment well, the note, Cancel, Save and
// the import rule check box (imported transactions only). Fields show the
// presenter's values and write them back when their editing ends, then show the value again as
// the model normalised it. Before an amount or a transfer's category is typed into, the editor may
// ask the user first (cleared or reconciled amounts, transfers). The editor keeps the keyboard to
// itself: Tab and Shift-Tab cycle through its own controls, Return saves and Escape cancels
// (abandoning typed text).

#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"
#include "TransactionEntry/Views/ORVTransactionAttachmentImageView.h"

#include "MacOSSupport/Actions/ORVMResponder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <QHash>
#include <QToolButton>

#include <functional>
#include <memory>

class ORVMAutoCompleteTextField;
class ORVMPopover;
class ORVMTokenField;
class ORVTransactionEditorPresenter;
class ORVTransactionLineItemEditorView;
class ORVTransactionSecurityCostBasisMethodEditorView;
class ORVTransactionSecurityDistributionEditorView;
class ORVTransactionSecurityEditorPresenter;
class ORVTransactionSecurityExchangeEditorView;
class ORVTransactionSecurityIncomeCategoryEditorView;
class ORVTransactionSecurityLineView;
class ORVTransactionSecurityMoveValueEditorView;
class ORVTransactionSecuritySelectionEditorView;
class ORVTransactionTitleLineItemEditorView;
struct ORVTransactionEditorGuardQuestion;

class ORVTransactionEditorView : public QWidget,
                                 public ORVMResponder,
                                 public ORVTextEditingControllerDelegate,
                                 public ORVTransactionAttachmentImageViewDelegate {
    Q_OBJECT
public:
    // Shows a tag list in one tag field (through the field's controller).
    using TagSetter = std::function<void(const QVariantList& tags)>;
    // Attaches completion to a tag field the editor makes; the controller reports the field's
    // changed tag list to `owner` and answers how to show a list in the field.
    using TagFieldDecorator = std::function<TagSetter(ORVMTokenField* field, ORVTextEditingControllerDelegate* owner)>;
    // Shows the edited line item's import sources in a popover beside the sender.
    using ImportSourcesPresenter = std::function<ORVMPopover*(QWidget* sender)>;
    // The attachment's thumbnail size.
    static constexpr int attachmentImageSize = 80;

    explicit ORVTransactionEditorView(QWidget* parent = nullptr);
    ~ORVTransactionEditorView() override;

    // The width the editor asks for, and the narrowest it lays its grid out in: the register
    // host does not scroll sideways, so in a narrower pane the grid follows the pane's width
    // (text columns stay positive down to the floor).
    static constexpr int minimumEditorWidth = 676;
    static constexpr int minimumGridWidth = 480;
    // The lines start this far from the editor's left edge; the header and footer bands are this high.
    static constexpr int linesOffset = 96;
    static constexpr int bandHeight = 31;

    // The values shown come from (and edits go to) the presenter; none shows empty, disabled fields.
    void setPresenter(ORVTransactionEditorPresenter* presenter);
    ORVTransactionEditorPresenter* presenter() const { return m_presenter; }
    // Shows the presenter's values in every field again, and the rows the transaction has.
    void reloadFields();
    // The same, but text typed into a field and not yet written stays.
    void refreshFields();
    // Writes every typed field into the presenter; false (with the message shown and the field
    // focused) when a field holds text the model cannot take.
    bool commitFieldEditing();
    // Asks for the save: fields written, the host's veto, empty rows deleted, the memorized
    // transaction updated; then saveRequested. False when something stopped it.
    bool commitEditing();
    // Abandons typed text and asks for the discard (cancelRequested).
    void discardEditing();
    // The first field to type into: the type pop-up of a new transaction, the payee of an existing one.
    void selectFirstField(bool existing);

    // At commit, every empty split row goes (default), or only the empty placeholder.
    void setDeleteEmptyLineItems(bool deleteEmpty) { m_deleteEmptyLineItems = deleteEmpty; }
    // The host's veto before a commit (none: the editor commits without asking).
    void setShouldCommit(std::function<bool()> shouldCommit) { m_shouldCommit = std::move(shouldCommit); }
    // Called for every category field the editor makes (completion is attached there).
    void setCategoryFieldDecorator(std::function<void(QLineEdit*)> decorator);
    void setTagFieldDecorator(TagFieldDecorator decorator);
    void setImportSourcesPresenter(ImportSourcesPresenter presenter) { m_importSourcesPresenter = std::move(presenter); }
    // Attaches completion to the security field; the controller reports the chosen security to
    // `owner` and answers how to show a security (a model object as a QVariant, or none).
    using SecuritySetter = std::function<void(const QVariant& security)>;
    using SecurityFieldDecorator = std::function<SecuritySetter(QLineEdit* field, ORVTextEditingControllerDelegate* owner)>;
    void setSecurityFieldDecorator(SecurityFieldDecorator decorator);
    // Shows the sale lot allocation beside the sender (the cost-basis line's lots button); the
    // popover's OK has written into the edit when `finished` is called with true.
    using CostBasisLotsPresenter = std::function<ORVMPopover*(QWidget* sender, std::function<void(bool written)> finished)>;
    void setCostBasisLotsPresenter(CostBasisLotsPresenter presenter) { m_costBasisLotsPresenter = std::move(presenter); }
    // The lot popover while it is shown.
    ORVMPopover* costBasisLotsPopover() const;
    void showCostBasisLots(QWidget* sender);
    void closeCostBasisLotsPopover();

    // The controls in Tab order.
    QList<QWidget*> keyViewLoop() const;
    QComboBox* typeField() const { return m_type; }
    QComboBox* currencyField() const { return m_currency; }
    QLineEdit* dateField() const { return m_date; }
    QLineEdit* numberField() const { return m_number; }
    QLineEdit* payeeField() const;
    // The payee field, for its completion from memorized transactions.
    ORVMAutoCompleteTextField* payeeCompletionField() const;
    QLineEdit* noteField() const { return m_note; }
    QLabel* runningBalanceLabel() const { return m_runningBalance; }
    ORVTransactionTitleLineItemEditorView* titleLine() const { return m_titleLine; }
    QList<ORVTransactionLineItemEditorView*> splitRows() const { return m_rows; }
    // The security lines (shown for security types only).
    ORVTransactionSecuritySelectionEditorView* securitySelectionLine() const { return m_selectionLine; }
    ORVTransactionSecurityExchangeEditorView* securityExchangeLine() const { return m_exchangeLine; }
    ORVTransactionSecurityMoveValueEditorView* securityMoveValueLine() const { return m_moveValueLine; }
    ORVTransactionSecurityDistributionEditorView* securityDistributionLine() const { return m_distributionLine; }
    ORVTransactionSecurityIncomeCategoryEditorView* securityIncomeCategoryLine() const { return m_incomeLine; }
    ORVTransactionSecurityCostBasisMethodEditorView* securityCostBasisMethodLine() const { return m_costBasisLine; }
    // The lines above the rows in display order, and those below the separator.
    QList<QWidget*> transactionTypeViews() const { return m_linesAbove; }
    QList<QWidget*> linesBelowSeparator() const { return m_linesBelow; }
    QPushButton* splitButton() const { return m_split; }
    // The fields of an unsplit transaction: its one row's category and memo, and the amounts.
    QLineEdit* categoryField() const;
    QLineEdit* memoField() const;
    QLineEdit* decreaseField() const;
    QLineEdit* increaseField() const;
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    ORVTransactionAttachmentImageView* attachmentWell() const { return m_attachmentWell; }
    QCheckBox* createImportRuleCheckBox() const { return m_createImportRule; }
    QToolButton* importSourcesButton() const;
    // The import-sources popover while it is shown (one at a time).
    ORVMPopover* importPopover() const;
    void showImportSources(QWidget* sender);
    void closeImportPopover();
    QString messageText() const;
    // A message in words below the lines (a refused value, a failed save).
    void showMessage(const QString& message);
    bool showsColumnTitles() const;
    bool showsSeparator() const { return m_showSeparator; }

    // Split commands: a new empty split (focused), and deleting a row's split.
    void insertNewLineItem();
    void deleteLineItemForRow(ORVTransactionLineItemEditorView* row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // ORVTextEditingControllerDelegate: the tag fields' controllers report here.
    void editorDidSelectObject(QObject* editor, const QVariant& object, QWidget* control) override;
    void controlTextDidChange(QWidget* control) override;

    // The attachment well's questions.
    std::optional<bool> fileDropImageViewCanAcceptFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>& files) override;
    std::optional<bool> fileDropImageViewAcceptDraggedFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>& files) override;
    std::optional<bool> fileDropImageViewShouldGenerateImage(ORVMLayoutFileDropImageView*) override;
    std::optional<bool> fileDropImageViewShouldClearFiles(ORVMLayoutFileDropImageView*) override;
    std::optional<ORVAttachmentPreviewItem> previewItemForContentsOfFileDropImageView(ORVTransactionAttachmentImageView*) override;
    // Saves a copy of the attachment where the user chooses (a save panel as a sheet), then shows
    // its folder; a failed copy is shown in words.
    void exportAttachmentForContentsOfFileDropImageView(ORVTransactionAttachmentImageView*) override;
    // Shows a folder after an export (the desktop's file viewer by default).
    using FolderRevealer = std::function<void(const QString& folder)>;
    static void setFolderRevealer(FolderRevealer revealer);

signals:
    // Save was asked for and every field took its value.
    void saveRequested();
    void cancelRequested();
    // The editor's height changed with its rows: the host should measure it again.
    void resizeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Shows or hides the message line at once, laying the editor out again when that changes its size.
    void applyMessage(const QString& message);
    void watchField(QLineEdit* field);
    void setFieldText(QLineEdit* field, const QString& text);
    bool holdsTypedText(const QLineEdit* field) const;
    // Writes one field; false with the message when the model refused its text.
    bool commitField(QLineEdit* field, QString* message);
    void fieldEditingFinished(QLineEdit* field);
    void fieldTextEdited(QLineEdit* field);
    // Before typed text reaches a field: the guards, then the fix-up hand-over. False stops the key.
    bool fieldMayBeginEditing(QLineEdit* field, QEvent* event);
    void askGuardQuestion(const ORVTransactionEditorGuardQuestion& question, QLineEdit* field, QEvent* event);
    void toggleFixUp(QWidget* line);
    // The security lines: filled from the security presenter, their fields written to it.
    void makeSecurityLines();
    void reloadSecurityLines();
    bool commitSecurityField(QLineEdit* field, QString* message, bool* handled);
    QList<ORVTransactionSecurityLineView*> securityLines() const;
    QList<QLineEdit*> securityFields() const;
    bool isSecurityAmountField(const QLineEdit* field) const;
    // Moves the focus to the control after (before) `from` in the Tab loop.
    void moveFocusFrom(QWidget* from, bool forward);
    // Brings the rows in step with the presenter's splits, reusing a row for the same split.
    void updateLineItemViews();
    void updateVisibility();
    void reloadRow(ORVTransactionLineItemEditorView* row, int index, bool single);
    int rowIndexOfField(const QWidget* field) const;
    ORVTransactionLineItemEditorView* rowOfWidget(const QWidget* widget) const;
    void layoutFields();
    int contentHeight() const;
    void moveFocus(bool forward);
    void registerCommands();
    void reloadAttachment();
    // Turns text typed into the tag fields into tags (written through their controllers).
    void commitTagFields();
    ORVTransactionLineItemEditorView* rowOfTagField(const QWidget* field) const;

    ORVTransactionEditorPresenter* m_presenter = nullptr;
    std::function<bool()> m_shouldCommit;
    std::function<void(QLineEdit*)> m_categoryFieldDecorator;
    TagFieldDecorator m_tagFieldDecorator;
    QHash<const QWidget*, TagSetter> m_tagSetters;
    ImportSourcesPresenter m_importSourcesPresenter;
    QPointer<ORVMPopover> m_importPopover;
    SecurityFieldDecorator m_securityFieldDecorator;
    SecuritySetter m_securitySetter;
    CostBasisLotsPresenter m_costBasisLotsPresenter;
    QPointer<ORVMPopover> m_lotsPopover;
    std::unique_ptr<ORVTransactionSecurityEditorPresenter> m_securityPresenter;
    ORVTransactionSecuritySelectionEditorView* m_selectionLine = nullptr; // children
    ORVTransactionSecurityExchangeEditorView* m_exchangeLine = nullptr;
    ORVTransactionSecurityMoveValueEditorView* m_moveValueLine = nullptr;
    ORVTransactionSecurityDistributionEditorView* m_distributionLine = nullptr;
    ORVTransactionSecurityIncomeCategoryEditorView* m_incomeLine = nullptr;
    ORVTransactionSecurityCostBasisMethodEditorView* m_costBasisLine = nullptr;
    QList<QWidget*> m_linesAbove;
    QList<QWidget*> m_linesBelow;
    bool m_showRows = true;
    QPointer<ORVTransactionAttachmentImageView> m_attachmentWell;
    QPointer<QCheckBox> m_createImportRule;
    QPointer<QComboBox> m_type;
    QPointer<QComboBox> m_currency;
    QPointer<QLabel> m_runningBalance;
    QPointer<QLabel> m_decreaseTitle;
    QPointer<QLabel> m_increaseTitle;
    QPointer<QLabel> m_exchangeRateTitle;
    QPointer<QLabel> m_transactionAmountTitle;
    QPointer<QLineEdit> m_date;
    QPointer<QLineEdit> m_number;
    ORVTransactionTitleLineItemEditorView* m_titleLine = nullptr; // a child
    QList<ORVTransactionLineItemEditorView*> m_rows;
    QPointer<QPushButton> m_split;
    QPointer<QLabel> m_message;
    // The line's text last asked for, shown at the next mouse release while a button is held.
    QString m_pendingMessage;
    QPointer<QObject> m_messageReleaseWatcher;
    QPointer<QLineEdit> m_note;
    QPointer<QPushButton> m_cancel;
    QPointer<QPushButton> m_save;
    bool m_layoutWithExchangeRates = false;
    bool m_showSeparator = false;
    bool m_deleteEmptyLineItems = true;
    // Set while fields are filled from the presenter, so that no write goes back.
    bool m_reloading = false;
    bool m_keepTypedText = false;
    // Set while Escape abandons the edit: the fields' last editing writes nothing.
    bool m_abandoning = false;
    bool m_pendingFirstFocus = false;
    bool m_pendingExisting = true;
    // Set while a guard's question is open: no second question, no commit.
    bool m_asking = false;
};
