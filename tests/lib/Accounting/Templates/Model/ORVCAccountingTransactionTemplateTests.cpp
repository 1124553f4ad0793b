/*
 * Checks how a transaction template keeps its amount and its lines in step, and how templates are
 * created, compared, copied, dated, sorted and fetched. The rule behind the amount tests is that
 * the amount is the negated sum of the line amounts, so lines of -60 and -40 give 100. It is
 * exercised from both ends: setting the amount rewrites lines, and changing a line moves the
 * amount unless an edit is open. The model is touched inside perform, where a failed ASSERT
 * returns from the lambda and skips the checks after it.
 */
#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Templates/Selectors/ORVCAccountingPayeeTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"

using namespace templatetest;

namespace {

struct ScalingCase {
    const char* name;
    QStringList lines; // '!' marks a fixed line
    const char* newAmount; // nullptr: none
    // Amounts are compared as text without trailing zeros, so a line made as -30.00 is expected
    // back as -30.
    QStringList expected; // the lines afterwards, in creation order
};

} // namespace

TEST(ORVCAccountingTransactionTemplate, SettingTheAmountScalesTheLinesThatAreNotFixed)
{
    // In the first case the lines must add up to -130. The fixed line keeps -30, which leaves -100
    // to spread over -20 and -50 in the ratio 2 to 5: -28.57 and -71.43. In the second, 10 split
    // three ways leaves one cent over, and the middle line takes it. In the fourth no line may
    // move, so the 10 missing between 50 and 60 becomes an added line of -10.
    const ScalingCase cases[] = {
        {"variable lines in proportion, rest on the largest", {"!-30.00", "-20.00", "-50.00"}, "130.00", {"-30", "-28.57", "-71.43"}},
        {"lines adding up to zero share the amount", {"0", "0", "0"}, "10.00", {"-3.33", "-3.34", "-3.33"}},
        {"lines of +5 and -5 are overwritten", {"5.00", "-5.00"}, "-8.00", {"4", "4"}},
        {"every line fixed: a new line carries the difference", {"!-30.00", "!-20.00"}, "60.00", {"-30", "-20", "-10"}},
        {"no amount is a target of zero", {"-20.00", "-80.00"}, nullptr, {"0", "0"}},
        {"an unchanged amount changes nothing", {"!-30.00", "-20.00"}, "50.00", {"-30", "-20"}},
    };
    TemplateBook book;
    book.perform([&] {
        for (const ScalingCase& c : cases) {
            SCOPED_TRACE(c.name);
            const auto made = book.makeTemplate(QStringLiteral("Scaling"), c.lines);
            ASSERT_TRUE(made);
            orv::Error error;
            // A null newAmount goes in as nullopt, not as zero, so the setter's own handling of an
            // absent amount is what gets tested. A failure here leaves the loop, and later cases
            // do not run.
            ASSERT_TRUE(made->setAmount(c.newAmount ? std::optional(dec(c.newAmount)) : std::nullopt, &error))
                << error.debugDescription().toStdString();
            EXPECT_EQ(lineAmountsOf(*made), c.expected);
            // Summing the stored lines catches cents lost in rounding: three lines of -3.33 would
            // give -9.99 and miss the target of -10. Absent amounts count as zero on both sides of
            // the comparison.
            orv::Decimal sum;
            for (const auto& line : made->orderedLineItems())
                sum = sum + line->transactionAmount().value_or(orv::Decimal());
            EXPECT_EQ(sum, made->amount().value_or(orv::Decimal()).negated()) << "the template balances";
        }
    });
}

