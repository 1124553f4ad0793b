#pragma once
// The account a statement downloaded from a bank's site most likely belongs to: the first account
// of the organisation whose home site the browser shows (the last such organisation when several
// share the site). The import assistant proposes it.
#include <QString>
#include <QUrl>

#include <memory>

class ORVCAccountingContext;

// Reads the context on its queue; a null string when no organisation has that home site.
QString orvPreferredAccountIDForHomeSite(const std::shared_ptr<ORVCAccountingContext>& context, const QUrl& homeSiteURL);
