/*
 * Runs the screen where income cash is poured into envelopes, from the calculation to the written
 * result. didLoadScreen starts an operation whose figures come back through takeFigures into
 * m_distribution, the state that the table model, the totals and the coins all read. Fill and
 * typed amounts change that state, and showTotals repaints the labels afterwards. Done takes a
 * half-typed amount, asks when more was poured than there is, then writes through the session and
 * advances the assistant. The screen has to be built before it is loaded, because loading hands
 * the formatter to the table model.
 */
#include "Budgets/Controllers/ORVBudgetDistributeCashFlowStep.h"

#include "Budgets/ORVBudgetsActions.h"
#include "Budgets/Presenters/ORVBudgetDistributionSession.h"
#include "Budgets/Presenters/ORVBudgetDistributionTableModel.h"
#include "Budgets/Public/ORVBudgetAssistantTransitions.h"

#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/format/DateFormatter.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace Session = ORVBudgetDistributionSession;

namespace {

// The helpers here are free functions without a class's tr(), so the translation context is
// spelled out. It has to match the context the translations are filed under, or the English text
// is shown.
QString distributionText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetDistributeCashFlowStep", text);
}

// The Add cell's field: Return takes the amount typed and stays in the table; without this the
// key went on to the assistant's default button, which went on before the amount was taken.
class DistributionAmountField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The base class goes first so that the field still finishes its edit on Return. Accepting the
    // event afterwards is what keeps it from travelling on to the parent widgets.
    void keyPressEvent(QKeyEvent* event) override
    {
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};

// Only the choice of editor is changed. Filling it and reading it back stay with
// QStyledItemDelegate, which works through the editor's user property, for a line edit its text.
class DistributionAmountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* field = new DistributionAmountField(parent);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setFrame(false);
        return field;
    }
};

// The drop line between rows runs across the whole row, in the highlight colour, so that where
// the dragged envelopes land reads at a glance (the platform draws it over one cell).
class DistributionDropLineStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        // A drop between two rows comes as a rectangle of zero height. One with a height means a
        // drop onto an item, and that keeps the platform's look, as do all other elements.
        if (element != PE_IndicatorItemViewItemDrop || !option || option->rect.height() != 0 || !widget) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->setPen(QPen(option->palette.highlight(), 2));
        // The rectangle given covers one cell, so only its top is used. The line's length comes
        // from the widget's width.
        painter->drawLine(0, option->rect.top(), widget->width(), option->rect.top());
        painter->restore();
    }
};

QTableView* makeDistributionTable(QWidget* parent)
{
    auto* table = new QTableView(parent);
    table->setObjectName(QStringLiteral("distributionTable"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Envelopes are dragged within this table only, to change the order they are served. The
    // model is the gate: it takes only a payload of its own current rows, so the view needs no
    // source check of its own (which would also refuse a drag it cannot name the source of).
    table->setDragEnabled(true);
    // The view both sends and receives its drags, and a move is proposed unless the user asks for
    // something else. With overwriting off, a drop lands between rows instead of replacing what a
    // row holds.
    table->setAcceptDrops(true);
    table->setDropIndicatorShown(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDefaultDropAction(Qt::MoveAction);
    table->setDragDropOverwriteMode(false);
    // setStyle does not take ownership, so the style is made a child of the table and goes when
    // the table goes.
    auto* style = new DistributionDropLineStyle;
    style->setParent(table);
    table->setStyle(style);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(24);
    // AnyKeyPressed lets typing start an edit on the current cell without a double click first.
    // Which cells can be edited is the model's decision.
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    table->setItemDelegateForColumn(ORVBudgetDistributionTableModel::AdjustmentColumn, new DistributionAmountDelegate(table));
    return table;
}

// One clock serves all instances of the step. Being a function-local static it is built on first
// use, so setClock can be called at any point of start-up. While it is empty, now() falls back to
// orv::Date::now().
ORVBudgetDistributeCashFlowStep::Clock& distributionStepClock()
{
    static ORVBudgetDistributeCashFlowStep::Clock clock;
    return clock;
}

// Shared by all instances as well. launchCoins reads it while building each animation, so a change
// counts for later fills and not for coins already flying.
int& distributionCoinDuration()
{
    static int milliseconds = 400;
    return milliseconds;
}

// The cash pile's picture at the size of a coin in flight (100 by 40 points, kept in proportion).
QPixmap distributionCoinPicture(const QWidget* on)
{
    // A missing picture gives a null pixmap, and the coins then fly without an image. The pixel
    // ratio asks for more detail on dense screens: at 2.0 the picture may have up to 200 by 80
    // device pixels for the same 100 by 40 points.
    const QIcon picture = ORVMAssets::imageNamed(QStringLiteral("orv-budget-income1"));
    return picture.isNull() ? QPixmap() : picture.pixmap(QSize(100, 40), on ? on->devicePixelRatioF() : 1.0);
}

} // namespace

void ORVBudgetDistributeCashFlowStep::setClock(Clock clock)
{
    distributionStepClock() = std::move(clock);
}

void ORVBudgetDistributeCashFlowStep::setCoinAnimationDuration(int milliseconds)
{
    // Qt's animations refuse a negative duration, so -50 is stored as 0, which makes a flight end
    // as soon as it starts.
    distributionCoinDuration() = std::max(0, milliseconds);
}

// The actions are bound before any widget exists, so the methods behind them test the table and
// the model before using them.
ORVBudgetDistributeCashFlowStep::ORVBudgetDistributeCashFlowStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVBudgetsActions::distributeCash, [this](QObject*) { distributeCash(); });
    addAction(ORVBudgetsActions::processCashFlows, [this](QObject*) { processCashFlows(); });
}

