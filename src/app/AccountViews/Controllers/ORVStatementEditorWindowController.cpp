/*
 * Runs a window-modal dialog through one reconciling session, from opening to an end code.
 * beginSheetModalForWindow opens the session, builds the widgets and shows the short details view;
 * the confirm button then leads to beginReconcile, and in the full view to save. The session holds
 * the dates, balances, checked-off state and totals, while this class moves text between it and
 * the fields and asks the table to reload. m_showFullView picks the confirm button's action and
 * gates the list commands. save and cancel both end in finish, which sets m_ended, lets an open
 * edit close, and hands the code to the opener's completion.
 */
#include "AccountViews/Controllers/ORVStatementEditorWindowController.h"

#include "AccountViews/Controllers/ORVStatementEditorListSource.h"
#include "AccountViews/Presenters/ORVPersistedStatementEditorSettings.h"

#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One value for the whole process, so a change applies to each sheet from its next view switch.
// Zero or a negative value makes resizeWindowToFullSize set the frame directly.
int statementEditorAnimationMilliseconds = 300;

// Writing and reading the date fields go through this one formatter, so text put there by
// showDetailValues is parsed in the same style when commitDetailFields reads it back.
ORVFDateFormatter& statementEditorDateFormatter()
{
    // Built on the first call and kept until the process ends, so the setup in the lambda runs
    // once.
    static ORVFDateFormatter formatter = [] {
        ORVFDateFormatter made;
        made.setDateStyle(orv::DateFormatter::Style::Short);
        made.setTimeStyle(orv::DateFormatter::Style::None);
        made.setAllowNilDates(true);
        return made;
    }();
    return formatter;
}

// The object name is more than a label for debugging: totalText finds these labels by it, so
// renaming one here also changes what callers of totalText must pass.
QLabel* statementEditorTotalLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The sheet is empty after construction: no session, no widgets, no table.
// beginSheetModalForWindow creates them, which is why so many methods first test m_session,
// m_table or a widget pointer.
ORVStatementEditorWindowController::ORVStatementEditorWindowController(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ORVStatementEditor"));
    setWindowTitle(tr("Reconcile Statement"));
    setWindowModality(Qt::WindowModal);
    m_listSource = std::make_shared<ORVStatementEditorListSource>(this);
    // Commands sent along the chain from the list (Delete, Cut) reach the list's answers.
    ORVMActionRouter::setResponderForWidget(this, m_listSource.get());
}

// The order matters. Child widgets are deleted by the QWidget base destructor, after this class's
// members are gone, so the root view would otherwise still refer to a table whose list source and
// session have already been destroyed.
ORVStatementEditorWindowController::~ORVStatementEditorWindowController()
{
    ORVMActionRouter::setResponderForWidget(this, nullptr);
    // Stopped before anything is taken apart, so that its finished handler cannot lay out or
    // reload the table halfway through.
    if (m_animation)
        m_animation->stop();
    // An edit still open in the list goes first: its contexts are children of the sheet's.
    if (m_table && ORVTransactionEntryEditing::isEditing(*m_table))
        ORVTransactionEntryEditing::discardEditing(*m_table);
    // The view lets go of the table before the list source is detached from it. Both pointers are
    // null if the sheet was never opened successfully.
    if (m_rootView)
        m_rootView->setRootPrimitive(nullptr);
    // Section 0 matches the one passed to configurePrimitive in buildWidgets; the two calls form a
    // pair.
    if (m_table)
        m_listSource->deconfigurePrimitive(m_table.get(), 0);
}

int ORVStatementEditorWindowController::animationDuration()
{
    return statementEditorAnimationMilliseconds;
}

void ORVStatementEditorWindowController::setAnimationDuration(int milliseconds)
{
    statementEditorAnimationMilliseconds = milliseconds;
}

// ---- Opening ----

