/*
 * Shows one transaction for inline editing and carries text between the fields and the presenter.
 * Values come down through reloadFields, which sets texts, rows and visibility, and go up through
 * commitField, which writes one field's typed text and may refuse it with a message. Key presses
 * pass eventFilter first, which moves the focus, presses Save or Cancel, or lets a guard question
 * hold back the first edit. The flags m_reloading, m_keepTypedText, m_asking and m_abandoning
 * decide which of these paths may run. The rows in m_rows follow the presenter's split keys, so a
 * row's position is the split index passed to the presenter.
 */
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "TransactionEntry/Presenters/ORVTransactionSecurityEditorPresenter.h"
#include "TransactionEntry/Views/ORVTransactionEditorColumnLayout.h"
#include "TransactionEntry/Views/ORVTransactionEditorLineViews.h"
#include "TransactionEntry/Views/ORVTransactionSecuirtyPriceEditField.h"
#include "TransactionEntry/Views/ORVTransactionSecurityEditorLines.h"

#include "TransactionEntry/ORVTransactionEntryActions.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>

namespace {

// Vertical places, in points from the editor's top: the lines start below the header band.
constexpr int ORVTransactionEditorViewLinesTop = 34;
// Added below each line, row, Split button and message. contentHeight and layoutFields both add it
// in the same places, so a change to one sum must be made in the other.
constexpr int ORVTransactionEditorViewLineSpacing = 2;
// The separator takes this height without being a widget: layoutFields skips it and paintEvent
// draws a one-point rule 5 / 2 = 2 points into it.
constexpr int ORVTransactionEditorViewSeparatorHeight = 5;
constexpr int ORVTransactionEditorViewLeftColumnX = 6;
constexpr int ORVTransactionEditorViewLeftColumnWidth = 84;
// Two fields of this height stand in the left column. The number field ends at 34 + 4 + 21 + 2 +
// 21 = 82, within the 34 + 2 * (21 + 4) = 84 points that the constant below reserves.
constexpr int ORVTransactionEditorViewFieldHeight = 21;
constexpr int ORVTransactionEditorViewButtonHeight = 25;
constexpr int ORVTransactionEditorViewMessageHeight = 18;
// The date and number on the left need this much of the inner area.
constexpr int ORVTransactionEditorViewLeftColumnBottom = ORVTransactionEditorViewLinesTop + 2 * (ORVTransactionEditorViewFieldHeight + 4);

// Whether a key press puts text into a field or takes some out (the moment editing begins).
bool ORVTransactionEditorViewKeyEdits(const QKeyEvent* key)
{
    // Tested before the modifiers, because the usual paste and cut shortcuts hold a modifier that
    // the next test would take for a command.
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut))
        return true;
    // A held Ctrl, Alt or Meta marks a command, not typing. Shift is not in the mask, so a capital
    // letter still counts as an edit.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Tested by key code, since the text these keys carry is a control character that the isPrint
    // test below would reject.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    const QString text = key->text();
    // Arrow and function keys carry no text, and Return or Tab carry a control character, so none
    // of them starts an edit.
    return !text.isEmpty() && text.at(0).isPrint();
}

// What a menu command names (a type's or a security's unique id): the item's data, or the
// command's represented object.
QString ORVTransactionEditorViewRepresentedString(const ORVMRepresentedObjectCommand& row, const ORVMCommand& command)
{
    // An action whose data was never set has an invalid variant and falls through to the
    // represented object. Valid data wins when both are there.
    if (const auto* action = qobject_cast<const QAction*>(command.source()); action && action->data().isValid())
        return action->data().toString();
    return row.representedObject.toString();
}

} // namespace

// Builds every control once; later changes only fill, show, hide or place them. The order matters
// at the end: setPresenter fills all lines, so the title line, the security lines, the buttons and
// the message must exist by then.
ORVTransactionEditorView::ORVTransactionEditorView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("transaction-editor"));
    // The focus belongs to the controls inside, never to the editor itself. The commands still
    // find the editor through the responder set at the end of the constructor.
    setFocusPolicy(Qt::NoFocus);
    // paintEvent covers the whole rectangle itself, so a background fill beneath it would be
    // wasted.
    setAutoFillBackground(false);

    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("transaction-type"));
    m_type->setFocusPolicy(Qt::StrongFocus);
    // The filter brings the combo box's Tab, Return and Escape to eventFilter, so they act as they
    // do in the text fields.
    m_type->installEventFilter(this);
    // QComboBox emits activated for the user's choice and not for setCurrentIndex, so filling the
    // box in reloadFields does not write back to the presenter.
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        if (m_reloading || !m_presenter)
            return;
        m_presenter->setTransactionTypeIndex(index);
        // A new type can change the column titles, the lines shown and the derived amounts, so
        // everything is read again while unwritten typed text is kept.
        refreshFields();
    });
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("transaction-currency"));
    m_currency->setFocusPolicy(Qt::StrongFocus);
    m_currency->installEventFilter(this);
    connect(m_currency, &QComboBox::activated, this, [this](int index) {
        if (m_reloading || !m_presenter)
            return;
        m_presenter->setCurrencyIndex(index);
        refreshFields();
    });
    m_runningBalance = new QLabel(this);
    m_runningBalance->setObjectName(QStringLiteral("running-balance"));
    m_runningBalance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_decreaseTitle = ORVTransactionEditorColumnTitle(this, tr("Payment"));
    m_increaseTitle = ORVTransactionEditorColumnTitle(this, tr("Deposit"));
    m_exchangeRateTitle = ORVTransactionEditorColumnTitle(this, tr("Rate"));
    m_transactionAmountTitle = ORVTransactionEditorColumnTitle(this, tr("Amount"));

    m_date = ORVTransactionEditorMakeField(this, QStringLiteral("date"), tr("Date"), Qt::AlignLeft);
    m_number = ORVTransactionEditorMakeField(this, QStringLiteral("number"), tr("Number"), Qt::AlignLeft);
    m_titleLine = new ORVTransactionTitleLineItemEditorView(this);
    connect(m_titleLine->fixUpButton(), &QToolButton::clicked, this, [this] { toggleFixUp(m_titleLine); });
    makeSecurityLines();
    m_split = new QPushButton(tr("Split"), this);
    m_split->setObjectName(QStringLiteral("split"));
    m_split->setToolTip(tr("Divide this transaction among several categories"));
    // An auto-default button could answer Return on its own inside a dialog. Here eventFilter
    // decides what Return presses.
    m_split->setAutoDefault(false);
    m_split->setFocusPolicy(Qt::StrongFocus);
    m_split->installEventFilter(this);
    connect(m_split, &QPushButton::clicked, this, &ORVTransactionEditorView::insertNewLineItem);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(false);
    QPalette warning = m_message->palette();
    warning.setColor(QPalette::WindowText, QColor(0xc0, 0x1c, 0x28));
    m_message->setPalette(warning);
    m_message->hide();
    m_note = ORVTransactionEditorMakeField(this, QStringLiteral("note"), tr("Note"), Qt::AlignLeft);
    m_attachmentWell = new ORVTransactionAttachmentImageView(this);
    m_attachmentWell->setObjectName(QStringLiteral("attachment"));
    m_attachmentWell->setToolTip(tr("Attachment: drop or paste a file here"));
    // The well calls back through this plain pointer for accepting, clearing, drawing, exporting
    // and previewing files. The destructor resets it.
    m_attachmentWell->delegate = this;
    // It stands in the footer band, lower than a free-standing well.
    m_attachmentWell->setMinimumSize(24, 20);
    m_attachmentWell->setFrameShape(QFrame::StyledPanel);
    m_attachmentWell->setAlignment(Qt::AlignCenter);
    QFont wellFont = m_attachmentWell->font();
    wellFont.setPointSizeF(wellFont.pointSizeF() * 0.85);
    m_attachmentWell->setFont(wellFont);
    QPalette wellPalette = m_attachmentWell->palette();
    // The well shows the word "Attach" when it has no image; the placeholder colour makes it read
    // as a hint and not as a value.
    wellPalette.setColor(QPalette::WindowText, wellPalette.color(QPalette::PlaceholderText));
    m_attachmentWell->setPalette(wellPalette);
    m_createImportRule = new QCheckBox(tr("Import rule"), this);
    m_createImportRule->setObjectName(QStringLiteral("create-import-rule"));
    m_createImportRule->setToolTip(tr("Create an import rule: later imports of this payee are categorized the same way"));
    m_createImportRule->setFocusPolicy(Qt::StrongFocus);
    m_createImportRule->installEventFilter(this);
    m_createImportRule->hide();
    // Unlike activated, toggled is also emitted when setChecked changes the box in reloadFields.
    // Without the m_reloading test, loading a transaction would write the setting back.
    connect(m_createImportRule, &QCheckBox::toggled, this, [this](bool checked) {
        if (!m_reloading && m_presenter && m_presenter->isEditing())
            m_presenter->setCreateImportRule(checked);
    });
    connect(m_titleLine->importSourcesButton(), &QToolButton::clicked, this,
            [this] { showImportSources(m_titleLine->importSourcesButton()); });
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_save = new QPushButton(tr("Save"), this);
    m_save->setObjectName(QStringLiteral("save"));
    for (QPushButton* button : {m_cancel.data(), m_save.data()}) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAutoDefault(false);
        button->installEventFilter(this);
    }
    // The title line's transaction amount field is left out on purpose of the wiring: commitField
    // has no case for it, and its text comes from the presenter alone.
    for (QLineEdit* field :
         std::initializer_list<QLineEdit*>{m_date.data(), m_number.data(), m_note.data(), m_titleLine->titleField(),
                                           m_titleLine->decreaseField(), m_titleLine->increaseField(), m_titleLine->exchangeRateField()})
        watchField(field);
    connect(m_cancel, &QPushButton::clicked, this, &ORVTransactionEditorView::discardEditing);
    connect(m_save, &QPushButton::clicked, this, &ORVTransactionEditorView::commitEditing);
    // Gives the well the editor's key handling, as it is a stop in keyViewLoop. A QLineEdit test
    // in eventFilter keeps the edit guard from applying to it.
    m_attachmentWell->installEventFilter(this);
    registerCommands();
    // While the editor holds the focus the register's commands reach it first.
    ORVMActionRouter::setResponderForWidget(this, this);
    // Leaves the new editor in its resting state: controls disabled, texts empty and one blank
    // row, until a presenter with an edit in progress is set.
    setPresenter(nullptr);
}

// The popovers are closed while the members they use still exist. The well is a child widget,
// deleted by the QWidget destructor after this body has run, so its delegate is cleared to keep it
// from calling an editor that is already gone.
ORVTransactionEditorView::~ORVTransactionEditorView()
{
    closeImportPopover();
    closeCostBasisLotsPopover();
    if (m_attachmentWell)
        m_attachmentWell->delegate = nullptr;
}

