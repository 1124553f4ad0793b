#pragma once
// The account page's action menu ("Account" in the page's bar): the page's commands on its
// account, each sent to the page and enabled by the page's validators whenever the menu is about
// to show. Download Transactions and Account Status come first (on only for an account with an
// online connection), then the account's settings and tools.
#include <QList>
#include <QPointer>
#include <QString>

class ORVMResponder;
class QMenu;
class QWidget;

namespace ORVPrimaryAccountActionMenu {

struct Entry {
    const char* title; // in the page's translation context
    QString action; // empty: a separator
};
// The entries, in the menu's order.
const QList<Entry>& entries();
// A menu of the entries for `page`; the caller owns it (parent it).
QMenu* make(ORVMResponder* page, QWidget* parent = nullptr);
// Sets each item's enabled state (and title) from the page's validators.
void validate(QMenu* menu, ORVMResponder* page);

} // namespace ORVPrimaryAccountActionMenu