bool ORVStatementEditorWindowController::beginSheetModalForWindow(QWidget* window,
                                                                  const std::shared_ptr<ORVCAccountingStatement>& statement,
                                                                  Completion completion)
{
    // The session comes first because nothing else can work without it. On failure the alert goes
    // on the opener's window, as this sheet is not on screen, and the completion is neither stored
    // nor called: the false result is the opener's only answer.
    orv::Error error;
    m_session = ORVStatementEditorSession::open(statement, &error);
    if (!m_session) {
        const ORVMAlert alert = ORVMAlert::forError(error);
        ORVMSheetPresenter::shared().presentAlert(window, alert, {});
        return false;
    }
    // The window may be given as any widget inside the opener; window() climbs to its top-level
    // window, which is what a sheet hangs on and what the frame is centred against.
    m_completion = std::move(completion);
    m_parentWindow = window ? window->window() : nullptr;
    // The flags are passed on purpose. setParent without them drops the window type and would turn
    // the dialog into a plain child embedded in the opener.
    if (m_parentWindow && parentWidget() != m_parentWindow)
        setParent(m_parentWindow, windowFlags() | Qt::Sheet);
    // Settings are restored before the widgets are built: buildWidgets gives the remembered
    // sorting to the table, and the first frame below uses the remembered width.
    auto settings = persistedStatementEditorSettings(*m_session->statementContext());
    restoreWithSettings(*settings);
    buildWidgets();
    showDetailValues();
    // The details view first, placed at the top of the parent window, centred.
    m_detailsHeight = sizeHint().height();
    // The width is the remembered one, the height that of the details view alone. For a parent
    // with left edge 100 and width 1000, center().x() is 599, so a sheet 616 wide starts at 599 -
    // 308 = 291.
    QRect frame(0, 0, int(m_lastWindowWidth), m_detailsHeight);
    if (m_parentWindow) {
        const QRect parentFrame = m_parentWindow->frameGeometry();
        frame.moveTopLeft(QPoint(parentFrame.center().x() - frame.width() / 2, parentFrame.top() + 24));
    }
    setGeometry(frame);
    // Sets the details message, hides the back button and fixes the size. No animation is wanted,
    // as the sheet is not yet visible.
    resizeWindowToFullSize(false, false);
    // finished is used because the end codes -1000 and -1001 are neither Accepted nor Rejected, so
    // QDialog emits no accepted or rejected for them.
    connect(this, &QDialog::finished, this, [this](int code) {
        if (m_completion) {
            // Moved out and cleared before the call, so that a second finished signal finds
            // nothing to run and the opener's code may act on the sheet without touching a
            // function still stored in it.
            const Completion completion = std::move(m_completion);
            m_completion = nullptr;
            completion(code);
        }
    });
    open();
    return true;
}

// Called after the session is open and the settings are restored. The builders fill one column
// from top to bottom, so their order here is the order on screen; buildDetailsBox must also have
// run before the table is put into m_rootView.
void ORVStatementEditorWindowController::buildWidgets()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(10);
    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("message"));
    m_messageLabel->setWordWrap(true);
    column->addWidget(m_messageLabel);
    buildDetailFields(column);
    buildDetailsBox(column);
    buildButtons(column);

    // The list: the register in the reconcile style, sorted as remembered, editing modally (the
    // transaction editor opens in a sheet over this one, so rows never change height).
    m_table = std::make_shared<ORVLineItemTablePrimitive>();
    // Style, sorting and list source are all set before the table becomes the root primitive, so
    // the view receives it fully configured.
    m_table->setShouldEditLineItemsModally(true);
    m_table->setLineItemStyle(ORVLineItemStyleReconcile);
    if (!m_lineItemSortingState.isEmpty())
        m_table->setSortingState(m_lineItemSortingState);
    m_listSource->configurePrimitive(m_table.get(), 0);
    m_rootView->setRootPrimitive(m_table);
    // Hidden from the start, which keeps the box out of the size hint that
    // beginSheetModalForWindow measures as m_detailsHeight.
    m_detailsBox->hide();
}

// Dates and balances.
void ORVStatementEditorWindowController::buildDetailFields(QVBoxLayout* column)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    const auto field = [this](const QString& name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMinimumWidth(120);
        return edit;
    };
    m_startDateField = field(QStringLiteral("startDateField"));
    m_endDateField = field(QStringLiteral("endDateField"));
    m_beginningBalanceField = field(QStringLiteral("beginningBalanceField"));
    m_endingBalanceField = field(QStringLiteral("endingBalanceField"));
    m_beginningBalanceField->setAlignment(Qt::AlignRight);
    m_endingBalanceField->setAlignment(Qt::AlignRight);
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* shown = new QLabel(text, this);
        shown->setBuddy(buddy);
        return shown;
    };
    grid->addWidget(label(tr("Statement &start date:"), m_startDateField), 0, 0);
    grid->addWidget(m_startDateField, 0, 1);
    grid->addWidget(label(tr("&Beginning balance:"), m_beginningBalanceField), 0, 2);
    grid->addWidget(m_beginningBalanceField, 0, 3);
    grid->addWidget(label(tr("Statement &end date:"), m_endDateField), 1, 0);
    grid->addWidget(m_endDateField, 1, 1);
    grid->addWidget(label(tr("E&nding balance:"), m_endingBalanceField), 1, 2);
    grid->addWidget(m_endingBalanceField, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);
    // Tab runs down the two dates and then the two balances, whereas the grid was filled row by
    // row with a date and a balance side by side.
    setTabOrder(m_startDateField, m_endDateField);
    setTabOrder(m_endDateField, m_beginningBalanceField);
    setTabOrder(m_beginningBalanceField, m_endingBalanceField);
    // Leaving a balance field stores the values and refreshes the missing amount straight away.
    // The failure text is not shown here, since an alert on each loss of focus would interrupt
    // typing; beginReconcile and save commit again and do show it.
    for (QLineEdit* edit : {m_beginningBalanceField.data(), m_endingBalanceField.data()})
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            QString failure;
            commitDetailFields(&failure);
            updateTotals();
        });
}