// The run is retired together with the step. Its callback holds only a guarded pointer, so figures
// that come later find no step to write to.
ORVBudgetDistributeCashFlowStep::~ORVBudgetDistributeCashFlowStep()
{
    Session::retire(m_run);
}

QTableView* ORVBudgetDistributeCashFlowStep::tableView() const
{
    return m_table;
}

ORVBudgetDistributionTableModel* ORVBudgetDistributeCashFlowStep::tableModel() const
{
    return m_model;
}

// The clock is read afresh on each call: once whenever the date label is repainted and once when
// the cash is written.
orv::Date ORVBudgetDistributeCashFlowStep::now() const
{
    const auto& clock = distributionStepClock();
    return clock ? clock() : orv::Date::now();
}

// Looks the budget up once and keeps the answer, even a null one. The formatter and the currency
// are filled in by the same lookup, so they are valid only after this has run. Without a session
// nothing is marked as looked up, and a later call tries again.
std::shared_ptr<ORVCAccountingCashFlowBudget> ORVBudgetDistributeCashFlowStep::cashFlowBudget()
{
    if (m_cashFlowBudgetLooked)
        return m_cashFlowBudget;
    const auto owner = session();
    if (!owner)
        return nullptr;
    m_cashFlowBudgetLooked = true;
    const Session::Budget found = Session::budget(*owner);
    m_cashFlowBudget = found.cashFlowBudget;
    m_formatter = found.formatter;
    m_currencyID = found.currencyID;
    return m_cashFlowBudget;
}

void ORVBudgetDistributeCashFlowStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    // The labels, the table and the model are all children of this widget and go with it. The step
    // keeps guarded pointers to them, which turn null at that moment.
    m_view = new QWidget;
    auto* layout = new QVBoxLayout(m_view);
    m_infoLabel = new QLabel(m_view);
    m_dateLabel = new QLabel(m_view);
    auto* heading = new QHBoxLayout;
    heading->addWidget(m_infoLabel, 1);
    heading->addWidget(m_dateLabel);
    layout->addLayout(heading);
    auto* totals = new QHBoxLayout;
    m_availableLabel = new QLabel(m_view);
    m_availableLabel->setObjectName(QStringLiteral("availableCashField"));
    m_distributedLabel = new QLabel(m_view);
    m_distributedLabel->setObjectName(QStringLiteral("distributedCashField"));
    m_fillButton = new QPushButton(distributionText("Fill Envelopes"), m_view);
    m_fillButton->setObjectName(QStringLiteral("distributeCashButton"));
    m_cashPile = new QLabel(m_view);
    m_cashPile->setObjectName(QStringLiteral("cashPileImageView"));
    m_cashPile->setPixmap(distributionCoinPicture(m_view));
    m_cashPile->setToolTip(distributionText("The income to pour into the envelopes"));
    // The two figures stand one over the other beside the pile, so that the row keeps to the
    // sheet's least width with each figure's whole text.
    auto* figures = new QVBoxLayout;
    figures->setSpacing(2);
    figures->addWidget(m_availableLabel);
    figures->addWidget(m_distributedLabel);
    totals->addWidget(m_cashPile);
    totals->addLayout(figures);
    totals->addStretch(1);
    totals->addWidget(m_fillButton);
    layout->addLayout(totals);
    m_table = makeDistributionTable(m_view);
    // The model reads the step's m_distribution through this pointer. New figures are therefore
    // assigned into that member, never put in another object, and the model is told to reload
    // afterwards.
    m_model = new ORVBudgetDistributionTableModel(&m_distribution, m_view);
    m_table->setModel(m_model);
    // The title takes the width the amounts leave; an amount column keeps room for a figure in
    // the thousands before anything is in it, so a fill does not make the columns jump.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setMinimumSectionSize(m_table->fontMetrics().horizontalAdvance(QStringLiteral("-$0,000.00")) + 12);
    m_table->horizontalHeader()->setSectionResizeMode(ORVBudgetDistributionTableModel::TitleColumn, QHeaderView::Stretch);
    layout->addWidget(m_table, 1);
    auto* hint =
        new QLabel(distributionText("Drag envelopes into the order they should be filled; type an amount to add it by hand."), m_view);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    connect(m_fillButton, &QPushButton::clicked, this, &ORVBudgetDistributeCashFlowStep::distributeCash);
    connect(m_model, &ORVBudgetDistributionTableModel::adjustmentsChanged, this, &ORVBudgetDistributeCashFlowStep::showTotals);
    // Spans belong to the view and not to the model, so they have to be laid again after each
    // reset, when headings may stand at other rows.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ORVBudgetDistributeCashFlowStep::showRowSpans);
    setMainView(m_view);
}

void ORVBudgetDistributeCashFlowStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    const auto owner = session();
    if (!owner)
        return;
    // Called for what it leaves behind: the formatter and currency used in the next steps are set
    // by it.
    cashFlowBudget();
    if (m_model)
        m_model->setFormatter(m_formatter);
    // The screen can be loaded more than once, so the former run is retired before a new one takes
    // its place.
    Session::retire(m_run);
    const QPointer<ORVBudgetDistributeCashFlowStep> self(this);
    m_run =
        Session::makeRun([self](const QList<ORVDistributeCashFlowInfoRef>& categories, const QList<ORVDistributeCashFlowInfoRef>& goals) {
            if (self)
                self->takeFigures(categories, goals);
        });
    const auto operation = Session::operation(*owner, {m_cashFlowBudget, m_formatter, m_currencyID}, m_run);
    // Without an operation the step returns before the calculating state is set, so Fill is not
    // locked waiting for figures that will not come.
    if (!operation)
        return;
    if (const ORVFProgressItemRef item = progressItem()) {
        item->setMessage(distributionText("Counting Envelopes…"));
        item->setIndeterminate(true);
        displayProgressItem(item);
    }
    // Set before showTotals, which reads it to show the counting text and to disable Fill.
    m_calculating = true;
    showTotals();
    // The end handler captures nothing. It gets the step as an argument and casts it back, and it
    // takes the progress item down before clearing the flag.
    startOperation(operation, [](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>&, bool) {
        auto* owner = qobject_cast<ORVBudgetDistributeCashFlowStep*>(step);
        if (!owner)
            return;
        if (const ORVFProgressItemRef item = owner->progressItem())
            item->removeFromIndicator();
        owner->m_calculating = false;
    });
}

void ORVBudgetDistributeCashFlowStep::takeFigures(const QList<ORVDistributeCashFlowInfoRef>& categories,
                                                  const QList<ORVDistributeCashFlowInfoRef>& goals)
{
    const auto owner = session();
    const auto envelopes = cashFlowBudget();
    // The fill priorities are read for the categories first, so that they are in place when the
    // distribution is assembled from the same infos.
    if (owner)
        Session::readFillPriorities(*owner, {envelopes, m_formatter, m_currencyID}, categories);
    // Whatever the earlier distribution held is replaced here. The reload has to follow the
    // assignment, and its reset lays the heading spans; the totals come last because they read
    // both the new figures and the cleared flag.
    m_distribution = ORVBudgetCashDistribution::assemble(categories, goals);
    m_calculating = false;
    if (m_model)
        m_model->reload();
    showTotals();
}

void ORVBudgetDistributeCashFlowStep::showRowSpans()
{
    if (!m_table || !m_model)
        return;
    // A heading is a group row across the table.
    m_table->clearSpans();
    // A row that has no info behind it is a heading. Clearing first matters because a span left
    // from an earlier order would cover the cells of an envelope now standing there.
    for (int row = 0; row < m_distribution.rows().size(); ++row)
        if (!ORVBudgetCashDistribution::infoAt(m_distribution.rows(), row))
            m_table->setSpan(row, 0, 1, m_model->columnCount());
}

