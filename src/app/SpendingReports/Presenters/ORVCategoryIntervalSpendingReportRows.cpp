/*
 * Holds the rows and cells of the interval spending report and answers their values by key for the
 * views that show them. A row owns a list of interval cells, and its expanded state is copied into
 * them, because it decides whether a cell shows its own amount or the amount with its descendants.
 * Amounts have three states that the helpers keep apart: none, unavailable and a number. Cells
 * without dates are titled and coloured as totals. A container at the end offers a printed page's
 * rows and column titles in the same keyed way.
 */
#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingReportRows.h"

#include "Reports/Public/ORVCategorySpendingReportRows.h"

#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

#include <mutex>

namespace {

using Row = ORVCategoryIntervalSpendingReportDestinationAccountSummary;
using Cell = ORVCategorySpendingReportIntervalSummary;

// The one compact interval formatter of all cells, made on first use; it is not safe to share
// between threads while formatting, so its use is serialised.
QString categoryIntervalTitle(const orv::Date& start, const orv::Date& end)
{
    static std::mutex mutex;
    // Initialisation of a local static is already thread safe, so the lock below is needed for the
    // formatting alone. The formatter is never deleted and lives as long as the process.
    static ORVFDateIntervalFormatter* formatter = [] {
        auto* made = new ORVFDateIntervalFormatter;
        made->setDateStyle(orv::DateIntervalFormatter::Style::Short);
        made->setTimeStyle(orv::DateIntervalFormatter::Style::None);
        // Intervals are half-open: [1 January, 1 February) ends on 31 January, so the end date
        // must not appear in the title.
        made->setIncludeEndDateInRange(false);
        made->setUseCompactFormat(true);
        return made;
    }();
    const std::lock_guard lock(mutex);
    return formatter->stringFromDate(start, end);
}

// None and unavailable both become an invalid variant. A view that has to tell them apart must
// read the text instead.
QVariant categoryIntervalAmountValue(const std::optional<ORVReportAmount>& amount)
{
    return amount && amount->amount ? QVariant::fromValue(*amount->amount) : QVariant();
}

QVariant categoryIntervalDate(const std::optional<orv::Date>& date)
{
    return date ? QVariant::fromValue(*date) : QVariant();
}

} // namespace

// The fallback applies while no colour is registered under the name, for instance before the
// module has registered.
QColor orvCategoryIntervalTotalCellColor()
{
    return ORVMAssets::colorNamed(ORVCategoryIntervalTotalCellColorName).value_or(QColor(0xee, 0xf2, 0xf7));
}

// No amount gives an empty text, an amount without a number gives the unavailable text, and a
// number is formatted. Without a formatter the plain decimal is shown, with no currency style.
QString orvCategoryIntervalAmountText(const std::optional<ORVReportAmount>& amount, const std::shared_ptr<ORVFNumberFormatter>& formatter)
{
    if (!amount)
        return {};
    if (!amount->amount)
        return orvCategorySpendingReportUnavailableText();
    return formatter ? formatter->stringFromNumber(*amount->amount) : amount->amount->toString();
}

// None is neutral and not zero: none and 5 give 5, and none and none stay none, so a sum over
// nothing can still be told from a sum of 0.
std::optional<ORVReportAmount> orvCategoryIntervalAdd(const std::optional<ORVReportAmount>& total,
                                                      const std::optional<ORVReportAmount>& amount)
{
    if (!amount)
        return total;
    if (!total)
        return amount;
    return total->adding(*amount);
}

// ---- Cell ----

std::optional<ORVReportAmount> Cell::displayAmount() const
{
    // With 20 of its own and 80 below it, a collapsed category shows 100. Expanded it shows 20, as
    // the rows beneath now show the 80 and it would otherwise appear twice.
    if (showChildren || !childrenAmount)
        return amount;
    return orvCategoryIntervalAdd(amount, childrenAmount);
}

QString Cell::intervalTitle() const
{
    // Both dates are needed for an interval title; a cell lacking either is titled as the total.
    if (startDate && endDate)
        return categoryIntervalTitle(*startDate, *endDate);
    return QCoreApplication::translate("ORVCategoryIntervalSpendingReport", "TOTAL");
}

