/*
 * Finds the account to propose for a bank's site by comparing the site with each organization's
 * home site. The overload for a document opens it for reading and passes its context to the other
 * one.
 */
#include "Shell/Presenters/ORVWebPreferredAccount.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"

QString orvPreferredAccountIDForHomeSite(const std::shared_ptr<ORVCAccountingContext>& context, const QUrl& homeSiteURL)
{
    if (!context || homeSiteURL.isEmpty())
        return {};
    // Both sides are normalized, so a path of /a/../b matches /b; a trailing slash still counts as
    // a difference.
    const QUrl wanted = homeSiteURL.adjusted(QUrl::NormalizePathSegments);
    QString accountID;
    // The wait lets the block write to the local by reference.
    context->performBlockAndWait([&] {
        for (const auto& organization : context->orderedOrganizations()) {
            const std::optional<QUrl> site = organization->homeSiteURL();
            if (!site || site->adjusted(QUrl::NormalizePathSegments) != wanted)
                continue;
            // An organization whose first entry is not an account leaves an earlier match
            // standing.
            const QList<orv::ManagedObjectRef> accounts = organization->accounts();
            const auto first = accounts.isEmpty() ? nullptr : std::dynamic_pointer_cast<ORVCAccountingAccountBase>(accounts.first());
            if (first)
                accountID = first->uniqueID();
        }
    });
    return accountID;
}

// The outcome of the read is dropped on purpose: if the block never runs, the string stays null.
QString orvPreferredAccountIDForHomeSite(const ORVDocumentAccess& access, const QUrl& homeSiteURL)
{
    QString accountID;
    (void)access.read(
        [&](ORVCAccountingContext& context) { accountID = orvPreferredAccountIDForHomeSite(context.shared_from_this(), homeSiteURL); });
    return accountID;
}
