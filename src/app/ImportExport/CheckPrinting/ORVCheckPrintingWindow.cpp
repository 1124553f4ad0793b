/*
 * Builds the check printing setup sheet and passes its clicks and edits on to the controller,
 * which holds the styles, the selection and the placement. Changes come back through the
 * controller's three signals, whose handlers refill the widgets from its current state. The sheet
 * owns the undo manager and lends it to the controller until tearDown takes it back. The popovers
 * and the font panel are built when first shown and then reused.
 */
#include "ImportExport/CheckPrinting/ORVCheckPrintingWindow.h"

#include "ImportExport/Public/ORVCheckPrintingController.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Placement/ORVMWindowUndoManager.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/UndoManager.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Uses the controller's translation context, not the window's, so new texts for the sheet have to
// be filed there.
QString checkWindowLocalized(const char* text)
{
    return QCoreApplication::translate("ORVCheckPrintingController", text);
}

// The page of the editor sits this far in from the scroll area's edges.
constexpr int checkWindowEditorInset = 12;

// Display only: the value is changed with the stepper beside it, so the field takes neither typing
// nor focus. The width is measured from a long sample value plus 16 pixels, so it follows the
// font.
QLineEdit* checkWindowInchField(QWidget* parent, const QString& name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("10 7/72\"")) + 16);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

} // namespace

// ---- Stepper ----

ORVCheckPrintingStepper::ORVCheckPrintingStepper(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto arrow = [this, layout](Qt::ArrowType type, int direction, const QString& name) {
        auto* button = new QToolButton(this);
        button->setArrowType(type);
        button->setObjectName(name);
        // While the arrow is held down, clicked is emitted again and again, and each one makes a
        // full step.
        button->setAutoRepeat(true);
        button->setFixedSize(18, 12);
        connect(button, &QToolButton::clicked, this, [this, direction] { step(direction); });
        layout->addWidget(button);
    };
    arrow(Qt::UpArrow, 1, QStringLiteral("up"));
    arrow(Qt::DownArrow, -1, QStringLiteral("down"));
    // Exactly the two 18 by 12 buttons stacked without spacing or margins.
    setFixedSize(18, 24);
}

void ORVCheckPrintingStepper::step(int direction)
{
    if (!isEnabled())
        return;
    // No limit is applied here. With an increment of -1 and a value of 0, the up arrow gives 0 + 1
    // * -1 = -1. The receiver may correct the value afterwards through setValue, as adjustLength
    // and nudge do.
    m_value += direction * m_increment;
    emit valueStepped(m_value);
}

// ---- Sheet ----