// Registers the commands the editor answers while it holds the focus. An action may come with a
// validator that decides whether it is enabled and may reword its menu item; the handlers test the
// state again, since a command can run without a menu.
void ORVTransactionEditorView::registerCommands()
{
    namespace A = ORVTransactionEntryActions;
    const auto editing = [this] { return m_presenter && m_presenter->isEditing(); };
    const auto nothing = [](QObject*) {};
    const auto off = [](const ORVMValidationItem&) { return false; };
    ORVMResponder::addAction(A::insertNewLineItem, [this](QObject*) { insertNewLineItem(); });
    // The edit command turns into the save command during an edit. It goes through a click on
    // Save, so it takes the button's path and does nothing while the button is disabled.
    ORVMResponder::addAction(
        A::editSelectedTransaction, [this](QObject*) { m_save->click(); },
        [](const ORVMValidationItem& item) {
            // Validation can arrive without a menu item, so the text is set only when there is
            // one.
            if (item.item)
                item.item->setText(tr("Save Transaction"));
            return true;
        });
    // The register's commands of these names must not act on its rows while a transaction is edited.
    for (const QString& action :
         {A::insertNewTransaction, A::updateWithCategory, A::updateWithTag, A::buildReportMenu, A::editPayee, A::makeScheduledTransaction})
        ORVMResponder::addAction(action, nothing, off);
    // The Edit menu works on the focused field, never on the register's rows behind the editor.
    const auto focusedText = [this]() -> QWidget* {
        QWidget* focused = QApplication::focusWidget();
        // The focus counts only when it is inside this editor and in a text control. A focused
        // button, combo box or field elsewhere gives null, which turns the edit commands off.
        return focused && isAncestorOf(focused) && (qobject_cast<QLineEdit*>(focused) || qobject_cast<QTextEdit*>(focused)) ? focused
                                                                                                                            : nullptr;
    };
    // QLineEdit and QTextEdit share no base class with these slots, so each command is given as a
    // pair of member functions and the focused field's class picks one when the command runs.
    const auto onField = [focusedText](auto lineCommand, auto textCommand) {
        return [focusedText, lineCommand, textCommand](QObject*) {
            QWidget* field = focusedText();
            if (auto* line = qobject_cast<QLineEdit*>(field))
                (line->*lineCommand)();
            else if (auto* text = qobject_cast<QTextEdit*>(field))
                (text->*textCommand)();
        };
    };
    const auto hasField = [focusedText](const ORVMValidationItem&) { return focusedText() != nullptr; };
    ORVMResponder::addAction(A::selectAll, onField(&QLineEdit::selectAll, &QTextEdit::selectAll), hasField);
    ORVMResponder::addAction(A::cut, onField(&QLineEdit::cut, &QTextEdit::cut), hasField);
    ORVMResponder::addAction(A::copy, onField(&QLineEdit::copy, &QTextEdit::copy), hasField);
    ORVMResponder::addAction(A::paste, onField(&QLineEdit::paste, &QTextEdit::paste), hasField);
    // In the editor this command deletes text, not rows. A line edit loses its selection or,
    // without one, the character after the cursor; a text edit loses its selection only.
    ORVMResponder::addAction(A::deleteLineItems, [focusedText](QObject*) {
        if (auto* line = qobject_cast<QLineEdit*>(focusedText()))
            line->del();
        else if (auto* text = qobject_cast<QTextEdit*>(focusedText()))
            text->textCursor().removeSelectedText();
    });
    // The presenter's answer decides the refresh: an identifier it does not take leaves the fields
    // as they are.
    ORVMResponder::addAction(
        A::updateWithTransactionType, [this, editing](const ORVMRepresentedObjectCommand& row, const ORVMCommand& command) {
            if (editing() && m_presenter->setTransactionTypeID(ORVTransactionEditorViewRepresentedString(row, command)))
                refreshFields();
        });
    // Enabled only while the edited transaction's type needs a security, so the command cannot put
    // one on a plain transaction.
    ORVMResponder::addAction(
        A::updateWithSecurity,
        [this, editing](const ORVMRepresentedObjectCommand& row, const ORVMCommand& command) {
            if (editing() && m_presenter->setSecurityID(ORVTransactionEditorViewRepresentedString(row, command)))
                refreshFields();
        },
        [this, editing](const ORVMValidationItem&) { return editing() && m_presenter->requiresSecurity(); });
    ORVMResponder::addAction(
        A::toggleReconciledStateOfSelection,
        [this, editing](QObject*) {
            if (!editing())
                return;
            m_presenter->toggleCleared();
            refreshFields();
        },
        [this, editing](const ORVMValidationItem& item) {
            // The wording follows the current state: a cleared transaction offers "Mark
            // Uncleared". Without an edit it reads "Mark Cleared".
            if (item.item)
                item.item->setText(editing() && m_presenter->isCleared() ? tr("Mark Uncleared") : tr("Mark Cleared"));
            return true;
        });
}

// Ties a field to the three stages of an edit: the event filter sees a key before the field does,
// textEdited follows the typing, and editingFinished writes the value. textEdited is not emitted
// for setText, so filling a field does not look like typing.
void ORVTransactionEditorView::watchField(QLineEdit* field)
{
    field->installEventFilter(this);
    connect(field, &QLineEdit::editingFinished, this, [this, field] { fieldEditingFinished(field); });
    connect(field, &QLineEdit::textEdited, this, [this, field] { fieldTextEdited(field); });
}

// Reaches the rows that exist now and the income line. The decorator is kept because
// updateLineItemViews applies it to rows made later.
void ORVTransactionEditorView::setCategoryFieldDecorator(std::function<void(QLineEdit*)> decorator)
{
    m_categoryFieldDecorator = std::move(decorator);
    if (!m_categoryFieldDecorator)
        return;
    for (ORVTransactionLineItemEditorView* row : std::as_const(m_rows))
        m_categoryFieldDecorator(row->categoryField());
    m_categoryFieldDecorator(m_incomeLine->categoryField());
}

void ORVTransactionEditorView::setTagFieldDecorator(TagFieldDecorator decorator)
{
    // The old setters came from the former decorator and are dropped even when the new one is
    // empty; the tag fields are then filled directly through setObjectValue.
    m_tagFieldDecorator = std::move(decorator);
    m_tagSetters.clear();
    if (!m_tagFieldDecorator)
        return;
    // Each decorated field gets its own setter, stored by field. reloadRow looks it up there, and
    // updateLineItemViews removes it when the row goes.
    for (ORVTransactionLineItemEditorView* row : std::as_const(m_rows))
        m_tagSetters.insert(row->tagField(), m_tagFieldDecorator(row->tagField(), this));
    m_tagSetters.insert(m_incomeLine->tagField(), m_tagFieldDecorator(m_incomeLine->tagField(), this));
}

// Switches the editor to another transaction, or to none with null. The security presenter wraps
// the given one and is owned here, so it is rebuilt with each call.
void ORVTransactionEditorView::setPresenter(ORVTransactionEditorPresenter* presenter)
{
    // Another transaction (or none): the popover of the last one's sources goes.
    closeImportPopover();
    closeCostBasisLotsPopover();
    m_presenter = presenter;
    m_securityPresenter = presenter ? std::make_unique<ORVTransactionSecurityEditorPresenter>(presenter) : nullptr;
    // A full reload and not refreshFields: text still typed for the previous transaction must be
    // overwritten, or it would be written into the new one.
    reloadFields();
    reloadAttachment();
}

QToolButton* ORVTransactionEditorView::importSourcesButton() const
{
    return m_titleLine->importSourcesButton();
}

ORVMPopover* ORVTransactionEditorView::importPopover() const
{
    // A popover that was closed but still exists counts as none, so callers can take a non-null
    // result as an open popover.
    return m_importPopover && m_importPopover->isShown() ? m_importPopover.data() : nullptr;
}

void ORVTransactionEditorView::showImportSources(QWidget* sender)
{
    // One popover at a time.
    if (importPopover() || !m_importSourcesPresenter || !m_presenter || !m_presenter->isEditing() || !sender)
        return;
    m_importPopover = m_importSourcesPresenter(sender);
}

void ORVTransactionEditorView::closeImportPopover()
{
    // Closes it only when it is showing, but forgets the pointer in either case.
    if (ORVMPopover* popover = importPopover())
        popover->close();
    m_importPopover = nullptr;
}

// ---- Tags ----

ORVTransactionLineItemEditorView* ORVTransactionEditorView::rowOfTagField(const QWidget* field) const
{
    for (ORVTransactionLineItemEditorView* row : m_rows)
        if (field && row->tagField() == field)
            return row;
    return nullptr;
}

// Receives the object chosen in a decorated field and tells the fields apart by the control
// pointer: the security field, the income line's tags, then the tags of a split row. A control
// that matches none of them is ignored, as is a report made while the fields are being filled.
void ORVTransactionEditorView::editorDidSelectObject(QObject*, const QVariant& object, QWidget* control)
{
    if (!m_reloading && m_presenter && m_presenter->isEditing() && control && control == m_selectionLine->securityField()) {
        // A security the text names is the transaction's at once. Text that names none yet is
        // not written while it is typed (a new security would clear the shares and price); when
        // editing ends the field shows the transaction's security again.
        if (!object.isValid())
            return;
        // Refreshes only when the presenter took the security, as its answer tells.
        if (m_securityPresenter->setSecurity(object))
            refreshFields();
        return;
    }
    // The income line is not in m_rows, so rowOfTagField would not find it. It is handled here
    // with its own split index.
    if (!m_reloading && m_presenter && m_presenter->isEditing() && control && control == m_incomeLine->tagField()) {
        // Chosen tags are written even when they are the same.
        m_presenter->setSplitTags(ORVTransactionEditorPresenter::incomeCategoryLine, object.toList());
        refreshFields();
        return;
    }
    ORVTransactionLineItemEditorView* row = rowOfTagField(control);
    if (m_reloading || !row || !m_presenter || !m_presenter->isEditing())
        return;
    const int index = int(m_rows.indexOf(row));
    m_presenter->setSplitTags(index, object.toList());
    // With several rows the presenter must know whether this one still holds data, since that
    // decides where the empty placeholder stands. A single row is never a placeholder.
    if (m_rows.size() > 1)
        m_presenter->splitDidChangeTextHasData(index, m_presenter->splitHasValue(index));
    refreshFields();
}

void ORVTransactionEditorView::controlTextDidChange(QWidget* control)
{
    ORVTransactionLineItemEditorView* row = rowOfTagField(control);
    // An unsplit transaction has no placeholder to keep up to date, so typing in its tag field
    // changes no rows.
    if (m_reloading || !row || !m_presenter || !m_presenter->isEditing() || m_rows.size() < 2)
        return;
    // A tag being typed into the placeholder already counts: the next placeholder appears.
    m_presenter->splitDidChangeTextHasData(int(m_rows.indexOf(row)), row->showsText());
    // Only the set of rows is brought in step. The fields of existing rows are not refilled, so
    // the word being typed is not disturbed.
    updateLineItemViews();
}

void ORVTransactionEditorView::commitTagFields()
{
    // Fields without an unfinished word are skipped, so their tags are not reported again.
    for (ORVTransactionLineItemEditorView* row : std::as_const(m_rows)) {
        ORVMTokenField* field = row->tagField();
        if (!field->hasUntokenizedText())
            continue;
        // As Tab in the field: the typed word becomes a tag, which its controller reports.
        field->selectUntokenizedText();
        // Moving the cursor without keeping its anchor drops the selection and leaves the caret
        // just after the word that is then turned into a tag.
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(cursor.selectionEnd());
        field->setTextCursor(cursor);
        field->tokenizeTypedText();
    }
}

// ---- Attachment ----

void ORVTransactionEditorView::reloadAttachment()
{
    const bool editing = m_presenter && m_presenter->isEditing();
    m_attachmentWell->setEnabled(editing);
    const QUrl file = editing ? m_presenter->attachmentFileURL() : QUrl();
    // No attachment gives an empty list, not a list holding one empty URL.
    m_attachmentWell->setAttachmentFileURLs(file.isEmpty() ? QList<QUrl>() : QList<QUrl>{file});
    m_attachmentWell->setToolTip(file.isEmpty() ? tr("Attachment: drop or paste a file here")
                                     : editing  ? m_presenter->attachmentName()
                                                : QString());
    // Draws the thumbnail or the hint at once, using the same code as the well's own request.
    fileDropImageViewShouldGenerateImage(m_attachmentWell);
}

std::optional<bool> ORVTransactionEditorView::fileDropImageViewCanAcceptFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>& files)
{
    // One file is an attachment; more are refused.
    return m_presenter && m_presenter->isEditing() && files.size() == 1;
}

