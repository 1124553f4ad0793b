/*
 * Lets the user tick which of the session's import accounts to set up, and writes the ticked ones
 * back when the step is left. Row items are built from the specs on first need and cached in
 * m_allAccounts, which holds the ticks for the whole visit. Once the screen has loaded, the view
 * goes into its placeholder; its signals carry displayed row numbers, which are mapped back to row
 * items, changed there and shown again through reloadView. The cache is dropped on entry and on
 * leaving, so each visit starts from the specs in the session.
 */
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"

#include "OnlineBanking/Public/ORVImportAccountSessionLists.h"

#include "OnlineBanking/Public/ORVAccountConfiguration.h"

#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"

#include "OnlineBanking/Presenters/ORVAccountSelectionRowItem.h"
#include "OnlineBanking/Views/ORVImportAccountSelectionView.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"

#include <QCoreApplication>
#include <QPushButton>

#include <algorithm>

ORVAccountSpecSelectionStep::ORVAccountSpecSelectionStep(const QVariantMap& params)
    : ORVMAssistantStep(params), m_hasCurrencySelection(params.value(QStringLiteral("hasCurrencySelection")).toBool())
{
}

ORVAccountSpecSelectionStep::~ORVAccountSpecSelectionStep()
{
    // Once a placeholder has been given the view, this step must not delete it; only a view that
    // was never placed is removed here.
    if (!m_viewPlaced)
        delete m_view.data();
}

ORVImportAccountSpecList orvStepAccountSpecs(const ORVAccountSpecSelectionStep& step)
{
    const auto session = step.session();
    // The key comes from a virtual method, so the debug step reads its own list through this same
    // function.
    return session ? session->data().value(step.accountSpecsKey()).value<ORVImportAccountSpecList>() : ORVImportAccountSpecList();
}

void orvSetStepAccountSpecs(const ORVAccountSpecSelectionStep& step, const ORVImportAccountSpecList& specs)
{
    if (const auto session = step.session())
        session->data().insert(step.accountSpecsKey(), QVariant::fromValue(specs));
}

ORVImportAccountSpecList orvStepSelectedAccountSpecs(const ORVAccountSpecSelectionStep& step)
{
    const auto session = step.session();
    return session ? session->data().value(step.selectedAccountSpecsKey()).value<ORVImportAccountSpecList>() : ORVImportAccountSpecList();
}

void orvSetStepSelectedAccountSpecs(const ORVAccountSpecSelectionStep& step, const ORVImportAccountSpecList& specs)
{
    if (const auto session = step.session())
        session->data().insert(step.selectedAccountSpecsKey(), QVariant::fromValue(specs));
}

QSet<quint64> ORVAccountSpecSelectionStep::allowedAccountClasses() const
{
    QSet<quint64> classes;
    const auto session = this->session();
    if (!session)
        return classes;
    const QVariant value = session->data().value(allowedAccountClassesKey);
    // The entry may be a set or a list of class numbers. The exact type is tested so that only a
    // stored set is taken directly; anything else is read as a list below. An empty result means
    // no restriction.
    if (value.canConvert<QSet<quint64>>() && value.metaType() == QMetaType::fromType<QSet<quint64>>())
        return value.value<QSet<quint64>>();
    for (const QVariant& entry : value.toList())
        classes.insert(entry.toULongLong());
    return classes;
}

const QList<std::shared_ptr<ORVAccountSelectionRowItem>>& ORVAccountSpecSelectionStep::allAccounts()
{
    // Built once per visit, because a rebuild would replace the user's ticks with the starting
    // ones. An empty list is cached as well. The returned reference holds only until the cache is
    // reset.
    if (!m_allAccounts) {
        QList<std::shared_ptr<ORVAccountSelectionRowItem>> rows;
        for (const ORVCAccountingImportAccountSpecRef& spec : orvStepAccountSpecs(*this)) {
            // Null specs are left out here, since the rest of the step uses each row's spec
            // without a check.
            if (!spec)
                continue;
            auto row = std::make_shared<ORVAccountSelectionRowItem>(spec);
            std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
            if (!spec->accountCurrencyCode().isEmpty()) {
                for (const auto& common : ORVAccountSelectionRowItem::currencies()) {
                    if (common->code() == spec->accountCurrencyCode()) {
                        // The row takes the list's own object, because reloadView finds the chosen
                        // currency by comparing pointers, not codes.
                        currency = common;
                        break;
                    }
                }
            }
            // The rule of every new account: the C and POSIX locales, which name no currency, take the
            // US dollar rather than whichever common currency sorts first.
            row->setCurrencyInfo(currency ? currency : ORVAccountConfiguration::defaultCurrencyInfo());
            // The pairing flag gives both the starting tick and whether the row can be ticked.
            // When classes are restricted, verifySelectableAccounts later replaces the second.
            row->setSelectable(spec->transientImportPairing());
            row->setSelected(spec->transientImportPairing());
            rows << row;
        }
        m_allAccounts = rows;
    }
    return *m_allAccounts;
}