QString ORVBudgetDistributeCashFlowStep::totalCashInfoString() const
{
    const orv::Decimal total = m_distribution.totalCashAvailable();
    const QString amount = m_formatter ? m_formatter->stringFromNumber(total) : total.toString();
    // The wording goes by the number of sources alone: 1 gives "1 category", while 0 and 2 give "0
    // categories" and "2 categories".
    const qsizetype count = m_distribution.sources().size();
    return distributionText("%1 in income from %2 %3")
        .arg(amount)
        .arg(count)
        .arg(count == 1 ? distributionText("category") : distributionText("categories"));
}

QString ORVBudgetDistributeCashFlowStep::effectiveDateDescription() const
{
    orv::DateFormatter formatter;
    formatter.setDateStyle(orv::DateFormatter::Style::Short);
    formatter.setTimeStyle(orv::DateFormatter::Style::None);
    return distributionText("Effective %1").arg(formatter.stringFromDate(now()));
}

// Keeps no figures of its own but reads them from m_distribution each time, so it can be called
// after any change, and also before the labels exist. Without a formatter the amounts appear as
// plain decimals.
void ORVBudgetDistributeCashFlowStep::showTotals()
{
    const auto text = [this](const orv::Decimal& amount) {
        return m_formatter ? m_formatter->stringFromNumber(amount) : amount.toString();
    };
    if (m_infoLabel)
        m_infoLabel->setText(m_calculating ? distributionText("Counting Envelopes…") : totalCashInfoString());
    if (m_dateLabel)
        m_dateLabel->setText(effectiveDateDescription());
    if (m_availableLabel)
        m_availableLabel->setText(distributionText("Available: %1").arg(text(m_distribution.remainingCashAvailable())));
    if (m_distributedLabel)
        m_distributedLabel->setText(distributionText("Distributed: %1").arg(text(m_distribution.totalCashDistributed())));
    if (m_fillButton)
        m_fillButton->setEnabled(!m_calculating);
}

void ORVBudgetDistributeCashFlowStep::distributeCash()
{
    // The shortfall pass, then the complete pass, each with its own coins.
    for (const bool completely : {false, true}) {
        // fillPass changes the distribution and returns the envelopes it visited. The reload comes
        // before the coins, since launchCoins measures where the rows stand in the table.
        const QList<ORVDistributeCashFlowInfoRef> visited = m_distribution.fillPass(completely);
        if (m_model)
            m_model->reload();
        launchCoins(visited);
    }
    showTotals();
}