// Insertion alone must leave a usable template: a single zero line, hence a zero amount, with the
// id, type and currency that were passed in.
TEST(ORVCAccountingTransactionTemplate, ANewTemplateHoldsOneEmptyLineAndIsActive)
{
    TemplateBook book;
    book.perform([&] {
        orv::Error error;
        const auto made = book.templates().insertNewTransactionTemplateWithTitle(QString(QLatin1String("")), book.a.withdrawal, book.a.usd,
                                                                                 QStringLiteral("T-1"), &error);
        ASSERT_TRUE(made) << error.debugDescription().toStdString();
        EXPECT_EQ(made->title(), QStringLiteral("Untitled"));
        EXPECT_EQ(made->uniqueID(), QStringLiteral("T-1"));
        EXPECT_EQ(lineAmountsOf(*made), QStringList{QStringLiteral("0")});
        EXPECT_EQ(textOf(made->amount()), QStringLiteral("0"));
        EXPECT_TRUE(made->isActive());
        EXPECT_EQ(made->currency(), book.a.usd);
        EXPECT_EQ(made->transactionType(), book.a.withdrawal);
        // The variant is passed in to be rewritten: after validation it holds the text to store,
        // here the same fallback title that insertion gives.
        QVariant title = QString(QLatin1String(""));
        EXPECT_TRUE(made->validateValueForKey(title, QStringLiteral("title"), &error));
        EXPECT_EQ(title.toString(), QStringLiteral("Untitled"));
        QVariant currencyID = book.a.eur->uniqueId();
        EXPECT_TRUE(made->validateValueForKey(currencyID, QStringLiteral("currencyID"), &error));
        currencyID = QStringLiteral("no such currency");
        // A fresh error object keeps this check independent of the earlier calls that share the
        // other one. Callers have to test the return value, because a refusal leaves the error
        // null.
        orv::Error refusal;
        EXPECT_FALSE(made->validateValueForKey(currencyID, QStringLiteral("currencyID"), &refusal));
        EXPECT_TRUE(refusal.isNull()) << "a refused currency id gives no error object";
        // Type and currency are both required: with either one null, no template comes back.
        EXPECT_FALSE(book.templates().insertNewTransactionTemplateWithTitle(QStringLiteral("x"), nullptr, book.a.usd, QString(), &error));
        EXPECT_FALSE(
            book.templates().insertNewTransactionTemplateWithTitle(QStringLiteral("x"), book.a.withdrawal, nullptr, QString(), &error));
    });
}

// Outside an edit each line change is carried to the template's amount at once. Between
// beginEditing and the closing call the amount stays put, and it is worked out anew when the edit
// closes.
TEST(ORVCAccountingTransactionTemplate, LineAmountsMoveTheTemplateOutsideAnEditOnly)
{
    TemplateBook book;
    book.perform([&] {
        const auto made = book.makeTemplate(QStringLiteral("Rent"), {QStringLiteral("-60.00"), QStringLiteral("-40.00")});
        ASSERT_TRUE(made);
        EXPECT_EQ(textOf(made->amount()), QStringLiteral("100"));
        const auto first = made->orderedLineItems().first();
        orv::Error error;
        // With the first line at zero only -40 is left, so the amount drops from 100 to 40.
        ASSERT_TRUE(first->setTransactionAmount(std::nullopt, &error));
        EXPECT_EQ(textOf(first->transactionAmount()), QStringLiteral("0")) << "nil is stored as zero";
        EXPECT_EQ(textOf(made->amount()), QStringLiteral("40"));

        made->beginEditing();
        ASSERT_TRUE(first->setTransactionAmount(dec("-10.00"), &error));
        EXPECT_EQ(textOf(made->amount()), QStringLiteral("40")) << "inside an edit only the line changes";
        // The lines are now -10 and -40, so closing the edit brings the amount to 50.
        made->endEditingAndRecalculateTransactionAmount(true);
        EXPECT_EQ(textOf(made->amount()), QStringLiteral("50"));

        // Decreased and increased balance are two views of one signed line amount. A decrease of
        // 12.5 is stored as -12.5, and the view for the opposite sign then reads as nil.
        ASSERT_TRUE(first->setDecreasedBalanceAmount(dec("12.50"), &error));
        EXPECT_EQ(textOf(first->transactionAmount()), QStringLiteral("-12.5"));
        EXPECT_EQ(textOf(first->decreasedBalanceAmount()), QStringLiteral("12.5"));
        EXPECT_EQ(textOf(first->increasedBalanceAmount()), QStringLiteral("nil"));
    });
}

