#pragma once
// Which securities a set of accounts holds on a date, through one temporary portfolio per
// account (freed before the next account is visited).

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"

#include <QList>

#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;

// The securities whose shares on (date, inclusive) are not zero in any of the accounts (every
// source account when none are given), each once, in no particular order. Accounts that hold no
// securities are skipped.
ORV_ACCOUNTING_TESTS_EXPORT QList<ORVCAccountingSecurityRef>
orvcSecuritiesHeldOnDate(ORVCAccountingContext& context, orv::Date date,
                         const std::optional<QList<std::shared_ptr<ORVCAccountingAccountBase>>>& accounts);
// The securities held now in the active source accounts, by name and then symbol.
ORV_ACCOUNTING_EXPORT QList<ORVCAccountingSecurityRef> orvcOrderedHeldSecurities(ORVCAccountingContext& context);