ORVCheckPrintingWindow::ORVCheckPrintingWindow(ORVCheckPrintingController* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_undo(std::make_shared<orv::UndoManager>())
{
    setObjectName(QStringLiteral("ORVCheckPrintingWindow"));
    setWindowTitle(checkWindowLocalized("Check Printing Setup"));
    orvmSetUndoManagerForWindow(this, m_undo);
    // The controller gets a bare pointer, while the window holds the manager through m_undo. That
    // is why tearDown sets the controller's pointer back to null.
    controller->setUndoManager(m_undo.get());

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    m_styleButton = new QPushButton(this);
    m_styleButton->setObjectName(QStringLiteral("style"));
    // Push buttons in a dialog become the default button when they get the focus. Turning this off
    // for the others keeps Return on OK.
    m_styleButton->setAutoDefault(false);
    connect(m_styleButton, &QPushButton::clicked, this, &ORVCheckPrintingWindow::showStylePopover);
    m_payerButton = new QPushButton(checkWindowLocalized("Payer Name and Address…"), this);
    m_payerButton->setObjectName(QStringLiteral("payer"));
    m_payerButton->setAutoDefault(false);
    connect(m_payerButton, &QPushButton::clicked, this, &ORVCheckPrintingWindow::showPayerPopover);
    top->addWidget(new QLabel(checkWindowLocalized("Check style:"), this));
    top->addWidget(m_styleButton);
    top->addStretch();
    top->addWidget(m_payerButton);
    layout->addLayout(top);

    // Has to run before the next line, since it creates m_editorScroll.
    buildEditor();
    layout->addWidget(m_editorScroll, 1);
    layout->addWidget(buildFieldRow());
    layout->addWidget(buildLengthsRow());

    auto* buttons = new QHBoxLayout();
    // Reset, Print Sample and OK are kept in members because configurationChanged disables them
    // when there is no style. Cancel stays local, as it is always available.
    auto* reset = m_resetButton = new QPushButton(checkWindowLocalized("Reset"), this);
    reset->setObjectName(QStringLiteral("reset"));
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &ORVCheckPrintingWindow::resetConfiguration);
    auto* sample = m_sampleButton = new QPushButton(checkWindowLocalized("Print Sample"), this);
    sample->setObjectName(QStringLiteral("printSample"));
    sample->setAutoDefault(false);
    connect(sample, &QPushButton::clicked, this, &ORVCheckPrintingWindow::printSample);
    auto* cancel = new QPushButton(checkWindowLocalized("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &ORVCheckPrintingWindow::cancel);
    auto* ok = m_okButton = new QPushButton(checkWindowLocalized("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ORVCheckPrintingWindow::commit);
    buttons->addWidget(reset);
    buttons->addWidget(sample);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    // Undo and redo of the sheet's own edits (Control standing for Command).
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, &ORVCheckPrintingWindow::undo);
    auto* redoKey = new QShortcut(QKeySequence::Redo, this);
    connect(redoKey, &QShortcut::activated, this, &ORVCheckPrintingWindow::redo);

    connect(controller, &ORVCheckPrintingController::configurationChanged, this, &ORVCheckPrintingWindow::configurationChanged);
    connect(controller, &ORVCheckPrintingController::lengthsChanged, this, &ORVCheckPrintingWindow::lengthsChanged);
    connect(controller, &ORVCheckPrintingController::selectionChanged, this, &ORVCheckPrintingWindow::updateSelection);
    // Fills the sheet for the first time. It touches the editor, the popup, the steppers and the
    // buttons, so it can run only after all of them have been built.
    configurationChanged();
    resize(sizeHint().expandedTo(QSize(700, 640)));
}

ORVCheckPrintingWindow::~ORVCheckPrintingWindow()
{
    tearDown();
}

void ORVCheckPrintingWindow::buildEditor()
{
    // Creates the editor view along with the scroll area and hands it back through m_editor, which
    // the lines below already use.
    m_editorScroll = ORVMLayoutRootView::makeScrollArea(&m_editor, this);
    m_editorScroll->setObjectName(QStringLiteral("editor"));
    // The same inset is taken off both sides again in editorWidth, so the two have to change
    // together.
    m_editor->setPrimitiveEdgeInsets(
        QMarginsF(checkWindowEditorInset, checkWindowEditorInset, checkWindowEditorInset, checkWindowEditorInset));
    m_editor->setBackgroundColor(palette().color(QPalette::Base));
    m_editor->setPrimitiveOwner(m_controller->primitiveOwner());
    // A letter page's width shows whole.
    m_editorScroll->setMinimumWidth(612 + 2 * checkWindowEditorInset + m_editorScroll->verticalScrollBar()->sizeHint().width() + 4);
    m_editorScroll->setMinimumHeight(360);
}

QWidget* ORVCheckPrintingWindow::buildFieldRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(checkWindowLocalized("Field:"), row));
    m_cellPopup = new QComboBox(row);
    m_cellPopup->setObjectName(QStringLiteral("cells"));
    m_cellPopup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so
    // updateSelection can move the popup without selecting a cell again. The index test drops the
    // extra "Multiple" entry, which sits after the last cell.
    connect(m_cellPopup, &QComboBox::activated, this, [this](int index) {
        if (m_controller && index < m_controller->allCells().size())
            m_controller->takeSelectedCellAtIndex(index);
    });
    layout->addWidget(m_cellPopup);
    // Builds one labelled stepper. Its direction and resize flag are captured in the connection,
    // so nudge needs no table of which stepper does what.
    const auto nudger = [this, row, layout](const QString& title, QPointF direction, bool resize) {
        layout->addSpacing(8);
        layout->addWidget(new QLabel(title, row));
        auto* stepper = new ORVCheckPrintingStepper(row);
        stepper->setObjectName(title);
        connect(stepper, &ORVCheckPrintingStepper::valueStepped, this,
                [this, stepper, direction, resize](double value) { nudge(stepper, direction, resize, value); });
        layout->addWidget(stepper);
        return stepper;
    };
    // X and Y move the selected cells and W and H resize them, each along one axis. A click sends
    // the direction times the stepped value: up on Y steps to -1, which makes (0, 1) * -1 = (0,
    // -1).
    m_xStepper = nudger(QStringLiteral("X"), QPointF(1, 0), false);
    m_yStepper = nudger(QStringLiteral("Y"), QPointF(0, 1), false);
    m_wStepper = nudger(QStringLiteral("W"), QPointF(1, 0), true);
    m_hStepper = nudger(QStringLiteral("H"), QPointF(0, 1), true);
    // Up on the page is down in its coordinates.
    m_yStepper->setIncrement(-1);
    layout->addStretch();
    m_fontButton = new QPushButton(checkWindowLocalized("Font…"), row);
    m_fontButton->setObjectName(QStringLiteral("font"));
    m_fontButton->setAutoDefault(false);
    connect(m_fontButton, &QPushButton::clicked, this, &ORVCheckPrintingWindow::showFontPanel);
    layout->addWidget(m_fontButton);
    return row;
}

QWidget* ORVCheckPrintingWindow::buildLengthsRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Builds a title, a read-only field and a stepper, and stores the field through the pointer
    // passed in. Field and stepper get the same object name, so a lookup by name has to give the
    // type too.
    const auto length = [this, row, layout](const QString& title, const QString& name, QLineEdit** field) {
        layout->addWidget(new QLabel(title, row));
        *field = checkWindowInchField(row, name);
        layout->addWidget(*field);
        auto* stepper = new ORVCheckPrintingStepper(row);
        stepper->setObjectName(name);
        connect(stepper, &ORVCheckPrintingStepper::valueStepped, this, [this, stepper](double value) { adjustLength(stepper, value); });
        layout->addWidget(stepper);
        layout->addSpacing(12);
        return stepper;
    };
    m_topMarginStepper = length(checkWindowLocalized("Top margin:"), QStringLiteral("topMargin"), &m_topMarginField);
    m_checkWidthStepper = length(checkWindowLocalized("Check width:"), QStringLiteral("checkWidth"), &m_checkWidthField);
    m_checkHeightStepper = length(checkWindowLocalized("Check height:"), QStringLiteral("checkHeight"), &m_checkHeightField);
    layout->addStretch();
    return row;
}