ORVImportAccountSpecList orvStepTickedAccountSpecs(ORVAccountSpecSelectionStep& step)
{
    ORVImportAccountSpecList specs;
    // The specs come out in the session's order, not in the sorted order on screen.
    for (const auto& row : step.allAccounts()) {
        if (row->selected())
            specs << row->accountSpec();
    }
    return specs;
}

bool ORVAccountSpecSelectionStep::hasSelectedAccount()
{
    const auto& rows = allAccounts();
    return std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row->selected(); });
}

QString ORVAccountSpecSelectionStep::restrictionExplanation() const
{
    const QSet<quint64> allowed = allowedAccountClasses();
    if (allowed.isEmpty())
        return {};
    // Sorted by class number so that the text lists the types in the same order each time.
    QList<quint64> ordered(allowed.begin(), allowed.end());
    std::sort(ordered.begin(), ordered.end());
    QString bullets;
    for (const quint64 accountClass : ordered) {
        // A class without a display name is listed by its number.
        const QString name = ORVCAccountingAccountBaseClassTables::displayableNameForAccountClass(ORVCAccountClass(accountClass))
                                 .value_or(QString::number(accountClass));
        bullets += QStringLiteral(" \u2022 %1\n").arg(name);
    }
    return QCoreApplication::translate("ORVAccountSpecSelectionStep",
                                       "If you see the account you are trying to set up, but it is not selectable, try changing the "
                                       "account type to one of the following:\n%1")
        .arg(bullets);
}

void ORVAccountSpecSelectionStep::verifySelectableAccounts()
{
    const QSet<quint64> allowed = allowedAccountClasses();
    if (allowed.isEmpty())
        return;
    // Selectability is set both ways, but a tick is only ever taken away. With {1001} allowed, a
    // row of class 1002 is unticked and blocked; a row of class 1001 becomes selectable even if it
    // started otherwise, yet stays unticked. Without a restriction the starting flags stand.
    for (const auto& row : allAccounts()) {
        const bool isAllowed = allowed.contains(row->accountSpec()->accountClass());
        row->setSelectable(isAllowed);
        if (!isAllowed)
            row->setSelected(false);
    }
}

bool ORVAccountSpecSelectionStep::canContinue()
{
    return hasSelectedAccount();
}

void ORVAccountSpecSelectionStep::updateButtons()
{
    // Rows can change before the screen exists; updateScreen judges the button again later.
    if (!hasScreen())
        return;
    if (QPushButton* next = screen()->buttonForResponse(QStringLiteral("next")))
        next->setEnabled(canContinue());
}

void ORVAccountSpecSelectionStep::performSelectAccountType(const std::shared_ptr<ORVAccountSelectionRowItem>& row, quint64 accountClass)
{
    if (row)
        row->setAccountClass(accountClass);
    // Runs after the class is changed, so the row is judged by its new class. With {1001} allowed,
    // changing a row from 1002 to 1001 makes it selectable here and ticks it below; changing it
    // back unticks it. Without a restriction the tick is left alone.
    verifySelectableAccounts();
    const QSet<quint64> allowed = allowedAccountClasses();
    if (row && !allowed.isEmpty() && allowed.contains(row->accountSpec()->accountClass()))
        row->setSelected(true);
    updateButtons();
    reloadView();
}

void ORVAccountSpecSelectionStep::performToggleSelectedAccount(const std::shared_ptr<ORVAccountSelectionRowItem>& row, bool on,
                                                               bool allRows)
{
    // Rows that are not selectable keep their state, whether ticked singly or through the change
    // to all rows.
    if (row && row->selectable())
        row->setSelected(on);
    if (allRows) {
        for (const auto& other : allAccounts()) {
            if (other->selectable())
                other->setSelected(on);
        }
    }
    updateButtons();
    // A single tick changes no other row, so the view is refilled only when all rows were
    // addressed.
    if (allRows)
        reloadView();
}