std::optional<bool> ORVTransactionEditorView::fileDropImageViewAcceptDraggedFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>& files)
{
    // Repeats the one-file test, so that files.first() is never reached with an empty list.
    if (!m_presenter || !m_presenter->isEditing() || files.size() != 1)
        return false;
    // Kept until the edit commits; a discard forgets it.
    m_presenter->attachmentEditor().setFileURLToImport(files.first());
    m_attachmentWell->setToolTip(files.first().fileName());
    return true;
}

std::optional<bool> ORVTransactionEditorView::fileDropImageViewShouldGenerateImage(ORVMLayoutFileDropImageView*)
{
    QImage image;
    // The callback writes into a local variable by reference, so the image must be delivered
    // before makeImageForSize returns. Nothing delivered leaves the image null, which shows the
    // hint.
    if (m_presenter && m_presenter->isEditing())
        m_presenter->attachmentEditor().makeImageForSize(QSize(attachmentImageSize, attachmentImageSize),
                                                         [&image](const QImage& made) { image = made; });
    // The thumbnail fits the well; an empty well says what it is for.
    const QSize inside = m_attachmentWell->contentsRect().size() - QSize(4, 4);
    // Only shrinks, keeping the proportions: a 64 by 64 image in a space of 80 by 20 becomes 20 by
    // 20, while one that already fits is left as it is. A well smaller than the margin gives an
    // invalid size and skips the scaling.
    if (!image.isNull() && inside.isValid() && (image.width() > inside.width() || image.height() > inside.height()))
        image = image.scaled(inside, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_attachmentWell->setAttachmentImage(image);
    if (image.isNull())
        m_attachmentWell->setText(tr("Attach"));
    return false;
}

std::optional<bool> ORVTransactionEditorView::fileDropImageViewShouldClearFiles(ORVMLayoutFileDropImageView*)
{
    // The removal is held by the attachment editor, whose changes discardEditing reverts, so
    // cancelling the edit brings the stored file back.
    if (m_presenter && m_presenter->isEditing())
        m_presenter->attachmentEditor().deleteAttachment();
    m_attachmentWell->setAttachmentImage(QImage());
    m_attachmentWell->setText(tr("Attach"));
    return true;
}

namespace {
ORVTransactionEditorView::FolderRevealer& ORVTransactionEditorViewFolderRevealer()
{
    // One revealer serves all editors of the process. It is made on first use and starts empty, in
    // which case the export opens the folder through QDesktopServices.
    static ORVTransactionEditorView::FolderRevealer revealer;
    return revealer;
}
} // namespace

void ORVTransactionEditorView::setFolderRevealer(FolderRevealer revealer)
{
    ORVTransactionEditorViewFolderRevealer() = std::move(revealer);
}

// Saves a copy of the attachment where the user chooses, then shows the folder it went to. The
// sheet reports back through a callback, so everything after the choice happens there.
void ORVTransactionEditorView::exportAttachmentForContentsOfFileDropImageView(ORVTransactionAttachmentImageView*)
{
    // One empty name covers the cases of no presenter, no edit and no name to propose; all of them
    // end in a beep with no panel.
    const QString proposed = m_presenter && m_presenter->isEditing() ? m_presenter->attachmentExportName() : QString();
    if (proposed.isEmpty()) {
        ORVMBeep();
        return;
    }
    auto* panel = new QFileDialog(window(), tr("Export Attachment"));
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    // The proposed name's last suffix sets the filter: "receipt.pdf" gives "PDF files (*.pdf)" and
    // adds "pdf" when the user types a name without one. A name without a suffix gets no filter.
    if (const QString extension = QFileInfo(proposed).suffix(); !extension.isEmpty()) {
        panel->setNameFilter(tr("%1 files (*.%2)").arg(extension.toUpper(), extension));
        panel->setDefaultSuffix(extension);
    }
    panel->selectFile(proposed);
    // The sheet may finish after the editor is gone, so the callback holds a guarded pointer and
    // tests it before any use.
    const QPointer<ORVTransactionEditorView> self = this;
    ORVMSheetPresenter::shared().presentSheet(window(), panel, [self, panel](int response) {
        // The choice is read before the panel is given up. The panel is released on every path,
        // including a cancelled sheet or a vanished editor, because this comes before the tests.
        const QStringList chosen = panel->selectedFiles();
        panel->deleteLater();
        if (!self || response != NSModalResponseOK || !self->m_presenter || chosen.isEmpty())
            return;
        const QString path = chosen.constFirst();
        QString message;
        if (!self->m_presenter->exportAttachment(path, &message)) {
            ORVMAlert alert = ORVMAlert::make(tr("The attachment could not be exported."));
            alert.style = ORVMAlert::Style::Critical;
            alert.informativeText = message;
            ORVMSheetPresenter::shared().presentAlert(self->window(), alert, {});
            return;
        }
        // Opens the containing folder and not the exported file itself.
        const QString folder = QFileInfo(path).absolutePath();
        if (const auto& revealer = ORVTransactionEditorViewFolderRevealer())
            revealer(folder);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
}

std::optional<ORVAttachmentPreviewItem>
ORVTransactionEditorView::previewItemForContentsOfFileDropImageView(ORVTransactionAttachmentImageView*)
{
    if (!m_presenter || !m_presenter->isEditing())
        return std::nullopt;
    const QUrl file = m_presenter->attachmentFileURL();
    // An empty URL means there is nothing to preview, the same answer as without an edit.
    if (file.isEmpty())
        return std::nullopt;
    return ORVAttachmentPreviewItem{file, m_presenter->attachmentName()};
}

QLineEdit* ORVTransactionEditorView::payeeField() const
{
    return m_titleLine->titleField();
}

ORVMAutoCompleteTextField* ORVTransactionEditorView::payeeCompletionField() const
{
    return m_titleLine->titleField();
}

QLineEdit* ORVTransactionEditorView::categoryField() const
{
    // Null when no rows are shown, as for a security type that has none, so callers must test the
    // result.
    return m_rows.isEmpty() ? nullptr : m_rows.first()->categoryField();
}

QLineEdit* ORVTransactionEditorView::memoField() const
{
    return m_rows.isEmpty() ? nullptr : m_rows.first()->memoField();
}

QLineEdit* ORVTransactionEditorView::decreaseField() const
{
    // A split transaction's own amounts stand on the title line.
    if (m_rows.size() > 1 || m_rows.isEmpty())
        return m_titleLine->decreaseField();
    return m_rows.first()->decreaseField();
}

// Mirrors decreaseField: exactly one row holds the amounts itself; with none or several they stand
// on the title line.
QLineEdit* ORVTransactionEditorView::increaseField() const
{
    if (m_rows.size() > 1 || m_rows.isEmpty())
        return m_titleLine->increaseField();
    return m_rows.first()->increaseField();
}

bool ORVTransactionEditorView::showsColumnTitles() const
{
    // isHidden gives the label's own state, so the answer is right even while the editor is not on
    // screen, where isVisible would be false.
    return !m_decreaseTitle->isHidden();
}

// ---- Filling the fields ----

bool ORVTransactionEditorView::holdsTypedText(const QLineEdit* field) const
{
    // The payee's completion puts text into the field without marking it typed.
    return field->isModified() || (field == payeeField() && payeeCompletionField()->isEditing());
}

// The one way the editor fills its line edits. While m_keepTypedText is set, unwritten typing wins
// over the presenter's value; otherwise the value replaces whatever is there.
void ORVTransactionEditorView::setFieldText(QLineEdit* field, const QString& text)
{
    // A refresh after one field's value was written keeps what is typed in the others.
    if (m_keepTypedText && holdsTypedText(field))
        return;
    // setText also clears QLineEdit's modified mark. commitField relies on that: a field filled
    // here counts as showing a bound value and is not written back.
    field->setText(text);
    // A field too narrow for its text shows the text's beginning, not its end.
    if (!field->hasFocus())
        field->setCursorPosition(0);
}

void ORVTransactionEditorView::refreshFields()
{
    // Set for this one reload only. A direct call of reloadFields replaces typed text as well,
    // which suits a new transaction or a finished commit.
    m_keepTypedText = true;
    reloadFields();
    m_keepTypedText = false;
}

// Brings the whole editor in line with the presenter: boxes and titles, single fields, security
// lines, the set of rows, their contents, then visibility. Without an edit the same path blanks
// and disables everything.
void ORVTransactionEditorView::reloadFields()
{
    // Stays set until the end, so the signals of the boxes and fields filled below do not reach
    // the presenter.
    m_reloading = true;
    const bool editing = m_presenter && m_presenter->isEditing();
    m_type->clear();
    m_currency->clear();
    if (editing) {
        m_type->addItems(m_presenter->transactionTypeNames());
        m_type->setCurrentIndex(m_presenter->transactionTypeIndex());
        m_currency->addItems(m_presenter->currencyNames());
        m_currency->setCurrentIndex(m_presenter->currencyIndex());
        m_decreaseTitle->setText(m_presenter->decreaseColumnTitle());
        m_increaseTitle->setText(m_presenter->increaseColumnTitle());
        m_titleLine->setAmountTitles(m_presenter->decreaseColumnTitle(), m_presenter->increaseColumnTitle());
    }
    setFieldText(m_date, editing ? m_presenter->dateText() : QString());
    setFieldText(m_number, editing ? m_presenter->numberText() : QString());
    setFieldText(m_note, editing ? m_presenter->note() : QString());
    m_runningBalance->setText(editing ? m_presenter->runningBalanceText() : QString());
    setFieldText(m_titleLine->titleField(), editing ? m_presenter->title() : QString());
    setFieldText(m_titleLine->decreaseField(), editing ? m_presenter->decreaseText() : QString());
    setFieldText(m_titleLine->increaseField(), editing ? m_presenter->increaseText() : QString());
    setFieldText(m_titleLine->exchangeRateField(), editing ? m_presenter->exchangeRateText() : QString());
    setFieldText(m_titleLine->transactionAmountField(), editing ? m_presenter->transactionAmountText() : QString());
    m_titleLine->setFixUp(editing && m_presenter->primaryIsFixUp());
    m_titleLine->setExchangeRateEditable(editing && m_presenter->canEditExchangeRate());
    m_titleLine->setShowImportSourcesButton(editing && m_presenter->hasImportSources());
    m_createImportRule->setChecked(editing && m_presenter->createImportRule());
    // The security lines come first and the set of rows next, because the loop below needs m_rows
    // complete. During a reload updateLineItemViews leaves new rows unfilled; this loop fills old
    // and new ones alike.
    reloadSecurityLines();
    updateLineItemViews();
    const bool single = m_rows.size() == 1;
    for (qsizetype index = 0; index < m_rows.size(); ++index)
        reloadRow(m_rows.at(index), int(index), single);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_type, m_currency, m_date, m_number, m_note, m_save, m_split, m_createImportRule})
        widget->setEnabled(editing);
    m_titleLine->setEnabled(editing);
    // Runs after the rows are known, as the number of rows decides where the titles stand and
    // whether Split is offered.
    updateVisibility();
    // A reload follows a value that was accepted, so an earlier complaint goes. The failing paths
    // return before they reload, which keeps their message up.
    showMessage(QString());
    m_reloading = false;
}

void ORVTransactionEditorView::reloadRow(ORVTransactionLineItemEditorView* row, int index, bool single)
{
    // An index past the presenter's splits blanks the row. This is how the single row shown
    // without an edit comes out empty and disabled.
    const bool editing = m_presenter && m_presenter->isEditing() && index < m_presenter->splitCount();
    row->setEnabled(editing);
    setFieldText(row->categoryField(), editing ? m_presenter->splitCategoryText(index) : QString());
    setFieldText(row->memoField(), editing ? m_presenter->splitMemo(index) : QString());
    const QVariantList tags = editing ? m_presenter->splitTags(index) : QVariantList();
    // A decorated field is filled through its setter, which is called even while the field is in
    // use. A plain tag field is left alone during its own editing, so a half-typed tag survives.
    if (const TagSetter setter = m_tagSetters.value(row->tagField()))
        setter(tags);
    else if (!row->tagField()->isEditing())
        row->tagField()->setObjectValue(tags);
    // An unsplit transaction's row shows (and edits) the transaction's own amounts.
    setFieldText(row->decreaseField(), !editing ? QString() : single ? m_presenter->decreaseText() : m_presenter->splitDecreaseText(index));
    setFieldText(row->increaseField(), !editing ? QString() : single ? m_presenter->increaseText() : m_presenter->splitIncreaseText(index));
    setFieldText(row->exchangeRateField(), editing ? m_presenter->splitExchangeRateText(index) : QString());
    setFieldText(row->transactionAmountField(), editing ? m_presenter->splitTransactionAmountText(index) : QString());
    // Whether the rate may be changed is asked for each split, unlike the title line's, which goes
    // by the transaction.
    row->setExchangeRateEditable(editing && m_presenter->splitCanVaryExchangeRate(index));
    row->setFixUp(editing && m_presenter->splitIsFixUp(index));
    row->setShowFixUpButton(editing && !single);
}

// Matches the row views to the presenter's split keys and reuses views, so that focus and typed
// text survive. For keys A, B, C becoming A, C: A stays in place, C fails the test by position and
// is found in the pool, and B is left in the pool and removed.
void ORVTransactionEditorView::updateLineItemViews()
{
    const bool editing = m_presenter && m_presenter->isEditing();
    // Without an edit one empty row keeps the editor's shape.
    // A security type shows rows only when its value is transferred.
    m_showRows = !editing || m_securityPresenter->typeLines().rows;
    const QList<ORVTransactionEditorPresenter::SplitKey> keys = !editing ? QList<ORVTransactionEditorPresenter::SplitKey>{0}
        : m_showRows                                                     ? m_presenter->splitKeys()
                                                                         : QList<ORVTransactionEditorPresenter::SplitKey>{};
    QList<ORVTransactionLineItemEditorView*> pool = m_rows;
    QList<ORVTransactionLineItemEditorView*> rows;
    QList<ORVTransactionLineItemEditorView*> created;
    for (qsizetype index = 0; index < keys.size(); ++index) {
        const auto key = keys.at(index);
        ORVTransactionLineItemEditorView* row = nullptr;
        // The row already at this position is preferred. The pool test keeps one view from being
        // used for two keys.
        if (index < m_rows.size() && m_rows.at(index)->key() == key && pool.contains(m_rows.at(index)))
            row = m_rows.at(index);
        for (qsizetype p = 0; !row && p < pool.size(); ++p)
            if (pool.at(p)->key() == key)
                row = pool.at(p);
        if (!row) {
            row = new ORVTransactionLineItemEditorView(this);
            row->setKey(key);
            // fields() leaves out the transaction amount, which is shown but not written, and the
            // tag field, which is not a line edit and gets its filter separately.
            for (QLineEdit* field : row->fields())
                watchField(field);
            row->tagField()->installEventFilter(this);
            if (m_categoryFieldDecorator)
                m_categoryFieldDecorator(row->categoryField());
            if (m_tagFieldDecorator)
                m_tagSetters.insert(row->tagField(), m_tagFieldDecorator(row->tagField(), this));
            // The row is captured and not its index, because positions shift as rows come and go.
            // The connection ends with the row, as its own button is the sender.
            connect(row->actionButton(), &QToolButton::clicked, this, [this, row] { deleteLineItemForRow(row); });
            connect(row->fixUpButton(), &QToolButton::clicked, this, [this, row] { toggleFixUp(row); });
            created.append(row);
        }
        // What is left in the pool after the loop belongs to no key and is removed below.
        pool.removeAll(row);
        // A reused row may have been the placeholder before, so it starts again as an ordinary row
        // with a delete button; the last row is decided after the loop.
        row->setEditorType(ORVTransactionLineItemEditorView::Regular);
        row->setShowActionButton(true);
        rows.append(row);
    }
    // The last row: alone it has no delete button; in a split it is the placeholder when empty.
    if (rows.size() <= 1) {
        if (!rows.isEmpty())
            rows.last()->setShowActionButton(false);
    } else {
        const int last = int(rows.size()) - 1;
        const bool lastHasValue = editing && m_presenter->splitHasValue(last);
        // Both the stored value and the typed text must be missing, so a row whose first letter
        // has just been typed is no longer the placeholder.
        if (!lastHasValue && !rows.last()->hasTypedText()) {
            rows.last()->setEditorType(ORVTransactionLineItemEditorView::Placeholder);
            // With two rows the placeholder keeps its delete button; with three or more it has
            // none.
            rows.last()->setShowActionButton(rows.size() == 2);
        }
    }
    // Compares the views themselves in order, so a new, removed or moved row counts, while a
    // change of text does not.
    const bool changed = rows != m_rows;
    // Rows that fall out are cut loose now and freed once their signals have returned.
    for (ORVTransactionLineItemEditorView* row : std::as_const(pool)) {
        // The setter goes at once, since the row itself lives on until the event loop deletes it.
        // Key 0 and hiding take the row out of use for that time.
        m_tagSetters.remove(row->tagField());
        row->setKey(0);
        row->hide();
        row->deleteLater();
    }
    m_rows = rows;
    // Outside a reload nobody else fills the new rows. Only those are loaded, because the others
    // may hold text that is being typed.
    if (!m_reloading) {
        const bool single = m_rows.size() == 1;
        for (ORVTransactionLineItemEditorView* row : std::as_const(created))
            reloadRow(row, int(m_rows.indexOf(row)), single);
    }
    for (ORVTransactionLineItemEditorView* row : std::as_const(m_rows))
        row->show();
    // The height follows the number of rows, so the host is asked for a new size only when the
    // rows changed.
    if (changed) {
        updateVisibility();
        layoutFields();
        updateGeometry();
        emit resizeRequested();
    }
}

// Decides which lines, titles and buttons are shown, then places them. It reads the rows, the
// security type and the exchange rate setting, so it must run after any change to these.
void ORVTransactionEditorView::updateVisibility()
{
    const bool editing = m_presenter && m_presenter->isEditing();
    m_layoutWithExchangeRates = editing && m_presenter->layoutWithExchangeRates();
    const bool split = m_rows.size() > 1;
    // An unsplit transaction shows the amount titles on its title line; otherwise they stand above the lines.
    const bool titlesInline = !m_layoutWithExchangeRates && !split;
    m_titleLine->setShowTitles(titlesInline);
    m_titleLine->setLayoutWithExchangeRates(m_layoutWithExchangeRates);
    for (ORVTransactionLineItemEditorView* row : std::as_const(m_rows))
        row->setLayoutWithExchangeRates(m_layoutWithExchangeRates);
    m_decreaseTitle->setHidden(titlesInline);
    m_increaseTitle->setHidden(titlesInline);
    m_exchangeRateTitle->setHidden(titlesInline || !m_layoutWithExchangeRates);
    m_transactionAmountTitle->setHidden(titlesInline || !m_layoutWithExchangeRates);
    // Without an edit there is no security presenter to ask, so the default lines are used.
    const ORVTransactionSecurityTypeLines lines = editing ? m_securityPresenter->typeLines() : ORVTransactionSecurityTypeLines();
    m_showSeparator = lines.separator || m_layoutWithExchangeRates || split;
    // The lines above the separator, in display order, and the exchange line of a reinvested
    // income below it.
    QList<QWidget*> above;
    // The order of these additions is the display order from top to bottom and also the Tab order,
    // since keyViewLoop walks the same lists.
    if (lines.title)
        above.append(m_titleLine);
    if (lines.selection)
        above.append(m_selectionLine);
    if (lines.selection && lines.adjustmentFields)
        above.append(m_moveValueLine);
    if (lines.incomeCategory)
        above.append(m_incomeLine);
    if (lines.exchange)
        above.append(m_exchangeLine);
    if (lines.costBasis)
        above.append(m_costBasisLine);
    if (lines.distribution)
        above.append(m_distributionLine);
    QList<QWidget*> below;
    // The exchange line is one widget and can stand in one place only. When it is already above,
    // it is not added below.
    if (lines.reinvestExchange && !above.contains(m_exchangeLine))
        below.append(m_exchangeLine);
    // Compared before the lists are replaced; the result decides at the end whether the editor's
    // height must be asked for again.
    const bool linesChanged = above != m_linesAbove || below != m_linesBelow;
    m_linesAbove = above;
    m_linesBelow = below;
    // Goes through all seven lines, so a line that belonged to the former type is hidden when it
    // is in neither list.
    for (QWidget* line : std::initializer_list<QWidget*>{m_titleLine, m_selectionLine, m_moveValueLine, m_incomeLine, m_exchangeLine,
                                                         m_costBasisLine, m_distributionLine})
        line->setVisible(above.contains(line) || below.contains(line));
    m_selectionLine->setShowSecurityAdjustmentFields(lines.adjustmentFields);
    for (ORVTransactionSecurityLineView* line : securityLines())
        line->setLayoutWithExchangeRates(m_layoutWithExchangeRates);
    // Must follow both the loop above, which has just set the title line's state, and the first
    // setting of the titles, which it overrides. isHidden also answers correctly before the editor
    // is shown.
    if (m_titleLine->isHidden()) {
        // The amount titles stand above the lines when no title line shows them inline.
        m_decreaseTitle->setHidden(false);
        m_increaseTitle->setHidden(false);
        m_exchangeRateTitle->setHidden(!m_layoutWithExchangeRates);
        m_transactionAmountTitle->setHidden(!m_layoutWithExchangeRates);
    }
    // A transaction that needs a security never offers the currency box, whatever the presenter
    // says about the box itself.
    m_currency->setHidden(!(editing && m_presenter->showsCurrencyPopup() && !m_securityPresenter->requiresSecurity()));
    m_createImportRule->setHidden(!(editing && m_presenter->canCreateImportRule()));
    // The button turns one row into several, so it shows with exactly one row: it is gone once
    // split and for types without rows.
    m_split->setHidden(m_rows.size() != 1);
    // Placing comes after all the hiding above, because layoutFields and contentHeight read the
    // hidden states.
    layoutFields();
    update();
    if (linesChanged) {
        updateGeometry();
        emit resizeRequested();
    }
}

// ---- Writing the fields ----

int ORVTransactionEditorView::rowIndexOfField(const QWidget* field) const
{
    // Gives -1 for a field outside the rows, such as the date or a security field; callers use
    // that to tell the two apart.
    const ORVTransactionLineItemEditorView* row = rowOfWidget(field);
    return row ? int(m_rows.indexOf(const_cast<ORVTransactionLineItemEditorView*>(row))) : -1;
}

ORVTransactionLineItemEditorView* ORVTransactionEditorView::rowOfWidget(const QWidget* widget) const
{
    // Accepts the row itself or anything inside it, so a row's fields and buttons all lead back to
    // the row.
    for (ORVTransactionLineItemEditorView* row : m_rows)
        if (widget && (widget == row || row->isAncestorOf(widget)))
            return row;
    return nullptr;
}

// Writes one field's text through the presenter method that belongs to it. True means written or
// nothing to write; false means refused, with the reason in message. The modified mark is left
// alone, so the caller must clear it or reload after a success.
bool ORVTransactionEditorView::commitField(QLineEdit* field, QString* message)
{
    // Only typed text goes to the model: a field still showing its bound value writes nothing,
    // so that a value the model derived from another field is not written back over it.
    if (!m_presenter || !m_presenter->isEditing() || !field || !field->isEnabled() || !holdsTypedText(field))
        return true;
    const QString text = field->text();
    if (field == m_date)
        return m_presenter->setDateText(text, message);
    if (field == m_number)
        return m_presenter->setNumberText(text, message);
    if (field == m_note) {
        m_presenter->setNote(text);
        return true;
    }
    if (field == m_titleLine->titleField()) {
        // The payee loses its surrounding blanks here; the note and memo are passed on as typed.
        m_presenter->setTitle(text.trimmed());
        return true;
    }
    if (field == m_titleLine->decreaseField())
        return m_presenter->setDecreaseText(text, message);
    if (field == m_titleLine->increaseField())
        return m_presenter->setIncreaseText(text, message);
    if (field == m_titleLine->exchangeRateField())
        return m_presenter->setExchangeRateText(text, message);
    bool handled = false;
    // The flag is needed because true has two meanings: the security field was written, or the
    // field is no security field. Only when handled is false does the search go on to the rows.
    if (const bool written = commitSecurityField(field, message, &handled); handled)
        return written;
    const int index = rowIndexOfField(field);
    if (index < 0)
        return true;
    ORVTransactionLineItemEditorView* row = m_rows.at(index);
    // An unsplit transaction's row edits the transaction's own amounts, just as reloadRow shows
    // them there. In a split each row writes its own.
    const bool single = m_presenter->splitCount() == 1;
    if (field == row->categoryField())
        return m_presenter->setSplitCategoryText(index, text, message);
    if (field == row->memoField()) {
        m_presenter->setSplitMemo(index, text);
        return true;
    }
    if (field == row->decreaseField())
        return single ? m_presenter->setDecreaseText(text, message) : m_presenter->setSplitDecreaseText(index, text, message);
    if (field == row->increaseField())
        return single ? m_presenter->setIncreaseText(text, message) : m_presenter->setSplitIncreaseText(index, text, message);
    if (field == row->exchangeRateField())
        return m_presenter->setSplitExchangeRateText(index, text, message);
    return true;
}

// Writes a field when it is left. On success the whole editor is refreshed, because one value can
// change others; on refusal the text and its modified mark stay, so the next attempt writes it
// again.
void ORVTransactionEditorView::fieldEditingFinished(QLineEdit* field)
{
    // Losing the focus is not a finished edit in these cases: the fields are being filled, the
    // edit is being cancelled, or the sheet of a question has taken the focus.
    if (m_reloading || m_abandoning || m_asking)
        return;
    // Read before the mark is cleared below; the placeholder is reconsidered only after real
    // typing.
    const bool typed = field->isModified();
    QString message;
    if (!commitField(field, &message)) {
        showMessage(message);
        return; // the text stays for the user to correct
    }
    // Without this, refreshFields would take the text for unwritten typing and keep it in place of
    // the presenter's normalised value.
    field->setModified(false);
    // A row emptied by the value just written may take the placeholder's place.
    if (const int index = rowIndexOfField(field); typed && index >= 0 && m_rows.size() > 1)
        m_presenter->splitDidChangeTextHasData(index, m_presenter->splitHasValue(index));
    // Every field (and those the model filled from it) show the normalised values; text typed
    // into another field and not yet written stays.
    refreshFields();
}

// Keeps the placeholder in step on each keystroke without writing a value. With rows A, B and an
// empty last row, a first letter in the last row marks it as holding data, so the presenter can
// offer another empty one.
void ORVTransactionEditorView::fieldTextEdited(QLineEdit* field)
{
    if (m_reloading || !m_presenter || !m_presenter->isEditing())
        return;
    const int index = rowIndexOfField(field);
    if (index < 0 || m_rows.size() < 2)
        return;
    // Rows come and go as the placeholder is typed into or the row before it is cleared.
    const bool hasData = m_rows.at(index)->showsText();
    m_presenter->splitDidChangeTextHasData(index, hasData);
    updateLineItemViews();
}

// Asked before a key changes a field. False means that a question is now open and the key must be
// held back; askGuardQuestion sends it again later.
bool ORVTransactionEditorView::fieldMayBeginEditing(QLineEdit* field, QEvent* event)
{
    // A field already modified has passed this point with its first key, so the question is not
    // repeated for each letter.
    if (!m_presenter || !m_presenter->isEditing() || field->isModified())
        return true;
    const bool titleAmount = m_titleLine->amountFields().contains(field);
    const int index = rowIndexOfField(field);
    ORVTransactionLineItemEditorView* row = index >= 0 ? m_rows.at(index) : nullptr;
    const bool rowAmount = row && row->amountFields().contains(field);
    const bool single = m_presenter->splitCount() == 1;
    std::optional<ORVTransactionEditorGuardQuestion> question;
    // The category asks about the split's account, the amounts about their line. Security amounts,
    // title amounts and the amounts of an unsplit row all ask for the primary line; only a row of
    // a real split asks with its own index.
    if (row && field == row->categoryField())
        question = m_presenter->accountGuardQuestion(index);
    else if (isSecurityAmountField(field))
        question = m_presenter->amountGuardQuestion(ORVTransactionEditorPresenter::primaryLine);
    else if (titleAmount || rowAmount)
        question = m_presenter->amountGuardQuestion(titleAmount || single ? ORVTransactionEditorPresenter::primaryLine : index);
    if (question) {
        askGuardQuestion(*question, field, event);
        return false;
    }
    if (rowAmount && !single) {
        // The amount typed stays as entered; the difference goes to the last line.
        m_presenter->willEditSplitAmount(index);
        // Brings changed fix-up marks and amounts into view before the key reaches the field.
        refreshFields();
    }
    return true;
}

// Shows the presenter's question as a sheet and returns at once; the answer arrives in the
// callback. The event must be a key event, which holds because eventFilter calls in here from its
// key press branch only.
void ORVTransactionEditorView::askGuardQuestion(const ORVTransactionEditorGuardQuestion& question, QLineEdit* field, QEvent* event)
{
    // Set before the sheet opens, as the sheet takes the focus and the field's editingFinished
    // would otherwise write. It also blocks a save and further edits until the answer is in.
    m_asking = true;
    ORVMAlert alert;
    alert.style = ORVMAlert::Style::Warning;
    alert.messageText = question.messageText;
    alert.informativeText = question.informativeText;
    alert.buttons = question.buttons;
    // Return takes the first answer and Escape cancels; deleting a transfer has its own letter.
    alert.keyEquivalents = {QKeySequence(Qt::Key_Return)};
    // Shortcuts go by button position: two buttons get Return and Escape; three get Return, Ctrl+D
    // and Escape.
    if (question.buttons.size() == 3)
        alert.keyEquivalents.append(QKeySequence(Qt::CTRL | Qt::Key_D));
    alert.keyEquivalents.append(QKeySequence(Qt::Key_Escape));
    // The key that started the edit is delivered again once the user has agreed.
    auto* key = static_cast<QKeyEvent*>(event);
    // The event is gone by the time the sheet answers, so its parts are copied here and a new one
    // is built from them.
    const QKeyEvent::Type type = key->type();
    const int code = key->key();
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const QString text = key->text();
    // Both are guarded pointers: the editor may close while the sheet is up, and the refresh after
    // the answer may remove the field's row.
    const QPointer<QLineEdit> target = field;
    const QPointer<ORVTransactionEditorView> self = this;
    ORVMSheetPresenter::shared().presentAlert(window(), alert, [self, target, question, type, code, modifiers, text](int returnCode) {
        if (!self)
            return;
        // Cleared first, since the key sent again below passes through eventFilter, which swallows
        // edits while this is set.
        self->m_asking = false;
        // The subtraction makes a zero-based button position, so the first button is 0 and the
        // second 1. A false result ends here and the field stays unchanged.
        if (!self->m_presenter || !self->m_presenter->answerGuardQuestion(question, returnCode - NSAlertFirstButtonReturn))
            return;
        self->refreshFields();
        if (!target || !target->isVisible())
            return;
        target->setFocus(Qt::OtherFocusReason);
        // With everything selected, the repeated key replaces the old value and a repeated
        // Backspace clears it.
        target->selectAll();
        QKeyEvent again(type, code, modifiers, text);
        QCoreApplication::sendEvent(target, &again);
    });
}

// Makes the given line the one that takes up the difference. The line is the title line, the
// income line or a split row.
void ORVTransactionEditorView::toggleFixUp(QWidget* line)
{
    if (!m_presenter || !m_presenter->isEditing())
        return;
    // A typed value is written first and keeps the focus.
    QPointer<QLineEdit> focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // A field outside the editor is neither written nor given the focus back.
    if (focused && !isAncestorOf(focused))
        focused = nullptr;
    // A refused value stops the change, so the fix-up is not moved while an amount on screen
    // differs from the stored one.
    if (focused && focused->isModified()) {
        QString message;
        if (!commitField(focused, &message)) {
            showMessage(message);
            return;
        }
        focused->setModified(false);
    }
    if (line == m_titleLine)
        m_presenter->makePrimaryFixUp();
    else if (line == m_incomeLine)
        m_presenter->makeSplitFixUp(ORVTransactionEditorPresenter::incomeCategoryLine);
    else if (auto* row = qobject_cast<ORVTransactionLineItemEditorView*>(line); row && m_rows.contains(row))
        m_presenter->makeSplitFixUp(int(m_rows.indexOf(row)));
    reloadFields();
    // Tested again because the reload can remove the row that held the field, and the guarded
    // pointer is then null.
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
}

// Writes all typed text, in display groups from the date to the note, and stops at the first
// refusal with that field focused and selected. Fields before it stay written; the edit itself
// remains open.
bool ORVTransactionEditorView::commitFieldEditing()
{
    // Comes before the list is gathered, because finishing a tag refreshes the editor and can
    // replace rows whose fields would be in the list.
    commitTagFields();
    QList<QLineEdit*> fields{m_date,
                             m_number,
                             m_titleLine->titleField(),
                             m_titleLine->decreaseField(),
                             m_titleLine->increaseField(),
                             m_titleLine->exchangeRateField()};
    fields += securityFields();
    for (ORVTransactionLineItemEditorView* row : std::as_const(m_rows))
        fields += row->fields();
    fields.append(m_note);
    for (QLineEdit* field : std::as_const(fields)) {
        QString message;
        if (!commitField(field, &message)) {
            showMessage(message);
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
            return false;
        }
    }
    // Everything typed is written by now, so a full reload loses nothing, and it clears the
    // modified marks through setText.
    reloadFields();
    return true;
}

// True means that saveRequested was sent; the host does the saving. The earlier steps can each
// stop it, leaving the edit open.
bool ORVTransactionEditorView::commitEditing()
{
    if (m_asking || !m_presenter || !m_presenter->isEditing())
        return false;
    if (!commitFieldEditing())
        return false;
    // The host's hook can refuse the save. It runs after the fields are written, so it judges the
    // values as the user left them.
    if (m_shouldCommit && !m_shouldCommit())
        return false;
    // Done after the hook, so a refused save does not take away the empty rows the user still
    // sees.
    m_presenter->deleteEmptyLineItems(m_deleteEmptyLineItems);
    // The attachment travels with the same commit: its file is copied in now and the record
    // pointed at it; the earlier file goes only once the host reports the save.
    QString message;
    if (!m_presenter->commitAttachment(&message)) {
        showMessage(message);
        return false;
    }
    // Reached only when the attachment was accepted, so a failed save leaves the memorized
    // transaction untouched.
    m_presenter->updateMemorizedTransaction();
    emit saveRequested();
    return true;
}

void ORVTransactionEditorView::discardEditing()
{
    closeImportPopover();
    // A file dropped or copied in for this edit is forgotten; the stored one stays.
    if (m_presenter && m_presenter->isEditing())
        m_presenter->attachmentEditor().revertChanges();
    // The host may hide the editor or move the focus while it handles the signal. The flag keeps
    // the editingFinished that follows from writing the abandoned text.
    m_abandoning = true;
    emit cancelRequested();
    m_abandoning = false;
}

// ---- Split commands ----

void ORVTransactionEditorView::insertNewLineItem()
{
    if (!m_presenter || !m_presenter->isEditing())
        return;
    // The typed text of the focused field goes first.
    if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()); field && isAncestorOf(field) && field->isModified()) {
        QString message;
        if (!commitField(field, &message)) {
            showMessage(message);
            return;
        }
        // The value is written, so the refresh may replace it with its normalised form.
        field->setModified(false);
    }
    const int index = m_presenter->insertNewLineItem();
    // Must come before m_rows is used below, as it makes the view for the new split.
    refreshFields();
    // The focus moves after the rows are in place; the field is held, as moving the focus ends
    // another field's editing, which may bring the rows in step again.
    if (index >= 0 && index < m_rows.size()) {
        const QPointer<QLineEdit> category = m_rows.at(index)->categoryField();
        category->setFocus(Qt::OtherFocusReason);
        if (category)
            category->selectAll();
    }
}