// A template is kept from ending up without lines: both closing the first edit and a later
// recalculation put a zero line in.
TEST(ORVCAccountingTransactionTemplate, ClosingAnEditWithoutLinesLeavesOneZeroLine)
{
    TemplateBook book;
    book.perform([&] {
        const auto made = book.makeTemplate(QStringLiteral("Empty"), {});
        ASSERT_TRUE(made);
        EXPECT_EQ(lineAmountsOf(*made), QStringList{QStringLiteral("0")});
        EXPECT_EQ(textOf(made->amount()), QStringLiteral("0"));
        orv::Error error;
        const auto only = made->orderedLineItems().first();
        ASSERT_TRUE(made->deleteLineItemTemplate(only, &error));
        // Deleting the last line is allowed, and the replacement appears on recalculation. It is a
        // new object, so references to the deleted line must not be reused.
        made->recalculateTransactionAmount();
        EXPECT_EQ(made->orderedLineItems().size(), 1) << "recalculating a template without lines gives it one again";
        EXPECT_NE(made->orderedLineItems().first(), only);
    });
}

// The choice goes by signed value among the lines that have no account, so a line with an account
// is never picked.
TEST(ORVCAccountingTransactionTemplate, MainLineItemIsTheMostNegativeLineWithoutAnAccount)
{
    TemplateBook book;
    book.perform([&] {
        const auto negative = book.makeTemplate(QStringLiteral("A"), {QStringLiteral("10"), QStringLiteral("-5"), QStringLiteral("-8")});
        ASSERT_TRUE(negative);
        EXPECT_EQ(textOf(negative->mainLineItem()->transactionAmount()), QStringLiteral("-8"));
        // Without a negative line the smallest value wins, here 10 over 20.
        const auto positive = book.makeTemplate(QStringLiteral("B"), {QStringLiteral("10"), QStringLiteral("20")});
        EXPECT_EQ(textOf(positive->mainLineItem()->transactionAmount()), QStringLiteral("10"));
        const auto withAccounts =
            book.makeTemplate(QStringLiteral("C"), {QStringLiteral("-5"), QStringLiteral("-9")}, {book.a.groceries, nullptr});
        EXPECT_EQ(textOf(withAccounts->mainLineItem()->transactionAmount()), QStringLiteral("-9"));
        // The only line has an account, so there is no main line and callers must expect null.
        const auto allAccounts = book.makeTemplate(QStringLiteral("D"), {QStringLiteral("-5")}, {book.a.groceries});
        EXPECT_FALSE(allAccounts->mainLineItem());
    });
}

// Equivalence compares content, not identity: line order and the last applied date are left out,
// while memo and note count.
TEST(ORVCAccountingTransactionTemplate, FunctionalEquivalence)
{
    TemplateBook book;
    book.perform([&] {
        orv::Error error;
        const QStringList lines{QStringLiteral("-60.00"), QStringLiteral("-40.00")};
        const auto a = book.makeTemplate(QStringLiteral("Same"), lines, {book.a.groceries, nullptr});
        // Amounts and accounts are reversed together, so -60 still goes with groceries and -40
        // with no account. Reversing just one list would make a different template.
        const auto reversed = book.makeTemplate(QStringLiteral("Same"), {lines.at(1), lines.at(0)}, {nullptr, book.a.groceries});
        EXPECT_TRUE(a->isFunctionallyEquivalentToTransactionTemplate(*reversed)) << "line order does not matter";

        // Writing the slot directly changes the date without going through a posting.
        a->storeValue(ORVCAccountingTransactionTemplate::LastAppliedDateSlot, QVariant::fromValue(orv::Date(5.0)));
        EXPECT_TRUE(a->isFunctionallyEquivalentToTransactionTemplate(*reversed)) << "the last applied date is not compared";

        const auto memo = book.makeTemplate(QStringLiteral("Same"), lines, {book.a.groceries, nullptr});
        ASSERT_TRUE(memo->orderedLineItems().first()->setMemo(QString(QLatin1String("")), &error));
        EXPECT_FALSE(a->isFunctionallyEquivalentToTransactionTemplate(*memo)) << "an empty memo is not a nil memo";

        const auto note = book.makeTemplate(QStringLiteral("Same"), lines, {book.a.groceries, nullptr});
        ASSERT_TRUE(note->setNote(QStringLiteral("n"), &error));
        EXPECT_FALSE(a->isFunctionallyEquivalentToTransactionTemplate(*note));

        // The copy carries the note and the lines over but gets a unique ID of its own, so the two
        // can live in the same store.
        const auto copy = book.templates().insertFunctionallyEquivalentCopyOfTransactionTemplate(note);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->isFunctionallyEquivalentToTransactionTemplate(*note));
        EXPECT_NE(copy->uniqueID(), note->uniqueID());
        EXPECT_EQ(lineAmountsOf(*copy), lineAmountsOf(*note));
    });
}