void ORVBudgetDistributeCashFlowStep::launchCoins(const QList<ORVDistributeCashFlowInfoRef>& visited)
{
    if (visited.isEmpty() || !m_view || !m_table || !m_cashPile)
        return;
    const QPixmap picture = distributionCoinPicture(m_view);
    // All positions are in the coordinates of m_view, because the coins are its children and fly
    // across the labels and the table alike. Cell positions are relative to the table's viewport
    // and have to be mapped.
    const QRect from(m_cashPile->mapTo(m_view.data(), QPoint(0, 0)), QSize(100, 40));
    // Every coin lands in the Add column, at its row's height.
    const int landingX =
        m_table->viewport()
            ->mapTo(m_view.data(), QPoint(m_table->columnViewportPosition(ORVBudgetDistributionTableModel::AdjustmentColumn), 0))
            .x();
    auto* flight = new QParallelAnimationGroup(this);
    QList<QPointer<QLabel>> coins;
    const auto& rows = m_distribution.rows();
    for (const auto& info : visited) {
        int row = -1;
        // The row is found by the info itself and not by its title, and the search stops at the
        // first match. An envelope with no row in the table gets no coin.
        for (int index = 0; index < rows.size() && row < 0; ++index)
            if (ORVBudgetCashDistribution::infoAt(rows, index) == info)
                row = index;
        if (row < 0)
            continue;
        auto* coin = new QLabel(m_view);
        coin->setObjectName(QStringLiteral("distributionCoin"));
        coin->setPixmap(picture);
        coin->setScaledContents(true);
        // While it flies, a coin lies over the table and the buttons, and clicks must pass through
        // it to them.
        coin->setAttribute(Qt::WA_TransparentForMouseEvents);
        coin->setGeometry(from);
        // Window opacity has no effect on a child widget, so the fade works through a graphics
        // effect. The coin takes ownership of the effect.
        auto* fade = new QGraphicsOpacityEffect(coin);
        coin->setGraphicsEffect(fade);
        coin->show();
        coin->raise();
        const int landingY = m_table->viewport()->mapTo(m_view.data(), QPoint(0, m_table->rowViewportPosition(row))).y();
        // The coin shrinks to 10 by 4 and lands at the middle of the row's height. For a row 24
        // high whose top maps to 200, its top is 200 + 12 - 2 = 210, so it covers 210 to 213
        // around the middle at 212.
        const QRect to(QPoint(landingX, landingY + m_table->rowHeight(row) / 2 - 2), QSize(10, 4));
        auto* move = new QPropertyAnimation(coin, "geometry", flight);
        move->setStartValue(from);
        move->setEndValue(to);
        auto* vanish = new QPropertyAnimation(fade, "opacity", flight);
        vanish->setStartValue(1.0);
        vanish->setEndValue(0.0);
        // Movement and fade share one duration and curve, so a coin has vanished just as it lands.
        // The group owns both animations.
        for (QPropertyAnimation* each : {move, vanish}) {
            each->setDuration(distributionCoinDuration());
            each->setEasingCurve(QEasingCurve::InQuad);
            flight->addAnimation(each);
        }
        coins.append(coin);
    }
    // Recorded before the start: with a duration of 0 the flight can finish inside start(), and
    // the handler below must already find its coins in the list.
    m_animatingCoins += coins;
    // When the flight stops its coins go; another pass's coins may still be flying.
    connect(flight, &QAbstractAnimation::finished, this, [this, flight, coins] {
        // The handler works on its own copy of this flight's coins, so it removes no others. A
        // coin may already be gone with its view, hence the test before deleting.
        for (const QPointer<QLabel>& coin : coins) {
            m_animatingCoins.removeAll(coin);
            if (coin)
                coin->deleteLater();
        }
        // The group is still sending its signal here, so it must not be deleted at once.
        flight->deleteLater();
    });
    // Sent before the start, so a listener hears of the launch before a flight of zero length
    // ends. The count is 0 when none of the visited envelopes has a row.
    emit coinsLaunched(int(coins.size()));
    flight->start();
}

void ORVBudgetDistributeCashFlowStep::processCashFlows()
{
    // An amount still being typed is taken first, so what is shown is what is written.
    if (m_table) {
        const QModelIndex current = m_table->currentIndex();
        // The open editor's text goes through the delegate, just as a finished edit would, and so
        // reaches the distribution before the remaining cash is tested below.
        if (QWidget* editor = current.isValid() ? m_table->indexWidget(current) : nullptr)
            m_table->itemDelegateForIndex(current)->setModelData(editor, m_table->model(), current);
        // Taking the focus away ends the editor, which is why it comes after the text has been
        // stored.
        m_table->setFocus();
    }
    // Nothing left over still counts as fitting: with 500 available, pouring 500 goes on without a
    // question and pouring 500.01 asks.
    if (m_distribution.remainingCashAvailable().sign() >= 0) {
        finishProcessing();
        return;
    }
    ORVMAssistantWindowController* controller = windowController();
    QWidget* window = controller ? static_cast<QWidget*>(controller->window()) : nullptr;
    ORVMAlert alert = ORVMAlert::make(distributionText("Envelopes Over Filled"), {distributionText("OK"), distributionText("I'll Fix It")});
    alert.informativeText = distributionText("You have distributed more cash to your envelopes than are available in your income cash "
                                             "piles. Are you sure you want to continue?");
    // The answer may come after the assistant has been closed, so the step is held weakly and
    // nothing is written once it is gone. The second button changes nothing and leaves the amounts
    // to be corrected.
    const QPointer<ORVBudgetDistributeCashFlowStep> self(this);
    ORVMSheetPresenter::shared().presentAlert(window, alert, [self](int returnCode) {
        if (self && returnCode == NSAlertFirstButtonReturn)
            self->finishProcessing();
    });
}

// Writes first and advances only on success. When the write fails, the error is shown and the user
// stays on this step with the amounts as they were. The question about over-filling is not asked
// here, so a direct call skips it.
void ORVBudgetDistributeCashFlowStep::finishProcessing()
{
    const auto owner = session();
    if (!owner)
        return;
    const auto envelopes = cashFlowBudget();
    orv::Error error;
    if (!Session::write(*owner, {envelopes, m_formatter, m_currencyID}, m_distribution, now(), &error)) {
        if (auto* controller = windowController())
            controller->displayError(error, nullptr);
        return;
    }
    if (owner->process())
        owner->process()->advanceWithTransition(ORVBudgetAssistantTransitions::next);
}