void ORVTransactionEditorView::deleteLineItemForRow(ORVTransactionLineItemEditorView* row)
{
    // The contains test ignores a click that arrives for a row already taken out but not yet
    // deleted.
    if (!m_presenter || !m_presenter->isEditing() || !m_rows.contains(row))
        return;
    int position = int(m_rows.indexOf(row));
    const int count = int(m_rows.size());
    // Found out before the split is deleted, since the refresh hides the row and moves the focus
    // away.
    const bool focused = row->isAncestorOf(QApplication::focusWidget());
    // The focus stays in the rows: one up when one of the last two rows goes.
    int focusPosition = -1;
    // With four rows, deleting position 2 or 3 moves the focus to 1 or 2, while deleting 0 or 1
    // keeps the position, where the next row moves up. Position 0 has nothing above it and stays.
    if (focused)
        focusPosition = position > 0 && position >= count - 2 ? position - 1 : position;
    m_presenter->deleteSplit(position);
    refreshFields();
    if (focusPosition >= 0 && focusPosition < m_rows.size()) {
        const QPointer<QLineEdit> category = m_rows.at(focusPosition)->categoryField();
        category->setFocus(Qt::OtherFocusReason);
        if (category)
            category->selectAll();
    }
}

// ---- Focus and keys ----

