#pragma once
// The two reads of an account's trades behind ORVCAccountingAccountPortfolio::
// orderedSecurityTradesForAccount (the line items of the account that carry the security, every
// security when null, in the account's order: transaction date, intra-day index, creation time).
//
// From stored values: the line items' and their security data's columns (with the transaction's
// date and type) are read without making them as objects, where the store alone decides what the
// reads find (no unsaved changes in the context or its parents: see orv::fetchStoredValues);
// none otherwise. Each trade's line item is handed out as a fault, all of them tied to one batch
// that loads together when one is used; a trade that names the lots it sells (cost-basis
// method 3), or whose security data the read did not find, is taken from the objects. Run on the
// account's context.

#include "Accounting/Investments/Lots/ORVCAccountingPortfolioTrade.h"
#include "Accounting/ORVAccountingExport.h"

#include <QList>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingSecurity;

ORV_ACCOUNTING_TESTS_EXPORT std::optional<QList<ORVCAccountingPortfolioTrade>>
orvcSecurityTradesFromStoredValues(const ORVCAccountingAccountBase& account, const std::shared_ptr<ORVCAccountingSecurity>& security);

ORV_ACCOUNTING_TESTS_EXPORT QList<ORVCAccountingPortfolioTrade>
orvcSecurityTradesFromObjects(const ORVCAccountingAccountBase& account, const std::shared_ptr<ORVCAccountingSecurity>& security);
