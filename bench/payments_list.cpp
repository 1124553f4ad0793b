// The Payments page's refresh on the shared large document (AccountingBenchDocument.h: 100,000
// transactions) with 10,000 OFX payments over two payment services added, in one run:
//
//   PaymentsPageRefresh   the page's rows read in a fresh context (every payment's service, payee
//                         and address, paying account, amount, due date and status texts),
//                         filtered (cancellations of the last week, active services) and sorted by
//                         status, as each refresh of the page does
//   _baseline             the payment context extension's own fetch of the same payments in a
//                         fresh context, each payment's status read
//
// Target: within 2x of the extension's fetch. The payments are added once through the payment
// model (payees, payment accounts and 10,000 payments in one commit) into a working copy of the
// document opened with the payment extension; set-up is not timed.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "OnlineBanking/Presenters/ORVPaymentSummaryRows.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentExtension.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

constexpr int paymentsListCount = 10000;
constexpr int paymentsListPayees = 200;
const orv::Date paymentsListNow(AccountingBenchDocument::kFirstDate + 3 * 365.0 * 86400.0);

// The document with the payment extension, through a working folder of its own.
struct PaymentsListDocument {
    QTemporaryDir working;
    orvbench::OpenLargeDocument open{
        accountingBenchDocument(), QUrl::fromLocalFile(working.path()), {std::make_shared<ORVCAccountingPaymentExtension>()}};

    PaymentsListDocument() { addPayments(); }

    std::shared_ptr<ORVCAccountingContext> newContext() const { return open.newContext(); }

    // Two services (the second inactive) paying from the largest account and another, each
    // payment to one of the payees, of every status, due over two years around "now".
    void addPayments() const
    {
        const auto context = newContext();
        orv::Error error;
        bool committed = false;
        context->performBlockAndWait([&] {
            const auto extension = paymentContextExtension(*context);
            requireSuccess(bool(extension), "payment extension");
            const auto largest = ORVCAccountingPrimaryAccount::primaryAccountForName(AccountingBenchDocument::largestAccountName(),
                                                                                     *context->managedObjectContext());
            requireSuccess(bool(largest), "largest account");
            const auto active = extension->insertNewOFXPaymentServiceWithName(QStringLiteral("Bench Bill Pay"), QStringLiteral("src-1"));
            const auto inactive = extension->insertNewOFXPaymentServiceWithName(QStringLiteral("Old Bill Pay"), QStringLiteral("src-2"));
            active->setServiceActive(true);
            inactive->setServiceActive(false);
            const auto activeInfo = active->insertNewOFXPaymentAccountInfoWithAccountId(
                largest->uniqueID(), QStringLiteral("CHECKING"), QStringLiteral("1234"), QStringLiteral("021000021"), {}, {});
            const auto inactiveInfo = inactive->insertNewOFXPaymentAccountInfoWithAccountId(
                largest->uniqueID(), QStringLiteral("CHECKING"), QStringLiteral("9876"), QStringLiteral("021000021"), {}, {});
            QList<ORVCAccountingOFXPayeeRef> activePayees, inactivePayees;
            for (int i = 0; i < paymentsListPayees; ++i) {
                const auto info = extension->insertNewPayeeInfoWithName(QStringLiteral("Payee %1").arg(i));
                info->setStreet1(QStringLiteral("%1 Main Street").arg(i));
                info->setCity(QStringLiteral("Springfield"));
                info->setState(QStringLiteral("IL"));
                info->setPostalCode(QStringLiteral("62701"));
                const auto payee = extension->insertNewPayeeWithInfo(info);
                (i % 5 == 0 ? inactivePayees : activePayees)
                    .append((i % 5 == 0 ? inactive : active)->insertNewOFXPayeeWithPayeeListId(QStringLiteral("L%1").arg(i), payee));
            }
            for (int i = 0; i < paymentsListCount; ++i) {
                const bool inService = i % 10 != 0;
                const auto payment = (inService ? active : inactive)
                                         ->insertNewOFXPaymentWithId(QStringLiteral("P%1").arg(i), inService ? activeInfo : inactiveInfo);
                requireSuccess(bool(payment), "payment");
                payment->setStatus(i % 6);
                payment->setStatusDate(paymentsListNow.addingTimeInterval(-double(i % 700) * 86400.0));
                payment->setDueDate(paymentsListNow.addingTimeInterval((double(i % 730) - 365.0) * 86400.0));
                payment->setTransactionAmount(orv::Decimal(10 + i % 500));
                payment->setCurrencyCode(QStringLiteral("USD"));
                payment->setMemo(QStringLiteral("memo %1").arg(i));
                const auto& payees = inService ? activePayees : inactivePayees;
                requireSuccess(payment->setPayee(payees.at(i % payees.size()), &error), "payee", error);
            }
            committed = context->commitChanges(&error);
        });
        requireSuccess(committed, "commit", error);
    }
};

const PaymentsListDocument& paymentsListDocument()
{
    static const PaymentsListDocument document;
    return document;
}

void PaymentsPageRefresh(benchmark::State& state)
{
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = paymentsListDocument().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            bool supports = false;
            QList<ORVPaymentSummaryRow> listed = ORVPaymentSummaryRows::readRows(*context, paymentsListNow, &supports);
            ORVPaymentSummaryRows::sortRows(listed, {ORVPaymentSortDescriptor{}});
            rows = listed.size();
            benchmark::DoNotOptimize(supports);
        });
    }
    state.counters["rows"] = double(rows);
    if (rows == 0 || rows >= paymentsListCount)
        state.SkipWithError("the page listed no payment, or every payment");
}

void PaymentsPageRefresh_baseline(benchmark::State& state)
{
    qsizetype payments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = paymentsListDocument().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            qint64 statuses = 0;
            const auto fetched = paymentContextExtension(*context)->OFXPayments();
            for (const auto& payment : fetched)
                statuses += payment->status();
            payments = fetched.size();
            benchmark::DoNotOptimize(statuses);
        });
    }
    state.counters["payments"] = double(payments);
    if (payments != paymentsListCount)
        state.SkipWithError("the fetch did not find every payment");
}

} // namespace

int main(int argc, char** argv)
{
    paymentsListDocument(); // made before anything is timed
    orvbench::describePath("PaymentsPageRefresh", "the Payments page's rows read, filtered and sorted vs the extension's own fetch", 2);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("PaymentsPageRefresh", PaymentsPageRefresh);
    add("PaymentsPageRefresh_baseline", PaymentsPageRefresh_baseline);
    return orvbench::runWithRatios(argc, argv);
}