QList<QWidget*> ORVTransactionEditorView::keyViewLoop() const
{
    // Builds the Tab order afresh for each use, since lines and rows come and go: the header and
    // left column, the lines from top to bottom, the rows, then the footer. Qt's own tab chain is
    // not used.
    QList<QWidget*> candidates{m_type, m_date, m_number, m_currency};
    for (QWidget* line : m_linesAbove + m_linesBelow) {
        if (line == m_titleLine)
            candidates +=
                {m_titleLine->titleField(), m_titleLine->decreaseField(), m_titleLine->increaseField(), m_titleLine->exchangeRateField()};
        else if (line == m_incomeLine)
            candidates += {m_incomeLine->categoryField(),
                           m_incomeLine->memoField(),
                           m_incomeLine->tagField(),
                           m_incomeLine->decreasedBalanceAmountField(),
                           m_incomeLine->increasedBalanceAmountField(),
                           m_incomeLine->exchangeRateField()};
        else if (line == m_distributionLine)
            candidates.append(m_distributionLine->distributionSelectionPopUpButton());
        else if (line == m_costBasisLine)
            candidates += {m_costBasisLine->costBasisMethodPopUpButton(), m_costBasisLine->lotsButton()};
        else if (auto* securityLine = qobject_cast<ORVTransactionSecurityLineView*>(line))
            for (QLineEdit* field : securityLine->fields())
                candidates.append(field);
    }
    for (ORVTransactionLineItemEditorView* row : m_rows)
        candidates +=
            {row->categoryField(), row->memoField(), row->tagField(), row->decreaseField(), row->increaseField(), row->exchangeRateField()};
    candidates += {m_split, m_note, m_attachmentWell, m_cancel, m_save, m_createImportRule};
    QList<QWidget*> loop;
    // Drops what cannot take the focus now. isVisibleTo asks whether the widget would show inside
    // the editor, so the loop is right even before the editor itself is on screen.
    for (QWidget* widget : std::as_const(candidates))
        if (widget && widget->isEnabled() && widget->isVisibleTo(const_cast<ORVTransactionEditorView*>(this))
            && widget->focusPolicy() != Qt::NoFocus)
            loop.append(widget);
    return loop;
}