// One call covers both the modification date and the creation time, and its result tells whether
// either of them was lowered.
TEST(ORVCAccountingTransactionTemplate, FlooringTheDatesLowersOnlyLaterOnes)
{
    TemplateBook book;
    book.perform([&] {
        const auto made = book.makeTemplate(QStringLiteral("F"), {QStringLiteral("-1")});
        made->storeValue(ORVCAccountingTransactionTemplate::ModificationDateSlot, QVariant::fromValue(orv::Date(100.0)));
        made->storeValue(ORVCAccountingTransactionTemplate::CreationTimeSlot, QVariant::fromValue(orv::Date(200.0)));
        EXPECT_FALSE(made->floorModifiedDateTo(std::nullopt));
        // The modification date already equals the limit and stays. The creation time drops from
        // 200 to 100, and that one change is enough for true.
        EXPECT_TRUE(made->floorModifiedDateTo(orv::Date(100.0)));
        EXPECT_EQ(made->modificationDate(), orv::Date(100.0));
        EXPECT_EQ(made->creationTime(), orv::Date(100.0));
        // Both dates are at 100 by now, below 150, so nothing is raised and the result is false.
        EXPECT_FALSE(made->floorModifiedDateTo(orv::Date(150.0)));
    });
}

TEST(ORVCAccountingTransactionTemplate, ClassFetchesAndTheCategorySort)
{
    TemplateBook book;
    book.perform([&] {
        const auto rent = book.makeTemplate(QStringLiteral("Rent"), {QStringLiteral("-10")}, {book.a.salary});
        const auto food = book.makeTemplate(QStringLiteral("Food"), {QStringLiteral("-10")}, {book.a.groceries});
        const auto misc = book.makeTemplate(QStringLiteral("Misc"), {QStringLiteral("-10")});
        // The templates were made as Rent, Food, Misc and come back by title, with Food first and
        // Rent last.
        const auto ordered = book.templates().orderedTransactionTemplates();
        ASSERT_EQ(ordered.size(), 3);
        EXPECT_EQ(ordered.at(0), food);
        EXPECT_EQ(ordered.at(2), rent);
        EXPECT_EQ(ORVCAccountingTransactionTemplate::transactionTemplateForTitle(QStringLiteral("Misc"), *book.moc()), misc);

        const auto byCategory = ORVCAccountingTransactionTemplate::sortDescriptorForCategoryAscending(true);
        // The category sort compares the values of orderedLineItems, not the templates, so the
        // test has to fetch them by key in the same way.
        const auto lines = [](const ORVCAccountingTransactionTemplateRef& t) { return t->valueForKey(QStringLiteral("orderedLineItems")); };
        EXPECT_LT(byCategory.compare(lines(food), lines(rent)), 0) << "Groceries before Salary";
        EXPECT_LT(byCategory.compare(lines(rent), lines(misc)), 0) << "a named category before none";
        EXPECT_GT(byCategory.compare(lines(misc), lines(food)), 0);

        // Only templates with a schedule are listed as active scheduled ones.
        EXPECT_FALSE(ORVCAccountingTransactionTemplate::orderedActiveScheduledTransactionTemplatesInManagedObjectContext(*book.moc()));
        orv::Error error;
        // The schedule is made first and tied to rent afterwards; it is the link to a template
        // that brings rent into the active list.
        const auto schedule = ORVCAccountingScheduledTemplateSelector::insertNewScheduledTemplateSelectorWithAccount(
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.a.checking), orv::Date(0.0), QString(), book.moc(), &error);
        ASSERT_TRUE(schedule);
        ASSERT_TRUE(schedule->setTransactionTemplate(rent, &error));
        const auto active =
            ORVCAccountingTransactionTemplate::orderedActiveScheduledTransactionTemplatesInManagedObjectContext(*book.moc());
        // The result has to be tested before it is dereferenced, because with no scheduled
        // template the same call gives no list at all, not an empty one.
        ASSERT_TRUE(active);
        EXPECT_EQ(*active, QList<ORVCAccountingTransactionTemplateRef>{rent});
        EXPECT_EQ(rent->defaultAccountCurrency(), book.a.usd) << "the currency of the first schedule's account";
    });
}
