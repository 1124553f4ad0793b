#pragma once
// The portfolios of one report refresh, loaded once for the calculations of that refresh that
// value holdings (the accounts' values over time and the security detail walk). Loading a
// portfolio reads every trade of its account; the two calculations read the same trades, so
// they share one private reading context, made from the first calculation's parent, and each
// account's portfolio is loaded in it at most once.
//
// The calculations take their turns in that context: one runs while the other waits, so the
// portfolios and every object they hold are only touched on the context's queue. A refresh makes
// its own share and drops it with its calculations, so what was loaded never outlives the
// refresh: the refresh a change asks for loads afresh.

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "platform/Error.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>

class ORVCAccountingAccountBase;
class ORVCAccountingAccountPortfolio;
class ORVCAccountingContext;

class ORVReportSharedPortfolios {
public:
    using Work = std::function<QVariant(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error)>;

    // Runs an operation's work in the shared context (made from `parent` by the first caller) and
    // keeps its result and error on the operation, as the operation's own run would.
    void runOperation(ORVCAccountingOperation& operation, const std::shared_ptr<ORVCAccountingContext>& parent, const Work& work);

    // The account's portfolio with every holding loaded, the same object for every caller. Only
    // inside work that runOperation runs (the account is one of the shared context's objects).
    std::shared_ptr<ORVCAccountingAccountPortfolio> loadedPortfolio(const std::shared_ptr<ORVCAccountingAccountBase>& account);

private:
    std::mutex m_turn;
    std::shared_ptr<ORVCAccountingContext> m_context;
    QHash<QString, std::shared_ptr<ORVCAccountingAccountPortfolio>> m_portfolios;
};