// Puts the focus where editing starts: the type for a new transaction, and the security or else
// the payee for an existing one.
void ORVTransactionEditorView::selectFirstField(bool existing)
{
    // A view not shown yet (the register places it at its next layout) takes the focus when shown.
    m_pendingFirstFocus = !isVisible();
    m_pendingExisting = existing;
    // The two stored values are all showEvent needs to make the same call later.
    if (m_pendingFirstFocus)
        return;
    if (!existing) {
        m_type->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An existing security transaction starts at its security.
    if (m_linesAbove.contains(m_selectionLine) && m_selectionLine->selectFirstField())
        return;
    payeeField()->setFocus(Qt::OtherFocusReason);
    payeeField()->selectAll();
}

void ORVTransactionEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The edit may have ended between the request and the showing, so the state is tested again.
    // The request is dropped either way and does not come back at a later showing.
    if (m_pendingFirstFocus && m_presenter && m_presenter->isEditing())
        selectFirstField(m_pendingExisting);
    m_pendingFirstFocus = false;
}

void ORVTransactionEditorView::hideEvent(QHideEvent* event)
{
    // The lot popover never outlives the editor's place in its window.
    closeCostBasisLotsPopover();
    QWidget::hideEvent(event);
}

QString ORVTransactionEditorView::messageText() const
{
    return m_message->text();
}

namespace {

// Calls its function once, after the next mouse release anywhere in the application has been
// delivered, then goes.
class ORVTransactionEditorReleaseWatcher : public QObject {
public:
    // The owner is the parent, so the watcher is deleted with the editor and its function cannot
    // run on an editor that is gone.
    ORVTransactionEditorReleaseWatcher(QObject* owner, std::function<void()> afterRelease)
        : QObject(owner), m_afterRelease(std::move(afterRelease))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The flag lets the first release through only. A second one before the queued call runs
        // must not queue the function again.
        if (event->type() == QEvent::MouseButtonRelease && !m_released) {
            m_released = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // Queued, so the widget under the pointer takes its release (a button its click) first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_afterRelease();
                    // Deferred deletion, because the object is still inside its own queued call.
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        // The event is only observed and goes on to its widget.
        return false;
    }

private:
    std::function<void()> m_afterRelease;
    bool m_released = false;
};

} // namespace

void ORVTransactionEditorView::showMessage(const QString& message)
{
    // Kept so that the latest message wins: if several arrive during one press, the release
    // applies the last.
    m_pendingMessage = message;
    // Waits only when the line would appear or vanish. Hidden with a text gives true against
    // false, and shown with no text gives false against true; a change from one text to another
    // keeps the height and is applied at once.
    if (QGuiApplication::mouseButtons() != Qt::NoButton && m_message->isHidden() != message.isEmpty()) {
        // A press elsewhere (on Save, say) took the focus from the field whose edit set or cleared
        // the line: the editor keeps its size until the release, so nothing moves out from under
        // the pointer between press and release.
        if (!m_messageReleaseWatcher)
            m_messageReleaseWatcher = new ORVTransactionEditorReleaseWatcher(this, [this] { applyMessage(m_pendingMessage); });
        return;
    }
    applyMessage(message);
}

void ORVTransactionEditorView::applyMessage(const QString& message)
{
    const bool wasShown = !m_message->isHidden();
    m_message->setText(message);
    m_message->setToolTip(message);
    m_message->setHidden(message.isEmpty());
    // Only the appearance or disappearance of the line changes the height, so another wording does
    // not make the host resize.
    if (wasShown != !message.isEmpty()) {
        layoutFields();
        updateGeometry();
        emit resizeRequested();
    }
}

void ORVTransactionEditorView::moveFocus(bool forward)
{
    const QList<QWidget*> loop = keyViewLoop();
    if (loop.isEmpty())
        return;
    qsizetype index = loop.indexOf(QApplication::focusWidget());
    // Sets the start when the focus is not in the loop. With ten controls, forward gives (-1 + 1 +
    // 10) % 10 = 0, the first, and backward gives (0 - 1 + 10) % 10 = 9, the last.
    if (index < 0)
        index = forward ? -1 : 0;
    const qsizetype next = (index + (forward ? 1 : -1) + loop.size()) % loop.size();
    loop.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (auto* field = qobject_cast<QLineEdit*>(loop.at(next)))
        field->selectAll();
}

// Always answers true, even with an empty loop, so Tab does not leave the editor through Qt's own
// chain.
bool ORVTransactionEditorView::focusNextPrevChild(bool next)
{
    moveFocus(next);
    return true;
}