QColor Cell::backgroundColor() const
{
    if (startDate)
        return QGuiApplication::palette().color(QPalette::Base);
    return orvCategoryIntervalTotalCellColor();
}

// Only a missing amount is replaced by zero. An unavailable one keeps its own text, so a failed
// conversion is not mistaken for no spending.
QString Cell::displayAmountText() const
{
    const auto shown = displayAmount();
    // A cell without any figure shows zero, as a category without spending in an interval has none.
    return orvCategoryIntervalAmountText(shown ? shown : std::optional<ORVReportAmount>(ORVReportAmount{orv::Decimal(), {}}),
                                         amountFormatter);
}

// The names are matched exactly, and an unknown key answers an invalid variant without any error,
// so a misspelt key shows up as an empty value.
QVariant Cell::valueForKey(const QString& key) const
{
    if (key == QLatin1String("amount"))
        return categoryIntervalAmountValue(amount);
    if (key == QLatin1String("childrenAmount"))
        return categoryIntervalAmountValue(childrenAmount);
    if (key == QLatin1String("displayAmount"))
        return categoryIntervalAmountValue(displayAmount());
    if (key == QLatin1String("displayAmountText"))
        return displayAmountText();
    if (key == QLatin1String("intervalTitle"))
        return intervalTitle();
    if (key == QLatin1String("startDate"))
        return categoryIntervalDate(startDate);
    if (key == QLatin1String("endDate"))
        return categoryIntervalDate(endDate);
    if (key == QLatin1String("showChildren"))
        return showChildren;
    if (key == QLatin1String("accountSummaryAccountID"))
        return accountSummaryAccountID;
    if (key == QLatin1String("backgroundColor"))
        return backgroundColor();
    if (key == QLatin1String("useStackIndexColor"))
        return useStackIndexColor();
    if (key == QLatin1String("isTotalCell"))
        return isTotalCell;
    if (key == QLatin1String("opensDetails"))
        return !isTotalCell;
    return {};
}

bool Cell::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto cell = std::dynamic_pointer_cast<Cell>(orv::objectFromVariant(other));
    // An empty variant or an object of another class yields null here and counts as different.
    if (!cell)
        return false;
    const auto own = displayAmount();
    const auto theirs = cell->displayAmount();
    // The displayed amount is compared, so expanding a row makes its cells differ whenever the
    // descendants change the figure.
    return cell->accountSummaryAccountID == accountSummaryAccountID && cell->startDate == startDate && own == theirs;
}

// ---- Row ----

void Row::setShowChildren(bool show)
{
    // Setting the same state again sends no notifications.
    if (show == m_showChildren)
        return;
    // Observers must be told before the state changes and again after it. The row's total and
    // disclosure sign depend on the state, so they are announced along with it.
    willChangeValueForKey(QStringLiteral("showChildren"));
    willChangeValueForKey(QStringLiteral("disclosureText"));
    willChangeValueForKey(QStringLiteral("intervalTotal"));
    m_showChildren = show;
    for (const CellRef& cell : m_intervalSummaries) {
        // A cell's amount and its text are derived from showChildren, so all three keys are
        // announced around the one assignment.
        for (const char* key : {"showChildren", "displayAmount", "displayAmountText"})
            cell->willChangeValueForKey(QString::fromLatin1(key));
        cell->showChildren = show;
        for (const char* key : {"showChildren", "displayAmount", "displayAmountText"})
            cell->didChangeValueForKey(QString::fromLatin1(key));
    }
    didChangeValueForKey(QStringLiteral("intervalTotal"));
    didChangeValueForKey(QStringLiteral("disclosureText"));
    didChangeValueForKey(QStringLiteral("showChildren"));
}

void Row::addIntervalSummariesObject(const CellRef& cell)
{
    if (!cell)
        return;
    // The row must already be owned by a shared pointer when cells are added, as shared_from_this
    // fails otherwise; a row cannot add cells in its constructor.
    cell->accountSummary = std::static_pointer_cast<Row>(shared_from_this());
    // The id is copied at this moment, so the row's accountID has to be set before its cells are
    // added.
    cell->accountSummaryAccountID = accountID;
    cell->showChildren = m_showChildren;
    m_intervalSummaries.append(cell);
}