// Makes one button per style in the order of the controller's list. showStylePopover relies on
// that order when it picks the selected button by its index.
QWidget* ORVCheckPrintingWindow::buildStyleChooser()
{
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("styles"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(10, 10, 10, 10);
    m_styleIndicator = new QFrame(view);
    m_styleIndicator->setObjectName(QStringLiteral("selection"));
    m_styleIndicator->setFrameShape(QFrame::Box);
    m_styleIndicator->setLineWidth(2);
    m_styleIndicator->setStyleSheet(QStringLiteral("QFrame#selection { border: 2px solid palette(highlight); border-radius: 4px; }"));
    // The frame lies over a button, so without this it would swallow the clicks meant for that
    // button.
    m_styleIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QList<ORVCheckPrintingConfiguration>& styles = m_controller->configurations();
    for (int i = 0; i < styles.size(); ++i) {
        const ORVCheckPrintingConfiguration& style = styles.at(i);
        const QString perPage = style.checksPerPage() == 1 ? checkWindowLocalized("One check a page")
                                                           : checkWindowLocalized("%1 checks a page").arg(style.checksPerPage());
        const QString text = style.name + QLatin1Char('\n') + perPage;
        auto* button = new QPushButton(text, view);
        button->setObjectName(style.name);
        button->setFlat(true);
        button->setProperty("tag", style.index + 1);
        button->setMinimumSize(220, button->sizeHint().height() + 8);
        // One more than the position in the list; takeSelectedConfigurationFromTag takes the one
        // off again. The first style has tag 1 and selects index 0.
        const int tag = i + 1;
        connect(button, &QPushButton::clicked, this, [this, tag] { takeSelectedConfigurationFromTag(tag); });
        layout->addWidget(button);
    }
    // The frame was created before the buttons and would otherwise lie beneath them.
    m_styleIndicator->raise();
    return view;
}

QWidget* ORVCheckPrintingWindow::buildPayerEditor()
{
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("payerEditor"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(new QLabel(checkWindowLocalized("Payer name and address, as printed on the checks:"), view));
    m_payerText = new QPlainTextEdit(view);
    m_payerText->setObjectName(QStringLiteral("payerText"));
    m_payerText->setTabChangesFocus(true);
    // Room for five lines of text. The maximum height is set to the same value, so the box does
    // not grow.
    m_payerText->setMinimumSize(320, m_payerText->fontMetrics().lineSpacing() * 5 + 12);
    m_payerText->setMaximumHeight(m_payerText->minimumHeight());
    // Each edit reaches the controller at once, so the editor behind the popover shows the text
    // while it is being typed.
    connect(m_payerText, &QPlainTextEdit::textChanged, this, [this] {
        if (m_controller)
            m_controller->takePayerText(m_payerText->toPlainText());
        m_editor->update();
        m_editor->setNeedsPrimitiveLayout();
    });
    layout->addWidget(m_payerText);
    return view;
}

double ORVCheckPrintingWindow::editorWidth() const
{
    // An editor 640 wide leaves 640 - 2 * 12 = 616. The result does not go below zero for a view
    // narrower than its insets.
    return m_editor ? std::max(0, m_editor->width() - 2 * checkWindowEditorInset) : 0;
}

// ---- Styles ----

void ORVCheckPrintingWindow::configurationChanged()
{
    if (!m_controller)
        return;
    const ORVCheckPrintingConfiguration* style = m_controller->selectedConfiguration();
    m_styleButton->setText(style ? style->name + QStringLiteral(" ▾") : checkWindowLocalized("No check styles"));
    // Without styles (a check layout that could not be read) there is nothing to place, print or
    // save: the sheet can only be cancelled.
    for (QPushButton* button : {m_styleButton, m_resetButton, m_sampleButton, m_okButton, m_fontButton, m_payerButton})
        button->setEnabled(style != nullptr);
    // The root is set only when it is a different one. A change within the same style needs just
    // the new layout requested below.
    if (m_editor->rootPrimitive() != m_controller->editorRootPrimitive())
        m_editor->setRootPrimitive(m_controller->editorRootPrimitive());
    m_editor->setNeedsPrimitiveLayout();
    m_cellPopup->clear();
    // The entries follow the order of allCells, since the popup's index is used directly as the
    // index of the cell.
    for (const ORVMLayoutPlacementPanelCellPtr& cell : m_controller->allCells())
        m_cellPopup->addItem(cell->name);
    m_cellPopup->setCurrentIndex(-1);
    // The width can be changed only for the side-by-side style; its value is still shown for the
    // others.
    m_checkWidthStepper->setEnabled(style && style->style == ORVCheckPrintingConfiguration::SideBySide);
    if (ORVCheckPrintingPlacement* placement = m_controller->placement())
        placement->setEditorWidth(editorWidth());
    lengthsChanged();
    // Comes after the popup has been refilled, because it picks the current entry by index and
    // replaces the -1 set above.
    updateSelection();
}

void ORVCheckPrintingWindow::showStylePopover()
{
    if (!m_stylePopover) {
        m_styleView = buildStyleChooser();
        m_styleController = new ORVMViewController(this);
        m_styleController->setView(m_styleView);
        m_stylePopover = new ORVMPopover(this);
        m_stylePopover->setBehavior(ORVMPopover::Behavior::Transient);
        m_stylePopover->setContentViewController(m_styleController);
        m_stylePopover->setContentSize(m_styleView->sizeHint());
    }
    // Shown before the frame is placed: isVisible below answers true only when the parents are on
    // screen as well.
    m_stylePopover->showRelativeToRect(m_styleButton->rect(), m_styleButton, Qt::RightEdge);
    // The indicator frames the selected style's button.
    const int selected = m_controller ? m_controller->selectedConfigurationIndex() : -1;
    const QList<QPushButton*> buttons = m_styleView->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    // With no selected style the index is -1 and the frame stays hidden.
    m_styleIndicator->setVisible(selected >= 0 && selected < buttons.size());
    if (m_styleIndicator->isVisible()) {
        // Forces the pending layout, so the button's geometry read next is its final one even on
        // the first showing.
        m_styleView->layout()->activate();
        m_styleIndicator->setGeometry(buttons.at(selected)->geometry().adjusted(-3, -3, 3, 3));
        m_styleIndicator->raise();
    }
}

void ORVCheckPrintingWindow::takeSelectedConfigurationFromTag(int tag)
{
    if (m_controller)
        m_controller->setSelectedConfigurationIndex(tag - 1);
    // Closes the popover after a choice even when the chosen style was already selected.
    if (m_stylePopover)
        m_stylePopover->close();
}

void ORVCheckPrintingWindow::resetConfiguration()
{
    if (m_controller)
        m_controller->resetCheckPrintingConfiguration();
}

// ---- Payer ----

void ORVCheckPrintingWindow::showPayerPopover()
{
    if (!m_payerPopover) {
        QWidget* view = buildPayerEditor();
        m_payerController = new ORVMViewController(this);
        m_payerController->setView(view);
        m_payerPopover = new ORVMPopover(this);
        m_payerPopover->setBehavior(ORVMPopover::Behavior::Transient);
        m_payerPopover->setContentViewController(m_payerController);
        m_payerPopover->setContentSize(view->sizeHint());
    }
    {
        // Filling in the text would otherwise emit textChanged and send the block back to the
        // controller as though the user had typed it. The inner scope ends the blocking before the
        // user can type.
        const QSignalBlocker quiet(m_payerText);
        m_payerText->setPlainText(m_controller ? m_controller->payerNameAndAddress() : QString());
    }
    m_payerText->selectAll();
    m_payerPopover->showRelativeToRect(m_payerButton->rect(), m_payerButton, Qt::BottomEdge);
    m_payerText->setFocus();
}

// ---- Lengths ----

bool ORVCheckPrintingWindow::snapsNow()
{
    // Reads the modifier keys at the moment of the step, so snapping can change from one click to
    // the next.
    return ORVCheckPrintingPlacement::snapsWithModifiers(QApplication::keyboardModifiers());
}

void ORVCheckPrintingWindow::adjustLength(ORVCheckPrintingStepper* stepper, double value)
{
    ORVCheckPrintingPlacement* placement = m_controller ? m_controller->placement() : nullptr;
    if (!placement)
        return;
    // The stepper's value is only a request. The placement answers with the length that now holds,
    // and writing it back lets the next click start from there and not from a value that was
    // snapped or refused.
    double now = value;
    if (stepper == m_topMarginStepper)
        now = placement->adjustTopMargin(value, snapsNow());
    else if (stepper == m_checkWidthStepper)
        now = placement->adjustCheckWidth(value, snapsNow());
    else if (stepper == m_checkHeightStepper)
        now = placement->adjustCheckHeight(value, snapsNow());
    stepper->setValue(now);
    lengthsChanged();
}

void ORVCheckPrintingWindow::lengthsChanged()
{
    ORVCheckPrintingPlacement* placement = m_controller ? m_controller->placement() : nullptr;
    const ORVCheckPrintingFractionalInchesFormatter inches;
    // The stepper keeps points, while the field shows the same length as fractional inches.
    // Without a placement all three lengths show as zero.
    const auto show = [&inches](ORVCheckPrintingStepper* stepper, QLineEdit* field, double points) {
        stepper->setValue(points);
        field->setText(inches.stringForObjectValue(points));
    };
    show(m_topMarginStepper, m_topMarginField, placement ? placement->topMargin() : 0);
    show(m_checkWidthStepper, m_checkWidthField, placement ? placement->checkWidth() : 0);
    show(m_checkHeightStepper, m_checkHeightField, placement ? placement->checkHeight() : 0);
    m_editor->setNeedsPrimitiveLayout();
}

// ---- Fields ----

ORVCheckPrintingStepper* ORVCheckPrintingWindow::nudgeStepper(char axis) const
{
    // Looks a stepper up by its lower-case axis letter; any other character gives null, which the
    // caller has to check for.
    switch (axis) {
    case 'x':
        return m_xStepper;
    case 'y':
        return m_yStepper;
    case 'w':
        return m_wStepper;
    case 'h':
        return m_hStepper;
    default:
        return nullptr;
    }
}

void ORVCheckPrintingWindow::nudge(ORVCheckPrintingStepper* stepper, QPointF direction, bool resize, double value)
{
    if (m_controller)
        m_controller->nudgeSelectedCells(direction * value, resize, snapsNow());
    // Each click is a relative move, so the stepper starts again from zero. Without this a second
    // click up on Y would send -2 instead of -1 and the cells would move faster with every click.
    stepper->setValue(0);
}

void ORVCheckPrintingWindow::updateSelection()
{
    if (!m_controller)
        return;
    updateFontPanel();
    const QList<ORVMLayoutPlacementPanelCellPtr> selected = m_controller->selectedCells();
    const QString multiple = checkWindowLocalized("Multiple");
    const QSignalBlocker quiet(m_cellPopup);
    if (selected.size() < 2) {
        // A disabled popup marks that "Multiple" was appended. The count is compared too, because
        // configurationChanged may have refilled the list without that entry, and then the last
        // item is a real field. With five fields, the sixth entry is removed and the five stay.
        if (!m_cellPopup->isEnabled() && m_cellPopup->count() > m_controller->allCells().size())
            m_cellPopup->removeItem(m_cellPopup->count() - 1);
        m_cellPopup->setEnabled(true);
        m_cellPopup->setCurrentIndex(selected.isEmpty() ? -1 : int(m_controller->allCells().indexOf(selected.first())));
    } else {
        // Appended only on the change from a single selection, so adding a third cell to two
        // selected ones does not add a second "Multiple".
        if (m_cellPopup->isEnabled())
            m_cellPopup->addItem(multiple);
        m_cellPopup->setCurrentIndex(m_cellPopup->count() - 1);
        m_cellPopup->setEnabled(false);
    }
    const bool editable = !selected.isEmpty();
    // With nothing selected there is nothing to move or resize, and a disabled stepper ignores
    // step as well.
    for (ORVCheckPrintingStepper* stepper : {m_xStepper, m_yStepper, m_wStepper, m_hStepper})
        stepper->setEnabled(editable);
}

// ---- Fonts ----

void ORVCheckPrintingWindow::showFontPanel()
{
    if (!m_fontPanel) {
        m_fontPanel = new QFontDialog(this);
        m_fontPanel->setObjectName(QStringLiteral("fontPanel"));
        m_fontPanel->setWindowTitle(checkWindowLocalized("Fonts"));
        // A panel beside the sheet: it changes the selected fields as the user picks.
        m_fontPanel->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        // Not modal, so the user can select other fields in the sheet while the panel stays open;
        // updateSelection then brings the panel up to date.
        m_fontPanel->setModal(false);
        // Face and size only: the fields print no underline or strikeout.
        for (QGroupBox* box : m_fontPanel->findChildren<QGroupBox*>())
            box->hide();
        connect(m_fontPanel, &QFontDialog::currentFontChanged, this, [this](const QFont& chosen) {
            // Skips changes that updateFontPanel makes itself; only the user's picks go on to the
            // fields.
            if (m_updatingFontPanel || !m_controller)
                return;
            // Passes a conversion instead of a finished font. Family, style name and point size
            // come from the panel, and the other attributes stay as they are in the font being
            // converted.
            m_controller->changeFont([chosen](const QFont& current) {
                QFont converted = current;
                converted.setFamily(chosen.family());
                converted.setStyleName(chosen.styleName());
                converted.setPointSizeF(chosen.pointSizeF());
                return converted;
            });
            m_editor->setNeedsPrimitiveLayout();
            m_editor->update();
        });
    }
    // Loads the selection's font before the panel appears; until the panel existed,
    // updateFontPanel returned without doing anything.
    updateFontPanel();
    m_fontPanel->show();
    m_fontPanel->raise();
}

void ORVCheckPrintingWindow::updateFontPanel()
{
    if (!m_fontPanel || !m_controller)
        return;
    const ORVCheckPrintingPlacement::FontPanelState state = ORVCheckPrintingPlacement::fontPanelState(m_controller->selectedCells());
    // setCurrentFont emits currentFontChanged. Without this flag, merely selecting a field would
    // count as a pick and write the font back to the selected cells.
    m_updatingFontPanel = true;
    // When the selection yields no font, the panel keeps the one it showed before.
    if (state.font)
        m_fontPanel->setCurrentFont(*state.font);
    m_fontPanel->setWindowTitle(state.multiple ? checkWindowLocalized("Fonts (multiple fields)") : checkWindowLocalized("Fonts"));
    m_updatingFontPanel = false;
}

// ---- Ending ----

void ORVCheckPrintingWindow::printSample()
{
    if (m_controller)
        m_controller->printSample();
}

void ORVCheckPrintingWindow::commit()
{
    if (m_controller && !m_controller->commitCheckPrintingConfiguration())
        return; // the error is shown on the sheet, which stays open
    // The result code tells the caller whether the setup was committed or cancelled.
    done(NSModalResponseOK);
}

void ORVCheckPrintingWindow::cancel()
{
    // Only closes the sheet with the cancel code. Nothing is stored or put back here.
    done(NSModalResponseCancel);
}

void ORVCheckPrintingWindow::undo()
{
    if (m_undo->canUndo())
        m_undo->undo();
    // The step may have changed a length, so the three fields and steppers are read again from the
    // placement. This also requests a new editor layout.
    lengthsChanged();
    m_editor->update();
}

void ORVCheckPrintingWindow::redo()
{
    if (m_undo->canRedo())
        m_undo->redo();
    // Refreshes the same things as undo, whether or not there was a step to redo.
    lengthsChanged();
    m_editor->update();
}

// Detaches the sheet from everything that can outlast it or call back into it. Each step tests its
// pointer first, so popovers and a font panel that were never opened are passed over.
void ORVCheckPrintingWindow::tearDown()
{
    if (m_fontPanel)
        m_fontPanel->hide();
    if (m_stylePopover)
        m_stylePopover->close();
    if (m_payerPopover)
        m_payerPopover->close();
    if (m_editor) {
        // The editor lets go of the controller's owner object and root primitive, which belong to
        // the controller's side and not to this view.
        m_editor->setPrimitiveOwner(nullptr);
        m_editor->setRootPrimitive(nullptr);
    }
    if (m_controller)
        m_controller->setUndoManager(nullptr);
}