// The box of the full view: search, the list, the totals.
void ORVStatementEditorWindowController::buildDetailsBox(QVBoxLayout* column)
{
    m_detailsBox = new QFrame(this);
    m_detailsBox->setObjectName(QStringLiteral("detailsBox"));
    m_detailsBox->setFrameShape(QFrame::StyledPanel);
    auto* boxLayout = new QVBoxLayout(m_detailsBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    m_reconcileDetailsView = new QWidget(m_detailsBox);
    m_reconcileDetailsView->setObjectName(QStringLiteral("reconcileDetailsView"));
    boxLayout->addWidget(m_reconcileDetailsView);
    auto* details = new QVBoxLayout(m_reconcileDetailsView);
    details->setContentsMargins(8, 8, 8, 8);
    details->setSpacing(6);
    auto* searchRow = new QHBoxLayout;
    m_newTransactionButton = new QPushButton(tr("New Transaction"), m_reconcileDetailsView);
    m_newTransactionButton->setObjectName(QStringLiteral("newTransaction"));
    m_newTransactionButton->setAutoDefault(false);
    // The lambda drops the bool result of insertLineItem: a click that cannot insert just does
    // nothing.
    connect(m_newTransactionButton, &QPushButton::clicked, this, [this] { insertLineItem(); });
    searchRow->addWidget(m_newTransactionButton);
    searchRow->addStretch(1);
    m_searchField = new QLineEdit(m_reconcileDetailsView);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMinimumWidth(180);
    // Typing goes to setSearchString, which may write the field itself; see there for how the two
    // avoid calling each other endlessly.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) { setSearchString(text); });
    searchRow->addWidget(m_searchField);
    details->addLayout(searchRow);
    // makeScrollArea returns the scroll area and hands back the layout view inside it through this
    // pointer, which is then kept in m_rootView.
    ORVMLayoutRootView* rootView = nullptr;
    m_scrollView = ORVMLayoutRootView::makeScrollArea(&rootView, m_reconcileDetailsView);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    // The list inside takes the keyboard and scrolls itself; the area around it is no stop of its own.
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setMinimumHeight(80);
    rootView->setBackgroundColor(QColor(Qt::white));
    m_rootView = rootView;
    details->addWidget(m_scrollView, 1);
    auto* totals = new QGridLayout;
    totals->setHorizontalSpacing(12);
    totals->setVerticalSpacing(2);
    m_totalDepositsField = statementEditorTotalLabel(m_reconcileDetailsView, QStringLiteral("totalDepositsField"));
    m_totalWithdrawalsField = statementEditorTotalLabel(m_reconcileDetailsView, QStringLiteral("totalWithdrawalsField"));
    m_totalChecksField = statementEditorTotalLabel(m_reconcileDetailsView, QStringLiteral("totalChecksField"));
    m_totalInStatementField = statementEditorTotalLabel(m_reconcileDetailsView, QStringLiteral("totalInStatementField"));
    m_totalField = statementEditorTotalLabel(m_reconcileDetailsView, QStringLiteral("totalField"));
    m_missingAmountField = statementEditorTotalLabel(m_reconcileDetailsView, QStringLiteral("missingAmountField"));
    QFont strong = m_missingAmountField->font();
    strong.setBold(true);
    m_missingAmountField->setFont(strong);
    // The list is in reading order, left pair then right pair, so moving an entry moves it on
    // screen.
    const QList<std::pair<QString, QLabel*>> shown = {
        {tr("Deposits:"), m_totalDepositsField},       {tr("Statement total:"), m_totalField},
        {tr("Withdrawals:"), m_totalWithdrawalsField}, {tr("Checked off:"), m_totalInStatementField},
        {tr("Checks:"), m_totalChecksField},           {tr("Missing amount:"), m_missingAmountField},
    };
    // Two label and value pairs per row. Index 0 lands in row 0, columns 0 and 1; index 1 in row
    // 0, columns 2 and 3; index 5, the missing amount, in row 2, columns 2 and 3. Columns 1 and 3
    // hold the values and take the spare width.
    for (int index = 0; index < shown.size(); ++index) {
        const int row = index / 2;
        const int pair = (index % 2) * 2;
        totals->addWidget(new QLabel(shown[index].first, m_reconcileDetailsView), row, pair);
        totals->addWidget(shown[index].second, row, pair + 1);
    }
    totals->setColumnStretch(1, 1);
    totals->setColumnStretch(3, 1);
    details->addLayout(totals);
    column->addWidget(m_detailsBox, 1);
}

// The confirm button starts in its details state, with the text, shortcut and default flag that
// editDetails later restores. Keep the two in step.
void ORVStatementEditorWindowController::buildButtons(QVBoxLayout* column)
{
    auto* buttons = new QHBoxLayout;
    m_backButton = new QPushButton(tr("Edit Details"), this);
    m_backButton->setObjectName(QStringLiteral("editDetails"));
    m_backButton->setAutoDefault(false);
    connect(m_backButton, &QPushButton::clicked, this, [this] { editDetails(); });
    buttons->addWidget(m_backButton);
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancel"));
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    buttons->addWidget(m_cancelButton);
    m_confirmButton = new QPushButton(tr("Next"), this);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_confirmButton->setDefault(true);
    // One button serves both views. The choice is made at click time from m_showFullView, so the
    // connection stays as it is when the view changes.
    connect(m_confirmButton, &QPushButton::clicked, this, [this] {
        if (m_showFullView)
            save();
        else
            beginReconcile();
    });
    buttons->addWidget(m_confirmButton);
    column->addLayout(buttons);
    // Belongs to the whole sheet and so fires in either view; findInSelection ignores it while the
    // details view is showing.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] { findInSelection(); });
}

// A date the session does not have is shown as an empty field, and commitDetailFields reads an
// empty field back as no date, so an untouched blank stays blank.
void ORVStatementEditorWindowController::showDetailValues()
{
    if (!m_session)
        return;
    const auto dateText = [](const std::optional<orv::Date>& date) {
        return date ? statementEditorDateFormatter().stringFromDate(*date) : QString();
    };
    m_startDateField->setText(dateText(m_session->startDate()));
    m_endDateField->setText(dateText(m_session->endDate()));
    m_beginningBalanceField->setText(m_session->amountText(m_session->beginningBalance()));
    m_endingBalanceField->setText(m_session->amountText(m_session->endingBalance()));
}

// Reads the four fields into the session; false with the reason for text that reads as no date or amount.
bool ORVStatementEditorWindowController::commitDetailFields(QString* failure)
{
    if (!m_session)
        return false;
    bool good = true;
    const auto readDate = [&](QLineEdit* edit, const auto& set) {
        std::optional<orv::Date> date;
        orv::Error error;
        // Blank text skips the formatter and passes an empty optional on, which clears the date.
        // Whether a date is needed at all is decided later by hasRequiredValues.
        if (!edit->text().trimmed().isEmpty() && !statementEditorDateFormatter().getObjectValue(&date, edit->text(), nullptr, &error)) {
            *failure = tr("\"%1\" is not a date.").arg(edit->text());
            good = false;
            return;
        }
        set(date);
    };
    readDate(m_startDateField, [this](const std::optional<orv::Date>& date) { m_session->setStartDate(date); });
    readDate(m_endDateField, [this](const std::optional<orv::Date>& date) { m_session->setEndDate(date); });
    const auto readAmount = [&](QLineEdit* edit, bool beginning) {
        std::optional<orv::Decimal> amount;
        orv::Error error;
        if (!m_session->parseAmount(edit->text(), &amount, &error)) {
            *failure = tr("\"%1\" is not an amount.").arg(edit->text());
            good = false;
            return;
        }
        // Two ways to fail: text that does not parse, handled above, and an amount the session
        // refuses to store, whose own error text is used.
        const bool stored = beginning ? m_session->setBeginningBalance(amount, &error) : m_session->setEndingBalance(amount, &error);
        if (!stored) {
            *failure = error.localizedDescription();
            good = false;
            return;
        }
        // Shows the amount in the session's own format after it was stored. Setting the text from
        // code does not emit editingFinished, so this does not start another commit.
        edit->setText(m_session->amountText(amount));
    };
    readAmount(m_beginningBalanceField, true);
    readAmount(m_endingBalanceField, false);
    return good;
}

// ---- Views ----

QString ORVStatementEditorWindowController::messageString() const
{
    return m_messageLabel ? m_messageLabel->text() : QString();
}

// Each check returns before anything has switched, so after an alert the user is still in the
// details view with the text as typed.
void ORVStatementEditorWindowController::beginReconcile()
{
    if (!m_session || m_showFullView)
        return;
    QString failure;
    if (!commitDetailFields(&failure)) {
        presentAlert(tr("Invalid Value"), failure);
        return;
    }
    if (!m_session->hasRequiredValues()) {
        presentAlert(tr("Required Values Missing"), tr("Starting and ending dates and beginning and ending balances are required."));
        return;
    }
    // The initial selection is applied before the list appears, so the rows are already marked
    // when the full view is shown. It runs on each pass through this method, including after a
    // return from editDetails.
    m_session->applyInitialSelection(m_initialSelectionOption);
    toggleFullView();
    m_confirmButton->setText(tr("Save"));
    m_confirmButton->setShortcut(QKeySequence());
    // With both flags off, and the other buttons not auto-default either, Return in the search
    // field or the list presses no button. Otherwise it could save the statement by accident.
    m_confirmButton->setDefault(false);
    m_confirmButton->setAutoDefault(false);
    // The rows show what was checked off by themselves; the list itself is the same.
    updateTotals();
}

void ORVStatementEditorWindowController::editDetails()
{
    if (!m_showFullView)
        return;
    // The text must be set before the shortcut: a button's setText replaces its shortcut with the
    // mnemonic of the new text, or clears it if there is none. The checked-off state in the
    // session is left alone.
    m_confirmButton->setText(tr("Next"));
    m_confirmButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_confirmButton->setDefault(true);
    toggleFullView();
}

void ORVStatementEditorWindowController::toggleFullView()
{
    // The flag flips as soon as the resize has begun, not when the animation ends, so the commands
    // of the new view are accepted while the sheet is still growing.
    resizeWindowToFullSize(!m_showFullView, animationDuration() > 0);
    m_showFullView = !m_showFullView;
}

// An empty rectangle stands for an unknown screen; resizeWindowToFullSize then applies no height
// limit.
QRect ORVStatementEditorWindowController::screenLimit() const
{
    const QScreen* shown = screen();
    return shown ? shown->availableGeometry() : QRect();
}

// Works in three stages: switch the widgets for the target view, compute the target frame, then
// reach it directly or by animation. In either case settle runs at the end to fix the size limits
// and lift m_resizing.
void ORVStatementEditorWindowController::resizeWindowToFullSize(bool fullSize, bool animate)
{
    // Keeps resizeEvent from taking the passing sizes of the animation for a size chosen by the
    // user.
    m_resizing = true;
    if (m_animation) {
        // Stopping short of the end does not emit finished, so the settle of an interrupted switch
        // does not run and cannot impose the limits of the old view. Deleting the animation also
        // clears the QPointer.
        m_animation->stop();
        delete m_animation;
    }
    const QRect frame = geometry();
    int height = m_detailsHeight;
    if (fullSize) {
        m_messageLabel->setText(tr("Check off the transactions that appear on your statement until the missing value is zero."));
        m_detailsBox->show();
        m_backButton->show();
        m_newTransactionButton->setEnabled(true);
        height = m_detailsHeight + int(m_scrollViewHeight);
    } else {
        m_messageLabel->setText(tr("Enter the dates and opening and closing amounts for the statement."));
        m_detailsBox->hide();
        m_backButton->hide();
    }
    // The top edge stays; a sheet never runs past the bottom of its screen.
    const QRect limit = screenLimit();
    // bottom() is the last row inside the rectangle, hence the + 1. With a details height of 160,
    // a list height of 302 and the top edge at 100 on a screen 500 high, the wanted 462 is cut to
    // 499 + 1 - 100 = 400. The outer max keeps at least the details height when there is hardly
    // any room.
    if (!limit.isEmpty())
        height = std::max(m_detailsHeight, std::min(height, limit.bottom() + 1 - frame.top()));
    const QRect target(frame.left(), frame.top(), int(m_lastWindowWidth), height);
    // Captures fullSize and target by value because the animated path calls it after this method
    // has returned.
    const auto settle = [this, fullSize, target] {
        if (fullSize) {
            // Never shorter than the reconcile view's layout needs (the list's least height with
            // the buttons above it and the totals below): shorter, they would be drawn over each other.
            const int least = std::max(m_detailsHeight + 100, minimumSizeHint().height());
            // Capped at the target height: a minimum above it would make the window grow past the
            // screen limit just computed.
            setMinimumSize(minimumWidth, std::min(least, target.height()));
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else {
            // The details view cannot be resized by the user; the limits are opened again before
            // the next switch.
            setFixedSize(target.size());
        }
        m_resizing = false;
        // The list is laid out only where it is seen.
        if (fullSize && m_table && m_rootView) {
            m_rootView->updatePrimitiveLayoutIfNeeded();
            m_rootView->setMinimumLayoutWidth(m_table->minimumRowWidth());
        }
    };
    // Releases the fixed size left by the details view, which would otherwise clamp each step of
    // the animation. The smaller of the two heights is the minimum, so growing and shrinking both
    // have room.
    setMinimumSize(minimumWidth, std::min(frame.height(), target.height()));
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (!animate || animationDuration() <= 0 || !isVisible()) {
        setGeometry(target);
        settle();
        return;
    }
    // Never blocks: the sheet takes input again while it grows.
    m_animation = new QPropertyAnimation(this, "geometry", this);
    m_animation->setDuration(animationDuration());
    m_animation->setEasingCurve(QEasingCurve::InQuad);
    m_animation->setStartValue(frame);
    m_animation->setEndValue(target);
    // The reload follows settle, so the rows are built again once the final size and layout are in
    // place.
    connect(m_animation, &QPropertyAnimation::finished, this, [this, settle] {
        settle();
        if (m_table)
            m_table->reloadAllSections();
    });
    m_animation->start();
}

void ORVStatementEditorWindowController::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Programmatic changes and the fixed details view are left out, so just the user's own
    // resizing of the full view is remembered.
    if (m_resizing || !m_showFullView || !m_detailsBox)
        return;
    // The user's size: remembered for the next sheet.
    m_scrollViewHeight = std::max<double>(minimumListHeight, height() - m_detailsHeight);
    m_lastWindowWidth = std::max<double>(minimumWidth, width());
}

// ---- Settings ----

void ORVStatementEditorWindowController::restoreWithSettings(ORVPersistedStatementEditorSettings& settings)
{
    // A missing width is taken to mean that no size was stored, so both defaults are written into
    // the passed settings, replacing a height even if one was there.
    if (!settings.lastWindowWidth()) {
        settings.setLastWindowWidth(minimumWidth);
        settings.setScrollViewHeight(minimumListHeight);
    }
    // Clamped on reading as well: a stored width of 500 becomes 616, so an old or damaged value
    // cannot make the sheet too narrow.
    m_lastWindowWidth = std::max<double>(minimumWidth, float(settings.lastWindowWidth().value_or(minimumWidth)));
    m_scrollViewHeight = std::max<double>(minimumListHeight, float(settings.scrollViewHeight().value_or(minimumListHeight)));
    m_lineItemSortingState = settings.lineItemSortingState();
}

void ORVStatementEditorWindowController::saveSettings(ORVPersistedStatementEditorSettings& settings) const
{
    settings.setLastWindowWidth(m_lastWindowWidth);
    settings.setScrollViewHeight(m_scrollViewHeight);
    settings.setLineItemSortingState(m_lineItemSortingState);
}

// ---- The list ----

void ORVStatementEditorWindowController::updateTotals()
{
    // m_totalField stands for all the total labels, since buildDetailsBox creates them together.
    if (!m_session || !m_totalField)
        return;
    // Counts the updates that really wrote the labels; calls turned away above are not included.
    ++m_totalsUpdateCount;
    const auto& session = *m_session;
    const ORVStatementEditorSession::Totals figures = session.totals();
    m_totalDepositsField->setText(session.amountText(figures.deposits));
    m_totalWithdrawalsField->setText(session.amountText(figures.withdrawalsMinusChecks));
    const QString checks = session.amountText(figures.checks);
    // Singular for exactly one check, plural otherwise, so zero reads as "0 checks".
    m_totalChecksField->setText(figures.checksCount == 1 ? tr("%1 (1 check)").arg(checks)
                                                         : tr("%1 (%2 checks)").arg(checks).arg(figures.checksCount));
    m_totalInStatementField->setText(session.amountText(figures.totalInStatement));
    m_totalField->setText(session.amountText(figures.total));
    m_missingAmountField->setText(session.amountText(figures.difference));
    emit totalsChanged();
}

QString ORVStatementEditorWindowController::totalText(const QString& name) const
{
    // Looks through all nested children, as the labels sit deep inside the details box. An unknown
    // name gives an empty string.
    const auto* shown = findChild<QLabel*>(name);
    return shown ? shown->text() : QString();
}

void ORVStatementEditorWindowController::rebuildAndReload()
{
    if (!m_session || !m_table)
        return;
    // The session's list is rebuilt first so that the selection can be filtered against it. Line
    // items that dropped out are not selected again, and the selection is set after the reload,
    // when the new rows exist.
    m_session->rebuildLineItems();
    ORVLineItemTableLineItems kept;
    for (const auto& lineItem : m_table->selectedLineItems())
        if (m_session->lineItems().contains(lineItem))
            kept.append(lineItem);
    m_table->reloadAllSections();
    m_table->selectLineItems(kept, false);
}

// A false result means that nothing was toggled; the totals are then left as they are and
// totalsChanged is not emitted.
bool ORVStatementEditorWindowController::toggleReconciledStatementForLineItems(const ORVStatementEditorLineItems& lineItems)
{
    if (!m_session || !m_session->toggleReconciledStatement(lineItems))
        return false;
    // The rows follow their line items' state by themselves; the list is neither rebuilt nor
    // sorted again, so nothing moves away while the user works down the statement.
    updateTotals();
    return true;
}

void ORVStatementEditorWindowController::requestDeletionOfLineItems(const ORVStatementEditorLineItems& lineItems,
                                                                    const std::function<void(bool)>& completion)
{
    const auto answer = [completion](bool gone) {
        if (completion)
            completion(gone);
    };
    // Without a confirmation function nothing can be deleted from the sheet. The caller still gets
    // its answer, false, so it need not handle a silent return.
    if (!m_session || !m_deleteConfirmation || lineItems.isEmpty()) {
        answer(false);
        return;
    }
    // The answer may come much later, so IDs are carried into the callback instead of the line
    // items, and the sheet is held by a QPointer in case it has been destroyed by then.
    const QSet<QString> ids = ORVStatementEditorSession::lineItemIDs(lineItems);
    QPointer<ORVStatementEditorWindowController> self(this);
    m_deleteConfirmation(this, ids, -1, m_session->editingContext(), [self, ids, answer](bool cancelled, bool wholeTransactions) {
        if (!self || !self->m_session || cancelled) {
            answer(false);
            return;
        }
        self->m_session->chooseDeletion(ids, wholeTransactions);
        // The chosen rows are leaving the list, so the table is reloaded and the selection emptied
        // before the totals are worked out again.
        if (self->m_table) {
            self->m_table->reloadAllSections();
            self->m_table->selectLineItems(ORVLineItemTableLineItems(), false);
        }
        self->updateTotals();
        answer(true);
    });
}

void ORVStatementEditorWindowController::setSearchString(const QString& text)
{
    // A false result from the session ends the call, and the table is not reloaded.
    if (!m_session || !m_session->setSearchString(text))
        return;
    // Brings the field in line when the search is set from code. setText emits textChanged, which
    // calls this method again; by then the field equals the text, so the comparison stops the
    // loop.
    if (m_searchField && m_searchField->text() != text)
        m_searchField->setText(text);
    if (m_table)
        m_table->reloadAllSections();
}

bool ORVStatementEditorWindowController::insertLineItem()
{
    // Refused in the details view, where the list is hidden, and while another transaction is
    // open, so one edit is in progress at a time.
    if (!m_session || !m_table || !m_showFullView || ORVTransactionEntryEditing::isEditing(*m_table))
        return false;
    m_rootView->updatePrimitiveLayoutIfNeeded();
    return ORVTransactionEntryEditing::insertNewTransaction(*m_table, m_session->accountID());
}

// Moves the focus to the search field and selects its text, so the next key typed replaces the old
// search.
void ORVStatementEditorWindowController::findInSelection()
{
    if (m_showFullView && m_searchField) {
        m_searchField->setFocus(Qt::ShortcutFocusReason);
        m_searchField->selectAll();
    }
}

// ---- Ending ----

void ORVStatementEditorWindowController::save()
{
    // The checks run from cheap to final: an open edit, unreadable fields, then the balance. The
    // fields are committed before difference() is read, so that it reflects the text now shown.
    if (!m_session || m_ended)
        return;
    if (m_table && ORVTransactionEntryEditing::isEditing(*m_table)) {
        presentAlert(tr("A transaction is being edited."), tr("Save or cancel the transaction, then save the statement."));
        return;
    }
    QString failure;
    if (!commitDetailFields(&failure)) {
        presentAlert(tr("Invalid Value"), failure);
        return;
    }
    if (!m_session->difference().isZero()) {
        askHowToFinishUnbalancedStatement();
        return;
    }
    saveStatement();
}

// A statement whose checked-off total does not reach its ending balance is not finished without a
// word: the sheet says what is missing and offers an adjustment for it, or to keep the statement
// as it is (unfinished, to be taken up again), or to go back to checking off.
void ORVStatementEditorWindowController::askHowToFinishUnbalancedStatement()
{
    // Figures are taken once, so the three amounts in the text belong to the same state.
    const ORVStatementEditorSession::Totals figures = m_session->totals();
    ORVMAlert alert = ORVMAlert::make(tr("This statement doesn't balance."), {tr("Adjust Balance"), tr("Leave Unfinished"), tr("Cancel")});
    // One arg call with three values fills both places of %3 and does not look for markers inside
    // the inserted amounts.
    alert.informativeText = tr("The transactions checked off come to %1, and the statement's balances differ by %2: %3 is missing. "
                               "Adjust Balance adds an adjustment of %3 on the statement's last day, so that it balances. "
                               "Leave Unfinished saves the statement as it is; it stays unfinished until you check off the rest.")
                                .arg(m_session->amountText(figures.totalInStatement), m_session->amountText(figures.total),
                                     m_session->amountText(figures.difference));
    QPointer<ORVStatementEditorWindowController> self(this);
    // The alert is answered later, so the state is tested again: the sheet may have ended or been
    // destroyed meanwhile. The third button, Cancel, matches neither branch and leaves the sheet
    // open for more checking off.
    ORVMSheetPresenter::shared().presentAlert(this, alert, [self](int answer) {
        if (!self || self->m_ended || !self->m_session)
            return;
        // The return codes follow the order of the button titles passed to make above: first is
        // Adjust Balance, second is Leave Unfinished. Reordering the titles means changing these
        // branches.
        if (answer == NSAlertFirstButtonReturn) {
            orv::Error error;
            if (!self->m_session->adjustToEndingBalance(&error)) {
                self->presentError(error);
                return;
            }
            // The adjustment is shown in the list and the totals before saving. If the save then
            // fails, the sheet stays open and what the user sees already includes it.
            self->rebuildAndReload();
            self->updateTotals();
            self->saveStatement();
        } else if (answer == NSAlertSecondButtonReturn) {
            self->saveStatement();
        }
    });
}

// Saves without looking at the balance; callers have either found a zero difference or asked the
// user. If the session cannot save, the error is shown and the sheet stays open, with m_ended
// still false, so that saving can be tried again.
void ORVStatementEditorWindowController::saveStatement()
{
    // The user may have re-sorted the list since it was opened, so the current sorting is fetched
    // here for saveSettings to store.
    if (m_table)
        m_lineItemSortingState = m_table->sortingState();
    orv::Error error;
    if (!m_session->save(&error)) {
        presentError(error);
        return;
    }
    // The sizes and sorting travel with the opener's context, staged only now.
    auto settings = persistedStatementEditorSettings(*m_session->statementContext());
    saveSettings(*settings);
    setPersistedStatementEditorSettings(*m_session->statementContext(), *settings);
    finish(ORVStatementEditorSaveCode);
}

void ORVStatementEditorWindowController::cancel()
{
    if (!m_ended)
        finish(ORVStatementEditorCancelCode);
}

// QDialog calls this for Escape. Its own version would end the dialog with Rejected, a code the
// opener does not expect, so it is led to cancel and ends with -1001.
void ORVStatementEditorWindowController::reject()
{
    cancel();
}

void ORVStatementEditorWindowController::keyPressEvent(QKeyEvent* event)
{
    // Keys the list does not take come up here; Space is only the list's while it has the focus.
    QWidget* focused = focusWidget();
    const bool inList = focused && m_scrollView && m_scrollView->isAncestorOf(focused);
    // Space with a modifier, with no row selected or during an edit is not used up here and goes
    // on to QDialog.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && inList && m_showFullView && m_table) {
        const ORVStatementEditorLineItems selected = m_table->selectedLineItems();
        if (!selected.isEmpty() && !ORVTransactionEntryEditing::isEditing(*m_table)) {
            toggleReconciledStatementForLineItems(selected);
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void ORVStatementEditorWindowController::closeEvent(QCloseEvent* event)
{
    // Closing the window counts as Cancel. The event is ignored because finish may have to wait
    // for an open edit, and the sheet must stay until done() hides it.
    if (!m_ended) {
        event->ignore();
        cancel();
        return;
    }
    QDialog::closeEvent(event);
}

void ORVStatementEditorWindowController::finish(int code)
{
    // Set first, because the sheet may stay on screen for a while below. Further calls to save,
    // cancel or close then no longer start a second ending.
    m_ended = true;
    if (m_animation)
        m_animation->stop();
    // An edit open in the list is dropped first; the editor ends it on its own time, and the
    // sheet ends once it has (its contexts are children of the sheet's).
    if (m_table && ORVTransactionEntryEditing::isEditing(*m_table)) {
        ORVTransactionEntryEditing::discardEditing(*m_table);
        QPointer<ORVStatementEditorWindowController> self(this);
        // Shared, so that a pending timer still finds the function after finish has returned.
        const auto endWhenDone = std::make_shared<std::function<void(int)>>();
        *endWhenDone = [self, code, endWhenDone](int attempts) {
            if (!self)
                return;
            if (attempts > 0 && self->m_table && ORVTransactionEntryEditing::isEditing(*self->m_table)) {
                // A zero timer lets the event loop run, which gives the editor its chance to end,
                // and then looks again. With the sheet as context, the timer does not fire once
                // the sheet is destroyed.
                QTimer::singleShot(0, self, [endWhenDone, attempts] { (*endWhenDone)(attempts - 1); });
                return;
            }
            // Reached when the edit has ended or the 1000 attempts are used up, so an editor that
            // never reports its end cannot hold the sheet open for good.
            self->done(code);
        };
        (*endWhenDone)(1000);
        return;
    }
    // With no edit open the sheet ends at once; done emits finished, which runs the completion.
    done(code);
}

void ORVStatementEditorWindowController::presentAlert(const QString& message, const QString& informative)
{
    ORVMAlert alert = ORVMAlert::make(message);
    alert.informativeText = informative;
    ORVMSheetPresenter::shared().presentAlert(this, alert, {});
}

void ORVStatementEditorWindowController::presentError(const orv::Error& error)
{
    const ORVMAlert alert = ORVMAlert::forError(error);
    ORVMSheetPresenter::shared().presentAlert(this, alert, {});
}