// Sees the keys of the watched controls before they do. True swallows the event; a break in the
// switch leads on to the edit guard and then to the control.
bool ORVTransactionEditorView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && importPopover()) {
        // While the sources popover is open no command of the window runs.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress || !qobject_cast<QWidget*>(watched))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad mark is removed so that the Enter of the number pad counts as an unmodified key.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // A tag field's open list takes Return and Escape; Tab turns its typed word into a tag.
    auto* tagField = qobject_cast<ORVMTokenField*>(watched);
    const bool tagListOpen = tagField && tagField->isCompletionListVisible();
    switch (key->key()) {
    case Qt::Key_Tab:
        if (modifiers & ~Qt::ShiftModifier)
            break;
        // Plain Tab with an unfinished tag is left to the field. Once the word has become a tag,
        // the next Tab moves on.
        if (tagField && !(modifiers & Qt::ShiftModifier) && tagField->hasUntokenizedText())
            break;
        moveFocus(!(modifiers & Qt::ShiftModifier));
        return true;
    // Qt usually reports Shift+Tab as this key of its own, so it always goes backward.
    case Qt::Key_Backtab:
        moveFocus(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier || tagListOpen)
            break;
        // Return presses these two when they hold the focus; from any other watched control it
        // saves.
        if (watched == m_cancel || watched == m_split) {
            static_cast<QPushButton*>(watched)->click();
            return true;
        }
        // The field need not lose the focus first: commitEditing writes typed text itself.
        m_save->click();
        return true;
    case Qt::Key_Escape:
        if (tagListOpen)
            break;
        m_cancel->click();
        return true;
    default:
        break;
    }
    // Only keys that change text are checked, so moving the cursor or selecting never raises a
    // question.
    if (auto* field = qobject_cast<QLineEdit*>(watched); field && !field->isReadOnly() && ORVTransactionEditorViewKeyEdits(key)) {
        if (m_asking || !fieldMayBeginEditing(field, event))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Size and drawing ----

int ORVTransactionEditorView::contentHeight() const
{
    // Adds up the same heights in the same order as layoutFields. For a plain unsplit transaction
    // with just the title line: 34 + 27 for the line, 27 for the row and 27 for Split make 115,
    // and 115 + 2 = 117 plus bandHeight is the result.
    const int lineStep = ORVTransactionTitleLineItemEditorView::lineHeight + ORVTransactionEditorViewLineSpacing;
    int y = ORVTransactionEditorViewLinesTop + int(std::max<qsizetype>(1, m_linesAbove.size())) * lineStep;
    if (m_showSeparator)
        y += ORVTransactionEditorViewSeparatorHeight;
    y += int(m_linesBelow.size()) * lineStep;
    y += int(m_rows.size()) * (ORVTransactionLineItemEditorView::lineHeight + ORVTransactionEditorViewLineSpacing);
    if (m_rows.size() == 1)
        y += ORVTransactionEditorViewButtonHeight + ORVTransactionEditorViewLineSpacing;
    if (!m_message->isHidden())
        y += ORVTransactionEditorViewMessageHeight + ORVTransactionEditorViewLineSpacing;
    // With few lines the date and number decide the height: a title line alone ends at 61, so the
    // 84 of the left column is used instead.
    y = std::max(y, ORVTransactionEditorViewLeftColumnBottom) + 2;
    return y + bandHeight;
}

QSize ORVTransactionEditorView::sizeHint() const
{
    return QSize(minimumEditorWidth, contentHeight());
}

QSize ORVTransactionEditorView::minimumSizeHint() const
{
    // The minimum differs from the preferred size in width only, so a layout that respects it does
    // not cut off lines or the footer.
    return QSize(minimumGridWidth, contentHeight());
}

void ORVTransactionEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFields();
}

// Places all children by hand on the shared column grid. It relies on the hidden states and line
// lists set by updateVisibility and must end at the height contentHeight returns.
void ORVTransactionEditorView::layoutFields()
{
    // A narrower editor is laid out as if it had the least grid width, so columns run past the
    // edge instead of collapsing.
    const int width = std::max(this->width(), int(minimumGridWidth));
    const int lineWidth = width - linesOffset;
    ORVTransactionEditorColumnLayout grid;
    ORVTransactionEditorCalculateColumnLayout(&grid, m_layoutWithExchangeRates, lineWidth);
    // The grid is measured from the left edge of a line; adding linesOffset turns a column into a
    // place in the editor.
    const auto x = [](double columnX) { return linesOffset + int(columnX); };

    // Header band: the type, the currency, the balance and the amount columns' titles.
    // The type takes the header as far as the lines' first column.
    m_type->setGeometry(ORVTransactionEditorViewLeftColumnX, 4, x(grid.categoryColumn.x) - 2 * ORVTransactionEditorViewLeftColumnX, 23);
    m_currency->setGeometry(x(grid.categoryColumn.x), 4, 80, 23);
    // The balance starts at the category column, or 8 points after the currency box when that is
    // shown.
    const int balanceLeft = m_currency->isHidden() ? x(grid.categoryColumn.x) : m_currency->geometry().right() + 8;
    // Without column titles in the band the balance may reach over the amount columns.
    const int balanceRight = m_decreaseTitle->isHidden() ? x(grid.increaseColumn.maxX()) : x(grid.tagColumn.maxX());
    m_runningBalance->setGeometry(balanceLeft, 4, std::max(0, balanceRight - balanceLeft), 23);
    const auto title = [&](QLabel* label, const ORVTransactionEditorColumn& column) {
        // Narrowed by the field inset so that the title ends where the amount text below it does;
        // the width never goes below zero.
        label->setGeometry(x(column.x), 8, std::max(0, int(column.width) - int(grid.fieldInset)), 15);
    };
    title(m_decreaseTitle, grid.decreaseColumn);
    title(m_increaseTitle, grid.increaseColumn);
    title(m_exchangeRateTitle, grid.exchangeRateColumn);
    title(m_transactionAmountTitle, grid.transactionAmountColumn);

    // Left column: date and number.
    m_date->setGeometry(ORVTransactionEditorViewLeftColumnX, ORVTransactionEditorViewLinesTop + 2, ORVTransactionEditorViewLeftColumnWidth,
                        ORVTransactionEditorViewFieldHeight);
    m_number->setGeometry(ORVTransactionEditorViewLeftColumnX,
                          ORVTransactionEditorViewLinesTop + 4 + ORVTransactionEditorViewFieldHeight + 2,
                          ORVTransactionEditorViewLeftColumnWidth, ORVTransactionEditorViewFieldHeight);

    // The lines.
    int y = ORVTransactionEditorViewLinesTop;
    // An empty list still places the title line, which matches the one line that contentHeight
    // counts at least.
    const QList<QWidget*> above = m_linesAbove.isEmpty() ? QList<QWidget*>{m_titleLine} : m_linesAbove;
    for (QWidget* line : above) {
        line->setGeometry(linesOffset, y, lineWidth, ORVTransactionTitleLineItemEditorView::lineHeight);
        y += ORVTransactionTitleLineItemEditorView::lineHeight + ORVTransactionEditorViewLineSpacing;
    }
    if (m_showSeparator)
        y += ORVTransactionEditorViewSeparatorHeight;
    for (QWidget* line : std::as_const(m_linesBelow)) {
        line->setGeometry(linesOffset, y, lineWidth, ORVTransactionTitleLineItemEditorView::lineHeight);
        y += ORVTransactionTitleLineItemEditorView::lineHeight + ORVTransactionEditorViewLineSpacing;
    }
    for (ORVTransactionLineItemEditorView* row : std::as_const(m_rows)) {
        row->setGeometry(linesOffset, y, lineWidth, ORVTransactionLineItemEditorView::lineHeight);
        y += ORVTransactionLineItemEditorView::lineHeight + ORVTransactionEditorViewLineSpacing;
    }
    if (m_rows.size() == 1) {
        m_split->setGeometry(x(grid.categoryColumn.x), y, std::max(80, m_split->sizeHint().width()),
                             ORVTransactionEditorViewButtonHeight - 2);
        y += ORVTransactionEditorViewButtonHeight + ORVTransactionEditorViewLineSpacing;
    }
    m_message->setGeometry(x(grid.categoryColumn.x), y, std::max(0, x(grid.increaseColumn.maxX()) - x(grid.categoryColumn.x)),
                           ORVTransactionEditorViewMessageHeight);

    // Footer band: the attachment well under the date, the note, the import rule check box (when
    // offered), Cancel and Save.
    const int footer = contentHeight() - bandHeight;
    // The footer is measured from the content height, so its controls follow the lines even when
    // the editor has another height.
    m_attachmentWell->setGeometry(ORVTransactionEditorViewLeftColumnX, footer + 3, ORVTransactionEditorViewLeftColumnWidth,
                                  ORVTransactionEditorViewButtonHeight);
    const int right = x(grid.increaseColumn.maxX());
    const int buttonWidth = std::max(80, m_save->sizeHint().width());
    m_save->setGeometry(right - buttonWidth, footer + 3, buttonWidth, ORVTransactionEditorViewButtonHeight);
    // Cancel is as wide as Save and stands 8 points to its left: with a right edge of 600 and a
    // width of 80, Save starts at 520 and Cancel at 432.
    m_cancel->setGeometry(right - 2 * buttonWidth - 8, footer + 3, buttonWidth, ORVTransactionEditorViewButtonHeight);
    int noteRight = x(grid.tagColumn.maxX());
    if (!m_createImportRule->isHidden()) {
        const int boxWidth = m_createImportRule->sizeHint().width();
        // Read from Cancel's new place, so Cancel must be positioned first. The note then gives
        // way to the check box.
        const int boxRight = m_cancel->geometry().left() - 8;
        m_createImportRule->setGeometry(boxRight - boxWidth, footer + 3, boxWidth, ORVTransactionEditorViewButtonHeight);
        noteRight = std::min(noteRight, boxRight - boxWidth - 8);
    }
    m_note->setGeometry(x(grid.categoryColumn.x), footer + 5, std::max(40, noteRight - x(grid.categoryColumn.x)),
                        ORVTransactionEditorViewFieldHeight);
}

void ORVTransactionEditorView::paintEvent(QPaintEvent*)
{
    // Tinted with the highlight's hue, light or dark by the window colour's lightness: the header
    // and footer bands in the outer tint, the lines between them in the inner one.
    QPainter painter(this);
    const QColor highlight = palette().color(QPalette::Highlight);
    const bool darkWindow = palette().color(QPalette::Window).lightnessF() < 0.5;
    // A grey highlight has no hue and reports a negative one, so a fixed blue hue stands in for
    // it.
    const float hue = highlight.hsvHueF() < 0 ? 0.6f : highlight.hsvHueF();
    const QColor outer = QColor::fromHsvF(hue, darkWindow ? 1.0f : 0.25f, darkWindow ? 0.4f : 0.92f);
    const QColor inner = QColor::fromHsvF(hue, darkWindow ? 0.7f : 0.11f, darkWindow ? 0.2f : 0.97f);
    const int bottom = height() - bandHeight;
    // The whole area gets the outer tint first and the middle is painted over it, which leaves the
    // header and footer bands.
    painter.fillRect(rect(), outer);
    painter.fillRect(QRect(0, bandHeight + 1, width(), std::max(0, bottom - bandHeight - 1)), inner);
    // QColor::darker with a factor below 100 lightens, so the rule is lighter than the band in a
    // dark window and darker in a light one.
    const QColor rule = outer.darker(darkWindow ? 70 : 115);
    painter.fillRect(QRect(0, bandHeight, width(), 1), rule);
    painter.fillRect(QRect(0, bottom, width(), 1), rule);
    if (m_showSeparator) {
        // Repeats the line sum of layoutFields to meet the gap left there: with one line above, 34
        // + 27 + 2 = 63.
        const int y = ORVTransactionEditorViewLinesTop
            + int(std::max<qsizetype>(1, m_linesAbove.size()))
                * (ORVTransactionTitleLineItemEditorView::lineHeight + ORVTransactionEditorViewLineSpacing)
            + ORVTransactionEditorViewSeparatorHeight / 2;
        // Runs from 21 points inside the lines to 10 points before the editor's right edge.
        painter.fillRect(QRect(linesOffset + 21, y, std::max(0, width() - linesOffset - 31), 1), rule);
    }
}

// ---- Security lines ----

void ORVTransactionEditorView::makeSecurityLines()
{
    m_selectionLine = new ORVTransactionSecuritySelectionEditorView(this);
    m_exchangeLine = new ORVTransactionSecurityExchangeEditorView(this);
    m_moveValueLine = new ORVTransactionSecurityMoveValueEditorView(this);
    m_distributionLine = new ORVTransactionSecurityDistributionEditorView(this);
    m_incomeLine = new ORVTransactionSecurityIncomeCategoryEditorView(this);
    m_costBasisLine = new ORVTransactionSecurityCostBasisMethodEditorView(this);
    // The lines exist for every transaction and start hidden; updateVisibility shows those the
    // type needs. Wiring their fields once here is enough, since they are never replaced.
    for (ORVTransactionSecurityLineView* line : securityLines()) {
        line->hide();
        for (QLineEdit* field : line->fields())
            watchField(field);
    }
    m_incomeLine->tagField()->installEventFilter(this);
    for (QWidget* control : std::initializer_list<QWidget*>{m_distributionLine->distributionSelectionPopUpButton(),
                                                            m_costBasisLine->costBasisMethodPopUpButton(), m_costBasisLine->lotsButton()})
        control->installEventFilter(this);
    ORVTransactionSecuirtyPriceEditField* price = m_exchangeLine->pricePerShareField();
    // Reads the security presenter at the time of the call, because setPresenter replaces it while
    // the price field stays the same.
    price->setPopoverFieldTextProvider([this](int tag) {
        return m_securityPresenter && m_securityPresenter->isEditing() ? m_securityPresenter->priceFieldText(tag) : QString();
    });
    connect(price, &ORVTransactionSecuirtyPriceEditField::popoverFieldEdited, this, [this](int tag, const QString& text) {
        if (m_reloading || !m_securityPresenter || !m_securityPresenter->isEditing())
            return;
        QString message;
        // The price's popover fields write straight to the presenter and do not go through
        // commitField. A refused value shows its message and skips the refresh, so the typed text
        // is not replaced.
        if (!m_securityPresenter->setPriceFieldText(tag, text, &message)) {
            showMessage(message);
            return;
        }
        refreshFields();
    });
    connect(price, &ORVTransactionSecuirtyPriceEditField::selectNextKeyView, this, [this, price] { moveFocusFrom(price, true); });
    connect(price, &ORVTransactionSecuirtyPriceEditField::selectPreviousKeyView, this, [this, price] { moveFocusFrom(price, false); });
    connect(m_distributionLine->distributionSelectionPopUpButton(), &QComboBox::activated, this, [this] {
        if (m_reloading || !m_securityPresenter || !m_securityPresenter->isEditing())
            return;
        m_securityPresenter->setDistributionType(m_distributionLine->selectedDistributionType());
        refreshFields();
    });
    connect(m_costBasisLine->costBasisMethodPopUpButton(), &QComboBox::activated, this, [this](int index) {
        if (m_reloading || !m_securityPresenter || !m_securityPresenter->isEditing())
            return;
        // The method is taken from the item's data, not from its position in the list.
        m_securityPresenter->setCostBasisMethod(m_costBasisLine->costBasisMethodPopUpButton()->itemData(index).toLongLong());
        refreshFields();
    });
    connect(m_costBasisLine->lotsButton(), &QPushButton::clicked, this, [this] { showCostBasisLots(m_costBasisLine->lotsButton()); });
    connect(m_incomeLine->fixUpButton(), &QToolButton::clicked, this, [this] { toggleFixUp(m_incomeLine); });
}

QList<ORVTransactionSecurityLineView*> ORVTransactionEditorView::securityLines() const
{
    // This order serves wiring, filling and committing. The display order is set separately in
    // updateVisibility.
    return {m_selectionLine, m_moveValueLine, m_incomeLine, m_exchangeLine, m_costBasisLine, m_distributionLine};
}

QList<QLineEdit*> ORVTransactionEditorView::securityFields() const
{
    QList<QLineEdit*> fields;
    for (ORVTransactionSecurityLineView* line : securityLines())
        fields += line->fields();
    return fields;
}

bool ORVTransactionEditorView::isSecurityAmountField(const QLineEdit* field) const
{
    // Gathers the fields whose change alters the transaction's value, so fieldMayBeginEditing can
    // ask the primary line's guard question for them. The security, category and memo fields are
    // not among them.
    QList<QLineEdit*> amounts = m_exchangeLine->amountFields() + m_moveValueLine->fields() + m_incomeLine->amountFields();
    amounts += {m_selectionLine->decreasedSecurityAmountField(), m_selectionLine->increasedSecurityAmountField()};
    return amounts.contains(const_cast<QLineEdit*>(field));
}

void ORVTransactionEditorView::setSecurityFieldDecorator(SecurityFieldDecorator decorator)
{
    m_securityFieldDecorator = std::move(decorator);
    // An empty decorator leaves an empty setter, and the field is then filled as plain text.
    m_securitySetter = m_securityFieldDecorator ? m_securityFieldDecorator(m_selectionLine->securityField(), this) : SecuritySetter();
    reloadSecurityLines();
}

// Fills all security lines, shown or hidden. For a plain transaction or without an edit they are
// blanked and disabled, so no text of the former transaction stays in them.
void ORVTransactionEditorView::reloadSecurityLines()
{
    const bool editing = m_securityPresenter && m_securityPresenter->isEditing() && m_securityPresenter->requiresSecurity();
    // Takes a function and not a value, so the presenter is read only while editing; the pointer
    // below is null when no presenter is set.
    const auto text = [editing](const std::function<QString()>& read) { return editing ? read() : QString(); };
    ORVTransactionSecurityEditorPresenter* security = m_securityPresenter.get();
    // The selection: the completion controller shows the security when it has one.
    if (m_securitySetter && !holdsTypedText(m_selectionLine->securityField()))
        m_securitySetter(editing ? security->securityObject() : QVariant());
    else
        setFieldText(m_selectionLine->securityField(), text([security] { return security->securityText(); }));
    m_selectionLine->infoButton()->setToolTip(text([security] { return security->securityDescription(); }));
    setFieldText(m_selectionLine->decreasedSecurityAmountField(), text([security] { return security->decreasedSharesText(); }));
    setFieldText(m_selectionLine->increasedSecurityAmountField(), text([security] { return security->increasedSharesText(); }));
    // The exchange.
    setFieldText(m_exchangeLine->sharesField(), text([security] { return security->sharesText(); }));
    setFieldText(m_exchangeLine->commissionField(), text([security] { return security->commissionText(); }));
    setFieldText(m_exchangeLine->shareCostField(), text([security] { return security->costText(); }));
    setFieldText(m_exchangeLine->shareIncomeField(), text([security] { return security->incomeText(); }));
    ORVTransactionSecuirtyPriceEditField* price = m_exchangeLine->pricePerShareField();
    price->setSecurityPriceFormat(editing ? security->securityPriceFormatString() : QStringLiteral("simple"));
    // This branch uses the presenter without a test, so the field must not report a compound value
    // for the "simple" format set when there is no edit.
    if (price->hasCompoundValue()) {
        const auto description = security->priceDescription();
        price->setPriceDescription(description.price, description.joiner, description.detail);
        price->reloadPopoverFields();
    } else {
        setFieldText(price, text([security] { return security->priceText(); }));
    }
    // The moved value.
    setFieldText(m_moveValueLine->valueOutField(), text([security] { return security->valueOutText(); }));
    setFieldText(m_moveValueLine->valueInField(), text([security] { return security->valueInText(); }));
    // The distribution and the cost basis.
    m_distributionLine->updateDistributionPopUpButton(editing ? security->distributionChoices() : QList<QPair<qint64, QString>>(),
                                                      editing ? security->distributionType() : 0);
    m_costBasisLine->updateCostBasisMethodPopUpButton(ORVTransactionSecurityEditorPresenter::costBasisMethodChoices(),
                                                      editing ? security->costBasisMethod() : 0);
    // The income category's split.
    const int income = ORVTransactionEditorPresenter::incomeCategoryLine;
    // The income line shows a split of the transaction that may be missing even for a security
    // type; its fields are then blank.
    const bool hasIncome = editing && m_presenter->hasIncomeCategoryLine();
    setFieldText(m_incomeLine->categoryField(), hasIncome ? m_presenter->splitCategoryText(income) : QString());
    setFieldText(m_incomeLine->memoField(), hasIncome ? m_presenter->splitMemo(income) : QString());
    setFieldText(m_incomeLine->decreasedBalanceAmountField(), hasIncome ? m_presenter->splitDecreaseText(income) : QString());
    setFieldText(m_incomeLine->increasedBalanceAmountField(), hasIncome ? m_presenter->splitIncreaseText(income) : QString());
    setFieldText(m_incomeLine->exchangeRateField(), hasIncome ? m_presenter->splitExchangeRateText(income) : QString());
    setFieldText(m_incomeLine->transactionAmountField(), hasIncome ? m_presenter->splitTransactionAmountText(income) : QString());
    const QVariantList tags = hasIncome ? m_presenter->splitTags(income) : QVariantList();
    // The same rule as for a row's tags: the setter when decorated, otherwise only while the field
    // is not being edited.
    if (const TagSetter setter = m_tagSetters.value(m_incomeLine->tagField()))
        setter(tags);
    else if (!m_incomeLine->tagField()->isEditing())
        m_incomeLine->tagField()->setObjectValue(tags);
    m_incomeLine->setFixUp(hasIncome && m_presenter->splitIsFixUp(income));
    m_incomeLine->setCanVaryExchangeRate(hasIncome && m_presenter->splitCanVaryExchangeRate(income));
    for (ORVTransactionSecurityLineView* line : securityLines())
        line->setEnabled(editing);
}

// The part of commitField for the security lines. It sets handled to tell whether the field was
// one of theirs, and its result counts only then.
bool ORVTransactionEditorView::commitSecurityField(QLineEdit* field, QString* message, bool* handled)
{
    *handled = true;
    // Not null here, because commitField has already found a presenter and setPresenter creates
    // both together.
    ORVTransactionSecurityEditorPresenter* security = m_securityPresenter.get();
    const QString text = field->text();
    const int income = ORVTransactionEditorPresenter::incomeCategoryLine;
    if (field == m_selectionLine->securityField())
        return true; // the completion controller reports the security it stands for
    if (field == m_selectionLine->decreasedSecurityAmountField())
        return security->setDecreasedSharesText(text, message);
    if (field == m_selectionLine->increasedSecurityAmountField())
        return security->setIncreasedSharesText(text, message);
    if (field == m_exchangeLine->sharesField())
        return security->setSharesText(text, message);
    // A compound price is written by its popover fields, so the text shown in the field itself is
    // a description and must not be parsed as a price.
    if (field == m_exchangeLine->pricePerShareField())
        return m_exchangeLine->pricePerShareField()->hasCompoundValue() || security->setPriceText(text, message);
    if (field == m_exchangeLine->commissionField())
        return security->setCommissionText(text, message);
    if (field == m_exchangeLine->shareCostField())
        return security->setCostText(text, message);
    if (field == m_exchangeLine->shareIncomeField())
        return security->setIncomeText(text, message);
    if (field == m_moveValueLine->valueOutField())
        return security->setValueOutText(text, message);
    if (field == m_moveValueLine->valueInField())
        return security->setValueInText(text, message);
    // The income line is an ordinary split with a fixed index, so it goes to the transaction's
    // presenter and not to the security one.
    if (field == m_incomeLine->categoryField())
        return m_presenter->setSplitCategoryText(income, text, message);
    if (field == m_incomeLine->memoField()) {
        m_presenter->setSplitMemo(income, text);
        return true;
    }
    if (field == m_incomeLine->decreasedBalanceAmountField())
        return m_presenter->setSplitDecreaseText(income, text, message);
    if (field == m_incomeLine->increasedBalanceAmountField())
        return m_presenter->setSplitIncreaseText(income, text, message);
    if (field == m_incomeLine->exchangeRateField())
        return m_presenter->setSplitExchangeRateText(income, text, message);
    *handled = false;
    return true;
}

// Like moveFocus, but starts from the given control, because the price's popover may hold the
// focus at that moment. A control that is not in the loop moves nothing.
void ORVTransactionEditorView::moveFocusFrom(QWidget* from, bool forward)
{
    const QList<QWidget*> loop = keyViewLoop();
    const qsizetype index = loop.indexOf(from);
    if (index < 0 || loop.isEmpty())
        return;
    // Adding the size before the remainder keeps the index from going negative, so going back from
    // the first control reaches the last.
    QWidget* next = loop.at((index + (forward ? 1 : -1) + loop.size()) % loop.size());
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (auto* field = qobject_cast<QLineEdit*>(next))
        field->selectAll();
}

// ---- The lot popover ----

ORVMPopover* ORVTransactionEditorView::costBasisLotsPopover() const
{
    // As with the sources popover, a closed one counts as none.
    return m_lotsPopover && m_lotsPopover->isShown() ? m_lotsPopover.data() : nullptr;
}

// Opens the host's lot popover for the sale being edited. The first test keeps a second one from
// opening and does nothing when the host has given no presenter for it.
void ORVTransactionEditorView::showCostBasisLots(QWidget* sender)
{
    if (costBasisLotsPopover() || !m_costBasisLotsPresenter || !m_presenter || !m_presenter->isEditing() || !sender)
        return;
    // Typed text goes to the model first: the popover reads the sale as it stands.
    if (!commitFieldEditing())
        return;
    const QPointer<ORVTransactionEditorView> self = this;
    // Taken after the fields are committed, since a refused value returns above and puts the focus
    // on its own field.
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();
    m_lotsPopover = m_costBasisLotsPresenter(sender, [self, focusBefore](bool written) {
        if (!self)
            return;
        // Lots that were written can change the values shown, so the fields are read again;
        // otherwise only the focus is restored.
        if (written)
            self->refreshFields();
        // The focus goes back where it was, when that is still in the editor.
        if (focusBefore && self->isAncestorOf(focusBefore) && focusBefore->isVisible())
            focusBefore->setFocus(Qt::OtherFocusReason);
    });
}

void ORVTransactionEditorView::closeCostBasisLotsPopover()
{
    // The pointer is cleared after closing, so the next request starts without the former popover.
    if (ORVMPopover* popover = costBasisLotsPopover())
        popover->close();
    m_lotsPopover = nullptr;
}
