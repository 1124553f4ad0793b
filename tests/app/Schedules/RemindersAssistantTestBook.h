#pragma once
// The reminders assistant's book: the harness's sample book with scheduled transactions of every
// kind the assistant sorts (overdue, upcoming, later, not in reminders, years unprocessed, a
// schedule whose reminder flag is off, a loan payment), the clock pinned to Monday 15 June 2026
// 12:00 in en_US, and the assistant run as a window over it.
#include "app/Support/AppTestHarness.h"

#include "Schedules/Public/ORVRemindersAssistantSessionData.h"
#include "Schedules/Reminders/ORVConfirmRemindersStep.h"

#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/Date.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class ORVFOperationQueue;

namespace reminderstest {

orv::Date day(int year, int month, int dayOfMonth);
orv::Date noon();

class RemindersBook : public testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Starts the assistant (the confirm screen once the fetch is in, unless told not to wait).
    void start(bool waitForConfirm = true);
    ORVConfirmRemindersStep* confirmStep() const;
    ORVRemindersAssistantSessionDataRef data() const;
    std::shared_ptr<ORVCAccountingContext> sessionContext() const;
    // Each section: its title, then one line a row, "title date amount", in section order.
    QStringList sections() const;
    // The line items of the sections whose row text ("Rent 6/1/2026") is given.
    ORVLineItemTableLineItems rows(const QStringList& texts) const;
    static QString rowText(const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
    bool select(const QStringList& texts);
    bool click(const QString& title);
    void render(const QString& name);

    // What the store holds beyond the book, read afresh: "title date amount" by the line in
    // checking (or the loan), sorted.
    QStringList storedReminderTransactions();
    // The first unprocessed date of the recurring transaction whose template has the title.
    std::optional<orv::Date> storedNextDueDate(const QString& title);
    QVariantMap storedAttributes();

    // The book's "now" and its scheduled transactions, which a fixture of another book replaces;
    // the schedules are made in the document's context, which SetUp then commits.
    virtual orv::Date bookNow() const { return noon(); }
    virtual void addSchedules(ORVCAccountingContext& context, orv::Error& error);

    apptest::AppHarness harness;
    ORVDocument document;
    QLocale previousLocale;
    std::shared_ptr<ORVFOperationQueue> queue;
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    std::optional<int> result;
    int beeps = 0;
    // The transactions of the book before the assistant ran.
    QSet<QString> bookTransactionIDs;
    QString checkingID;
    QString mortgageID;
};

} // namespace reminderstest