ORVAccountSpecSelectionView* ORVAccountSpecSelectionStep::selectionView()
{
    if (!m_view) {
        m_view = new ORVAccountSpecSelectionView;
        // A newly made view belongs to this step until configurePrimitive hands it over.
        m_viewPlaced = false;
        // Row numbers from the view count in displayed order, so they must be looked up in
        // displayedRows, not allAccounts. A number out of range gives a null row, which the
        // handlers tolerate.
        connect(m_view, &ORVAccountSpecSelectionView::tickChanged, this,
                [this](int row, bool on, bool allRows) { performToggleSelectedAccount(displayedRows().value(row), on, allRows); });
        connect(m_view, &ORVAccountSpecSelectionView::typeChosen, this, [this](int row, int index) {
            const auto item = displayedRows().value(row);
            if (!item)
                return;
            // The index refers to the same menu that reloadView turned into titles, so both must
            // use the list in the same order.
            const auto types = item->menuForAccountTypes();
            if (index >= 0 && index < types.size())
                performSelectAccountType(item, types.at(index).accountClass);
        });
        connect(m_view, &ORVAccountSpecSelectionView::currencyChosen, this, [this](int row, int index) {
            // The currency plays no part in whether a row can be ticked, so neither the button nor
            // the view is refreshed.
            if (const auto item = displayedRows().value(row))
                item->setCurrencyInfo(ORVAccountSelectionRowItem::currencies().value(index));
        });
    }
    return m_view;
}

QList<std::shared_ptr<ORVAccountSelectionRowItem>> ORVAccountSpecSelectionStep::displayedRows()
{
    // Only this copy of the list is sorted; the row items are shared with the cache, so changes
    // made through them are kept. The stable sort leaves accounts of equal name in session order,
    // so a row number means the same item on each call.
    QList<std::shared_ptr<ORVAccountSelectionRowItem>> rows = allAccounts();
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a->accountSpec()->accountName().localeAwareCompare(b->accountSpec()->accountName()) < 0;
    });
    return rows;
}

void ORVAccountSpecSelectionStep::reloadView()
{
    if (!m_view)
        return;
    QList<ORVAccountSpecSelectionViewRow> rows;
    for (const auto& item : displayedRows()) {
        ORVAccountSpecSelectionViewRow row;
        row.accountName = item->accountSpec()->accountName();
        row.accountImage = item->accountImage();
        row.selected = item->selected();
        row.selectable = item->selectable();
        const auto types = item->menuForAccountTypes();
        for (qsizetype index = 0; index < types.size(); ++index) {
            row.typeTitles << types.at(index).title;
            // If the spec's class is not in the menu, typeIndex keeps its initial value.
            if (types.at(index).accountClass == item->accountSpec()->accountClass())
                row.typeIndex = int(index);
        }
        const auto& currencies = ORVAccountSelectionRowItem::currencies();
        for (qsizetype index = 0; index < currencies.size(); ++index) {
            row.currencyTitles << QStringLiteral("%1 \u2013 %2").arg(currencies.at(index)->code(), currencies.at(index)->displayName());
            if (currencies.at(index) == item->currencyInfo())
                row.currencyIndex = int(index);
        }
        rows << row;
    }
    m_view->setShowsCurrencies(m_hasCurrencySelection);
    m_view->setExplanation(restrictionExplanation());
    m_view->setRows(rows);
}

void ORVAccountSpecSelectionStep::advanceIntoStepWithData(const QVariant& data)
{
    // Rows left from an earlier visit go before the base class runs, so whatever reads them next
    // builds them from the specs now in the session.
    m_allAccounts.reset();
    ORVMAssistantStep::advanceIntoStepWithData(data);
}

void ORVAccountSpecSelectionStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    // The rows are narrowed to the allowed classes before the forward button is judged, so it is
    // never left enabled for rows that were just unticked.
    verifySelectableAccounts();
    updateButtons();
    reloadView();
}

void ORVAccountSpecSelectionStep::willLeaveStep()
{
    // The ticks must be saved before the reset: afterwards allAccounts would build new rows,
    // ticked by the pairing flag instead of by what the user chose.
    orvSetStepSelectedAccountSpecs(*this, orvStepTickedAccountSpecs(*this));
    m_allAccounts.reset();
    ORVMAssistantStep::willLeaveStep();
}

void ORVAccountSpecSelectionStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    // Any other primitive, or a placeholder with another identifier, is ignored.
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    if (!placeholder || placeholder->identifier() != placeholderIdentifier)
        return;
    placeholder->setView(selectionView());
    // From here on the destructor leaves the view alone. The refill that follows is needed because
    // the view may have just been made and hold no rows yet.
    m_viewPlaced = true;
    reloadView();
}

void ORVAccountSpecSelectionStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    // Looks up the placeholder in the loaded screen's body and comes back through
    // configurePrimitive, so it has to follow the base class's loading work. If the screen has no
    // such placeholder, no view is made here.
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
}