std::optional<ORVReportAmount> Row::intervalTotal() const
{
    // Starts as none, so a row whose cells all lack an amount has no total instead of zero. The
    // sum uses displayed amounts and so follows the expanded state.
    std::optional<ORVReportAmount> total;
    for (const CellRef& cell : m_intervalSummaries)
        total = orvCategoryIntervalAdd(total, cell->displayAmount());
    return total;
}

// Makes a row for one page with the given subset of cells and that page's own level. The child
// rows are not carried over.
Row::Ref Row::copyForPage(quint64 pageLevel, const QList<CellRef>& cells) const
{
    auto copy = std::make_shared<Row>();
    copy->parentAccountID = parentAccountID;
    copy->accountID = accountID;
    copy->expense = expense;
    copy->name = name;
    copy->isTotalRow = isTotalRow;
    copy->m_showChildren = m_showChildren;
    copy->level = pageLevel;
    // Assigned directly and not through addIntervalSummariesObject, so the cells keep pointing to
    // the row they were first added to.
    copy->m_intervalSummaries = cells;
    return copy;
}

QVariant Row::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return name;
    // Four spaces per level: a row at level 2 has eight spaces before its name.
    if (key == QLatin1String("indentedName"))
        return QString(QString(qsizetype(level) * 4, QLatin1Char(' ')) + name);
    // The sign is empty for a row that cannot be toggled, so the column shows no arrow there.
    if (key == QLatin1String("disclosureText"))
        return canToggle() ? QString(m_showChildren ? QStringLiteral("▼") : QStringLiteral("▶")) : QString();
    if (key == QLatin1String("hasChildren"))
        return canToggle();
    if (key == QLatin1String("showChildren"))
        return m_showChildren;
    if (key == QLatin1String("level"))
        return QVariant::fromValue(level);
    if (key == QLatin1String("indentationSize"))
        return indentationSize();
    if (key == QLatin1String("expense"))
        return expense;
    if (key == QLatin1String("accountID"))
        return accountID;
    if (key == QLatin1String("parentAccountID"))
        return parentAccountID;
    if (key == QLatin1String("isTotalRow"))
        return isTotalRow;
    if (key == QLatin1String("opensDetails"))
        return !isTotalRow;
    if (key == QLatin1String("intervalSummaries"))
        return orv::variantListFromObjects(m_intervalSummaries);
    if (key == QLatin1String("intervalTotal"))
        return categoryIntervalAmountValue(intervalTotal());
    if (key == QLatin1String("children"))
        return orv::variantListFromObjects(children);
    return {};
}

bool Row::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto row = std::dynamic_pointer_cast<Row>(orv::objectFromVariant(other));
    // Amounts and names are left out of this comparison: the same category counts as the same row
    // even after its figures change.
    return row && row->accountID == accountID && row->isTotalRow == isTotalRow;
}

// ---- Printed page ----

QVariantList orvCategoryIntervalColumnTitleObjects(const QStringList& titles)
{
    QVariantList objects;
    objects.reserve(titles.size());
    // Each title gets an object of its own, in the given order, so two equal titles remain two
    // entries.
    for (const QString& title : titles)
        objects.append(orv::variantFromObject(std::make_shared<ORVCategoryIntervalColumnTitle>(title)));
    return objects;
}

QVariant ORVCategoryIntervalDestinationAccountSummaryContainer::valueForKey(const QString& key) const
{
    if (key == QLatin1String("accountSummaries"))
        return orv::variantListFromObjects(accountSummaries);
    // Missing titles give an empty list here, while the columnTitles key answers an invalid
    // variant, which keeps no titles distinct from an empty list of them.
    if (key == QLatin1String("columnTitleObjects"))
        return orvCategoryIntervalColumnTitleObjects(columnTitles.value_or(QStringList()));
    if (key == QLatin1String("columnTitles")) {
        if (!columnTitles)
            return {};
        return QVariant(*columnTitles);
    }
    return {};
}
