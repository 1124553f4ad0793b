#pragma once
// The account a statement downloaded from a bank's site most likely belongs to: the first account
// of the organisation whose home site the browser shows (the last such organisation when several
// share the site). The import assistant proposes it.
#include <QString>
#include <QUrl>

#include <memory>

class ORVCAccountingContext;
class ORVDocumentAccess;

// Reads the context on its queue; a null string when no organisation has that home site.
QString orvPreferredAccountIDForHomeSite(const std::shared_ptr<ORVCAccountingContext>& context, const QUrl& homeSiteURL);
// The same for the document, read through its door (what the browser page asks); a null string while
// the document is not open.
QString orvPreferredAccountIDForHomeSite(const ORVDocumentAccess& access, const QUrl& homeSiteURL);
