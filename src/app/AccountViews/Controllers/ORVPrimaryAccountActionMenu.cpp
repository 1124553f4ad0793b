/*
 * Builds the account page's action menu from one fixed table and keeps its items enabled or
 * disabled to match the page. make stores each action's name on its menu item and sends that name
 * to the page when the item is triggered; validate reads the names back each time the menu is
 * about to show. A new command needs a row in the table and an action of that name that the page
 * can answer.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountActionMenu.h"

#include "AccountViews/ORVAccountViewsActions.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace ORVPrimaryAccountActionMenu {

const QList<Entry>& entries()
{
    namespace A = ORVAccountViewsActions;
    // A row with a null title and an empty action is a separator. Titles are kept untranslated and
    // translated in make, whose context string must equal the one given here, or the lookup finds
    // no translation.
    static const QList<Entry> list = {
        {QT_TRANSLATE_NOOP("ORVPrimaryAccountViewController", "Download Transactions"), A::downloadTransactions},
        {QT_TRANSLATE_NOOP("ORVPrimaryAccountViewController", "Account Status…"), A::showAccountStatus},
        {nullptr, QString()},
        {QT_TRANSLATE_NOOP("ORVPrimaryAccountViewController", "Import Transactions…"), A::importFiles},
        {QT_TRANSLATE_NOOP("ORVPrimaryAccountViewController", "Adjust Balance…"), A::adjustAccountBalance},
        {QT_TRANSLATE_NOOP("ORVPrimaryAccountViewController", "Check Printing Setup…"), A::configureCheckPrinting},
        {QT_TRANSLATE_NOOP("ORVPrimaryAccountViewController", "Loan Details…"), A::editLoanConfiguration},
        {QT_TRANSLATE_NOOP("ORVPrimaryAccountViewController", "Fix Up Cost Basis…"), A::performFixUpCostBasis},
        {nullptr, QString()},
        {QT_TRANSLATE_NOOP("ORVPrimaryAccountViewController", "Visit Website"), A::showWebsite},
    };
    return list;
}

// The parent owns the menu. Both connections hold the page as a plain pointer, so it has to live
// as long as the menu can be used.
QMenu* make(ORVMResponder* page, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("account-actions"));
    for (const Entry& entry : entries()) {
        if (entry.action.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        auto* item = new QAction(QCoreApplication::translate("ORVPrimaryAccountViewController", entry.title), menu);
        item->setProperty(ORVMActionRouter::actionPropertyName, entry.action);
        const QString action = entry.action;
        // Sent to the page itself: the menu pops up over the bar, outside the page's focus chain.
        QObject::connect(item, &QAction::triggered, menu,
                         [page, action, item] { (void)ORVMActionRouter::sendAction(action, page, ORVMCommand(item)); });
        menu->addAction(item);
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, page] { validate(menu, page); });
    return menu;
}

void validate(QMenu* menu, ORVMResponder* page)
{
    for (QAction* item : menu->actions()) {
        const QString action = item->property(ORVMActionRouter::actionPropertyName).toString();
        // Separators carry no action property, which reads as an empty string, and are passed
        // over.
        if (!action.isEmpty())
            item->setEnabled(ORVMActionRouter::validateAction(action, item, page));
    }
}

} // namespace ORVPrimaryAccountActionMenu
