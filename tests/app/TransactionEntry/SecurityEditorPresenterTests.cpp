// The security lines' presenter over a real book: which lines every built-in security type shows
// with each distribution, the distribution choices, the price as typed and as a compound price,
// the income category's line, and the cost-basis method titles checked against the lot engine.
#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "TransactionEntry/Presenters/ORVTransactionSecurityEditorPresenter.h"
#include "app/TransactionEntry/SecurityEntryTestBook.h"

#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using registertest::dec;

namespace {

// What the editor shows for one base type and distribution, as a short word list.
QString securityPresenterLinesText(const ORVTransactionSecurityTypeLines& lines)
{
    QStringList words;
    // The order of this table is the order of the words in the result, and the tests compare the
    // whole string. Two flags share the word "exchange"; the place tells them apart. Before
    // "distribution" it is the exchange line, after "|" it is the reinvest exchange, as in
    // "selection income distribution | exchange".
    const std::pair<bool, const char*> parts[] = {
        {lines.title, "title"},
        {lines.selection, "selection"},
        {lines.adjustmentFields, "adjust"},
        {lines.moveValue, "move"},
        {lines.incomeCategory, "income"},
        {lines.exchange, "exchange"},
        {lines.costBasis, "basis"},
        {lines.distribution, "distribution"},
        {lines.separator, "|"},
        {lines.reinvestExchange, "exchange"},
        {lines.rows, "rows"},
    };
    // A flag that is off leaves no gap, so lines with none of the flags set give an empty string
    // and not a run of spaces.
    for (const auto& [shown, word] : parts)
        if (shown)
            words.append(QString::fromUtf8(word));
    return words.join(QLatin1Char(' '));
}

// A formatted amount without its spaces and group separators, which follow the test locale's
// currency conventions ("$ 1,000.00" and "$1000.00" both give "$1000.00").
QString SecurityEditorPresenterTestsCompact(QString text)
{
    // Both the no-break space U+00A0 and the narrow one U+202F can stand in formatted amounts, and
    // neither equals a plain space, so they are removed separately. The decimal point stays, which
    // keeps "$1000.00" different from "$1000". The text is a copy, so the caller's string is
    // untouched.
    text.remove(QChar(0x00A0));
    text.remove(QChar(0x202F));
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char(','));
    return text;
}

} // namespace

TEST(SecurityEditorPresenter, EveryBuiltInSecurityTypeShowsItsLinesForEachDistribution)
{
    securitytest::Book book;
    // One row holds the expected lines of a base type for its three distributions. The strings
    // must use the words and the order of securityPresenterLinesText, or the comparison fails
    // although the right lines are shown.
    const struct {
        qint64 baseType;
        const char* cash;
        const char* transfer; // nullptr: the type cannot transfer
        const char* reinvest; // nullptr: the type cannot reinvest
    } cases[] = {
        {100, "selection exchange distribution", "selection exchange distribution | rows", nullptr},
        {102, "selection exchange distribution", "selection exchange distribution | rows", nullptr},
        {104, "selection exchange distribution", "selection exchange distribution | rows", nullptr},
        {101, "selection exchange basis distribution", "selection exchange basis distribution | rows", nullptr},
        {103, "selection exchange basis distribution", "selection exchange basis distribution | rows", nullptr},
        {105, "selection exchange basis distribution", "selection exchange basis distribution | rows", nullptr},
        {210, "selection adjust move", nullptr, nullptr},
        {250, "selection adjust move", nullptr, nullptr},
        {211, "selection adjust move basis", nullptr, nullptr},
        {212, "selection adjust move basis", nullptr, nullptr},
        {300, "selection income distribution", "selection income distribution | rows", "selection income distribution | exchange"},
        {301, "selection income distribution", "selection income distribution | rows", "selection income distribution | exchange"},
        {302, "selection income distribution", "selection income distribution | rows", "selection income distribution | exchange"},
        {303, "selection income distribution", "selection income distribution | rows", "selection income distribution | exchange"},
        {304, "selection income distribution", "selection income distribution | rows", "selection income distribution | exchange"},
        {310, "selection income distribution", "selection income distribution | rows", "selection income distribution | exchange"},
    };
    for (const auto& c : cases) {
        // The values are base type, day, shares, price, commission and income amount. Types from
        // 300 up are the income types here, so they also get an income of 7; the others pass none.
        const auto lineItem = book.trade(book.acme, {c.baseType, 1, "10", "5", nullptr, c.baseType >= 300 ? "7" : nullptr});
        ORVTransactionEditorPresenter editor;
        editor.beginEditing(lineItem, true);
        // The security presenter works on the editor it is given, so the editing begins first.
        // Being declared later it is also destroyed first, and its pointer to the editor stays
        // valid for its whole life.
        ORVTransactionSecurityEditorPresenter presenter(&editor);
        ASSERT_TRUE(presenter.requiresSecurity()) << c.baseType;
        const char* expected[] = {c.cash, c.transfer, c.reinvest};
        // Distribution 1 is cash, 2 is transfer and 3 is reinvest, so the expected text of a
        // distribution is at index distribution - 1.
        for (qint64 distribution = 1; distribution <= 3; ++distribution) {
            const char* want = expected[distribution - 1];
            const bool offered = want != nullptr;
            QList<qint64> offeredTypes;
            for (const auto& choice : presenter.distributionChoices())
                offeredTypes.append(choice.first);
            // The check works in both directions: a type must offer what the table lists and must
            // not offer what the table leaves out. Type 210, for example, has to offer 1 and has
            // to lack 2 and 3.
            EXPECT_EQ(offeredTypes.contains(distribution), offered || distribution == 1) << c.baseType << " distribution " << distribution;
            if (!offered)
                continue;
            // The distribution is written before the lines are read, because typeLines() answers
            // for the current distribution. This covers the way back too: each case starts from
            // the trade's own distribution and steps through the offered ones in turn.
            presenter.setDistributionType(distribution);
            EXPECT_EQ(presenter.distributionType(), distribution) << c.baseType;
            EXPECT_EQ(securityPresenterLinesText(presenter.typeLines()), QString::fromUtf8(want))
                << c.baseType << " distribution " << distribution;
        }
        // The editing ends before the context is rolled back, so no editor is still working on the
        // line item while its unsaved changes are undone.
        editor.endEditing();
        book.moc()->rollback();
    }
}

TEST(SecurityEditorPresenter, CashTypesKeepTheTitleLineAndTheRows)
{
    securitytest::Book book;
    // This transaction runs between a checking account and a category with no security involved,
    // which makes it the counterpart to the trades of the test above.
    const auto plain = book.book(book.checking, book.groceries, "-10", registertest::day(1), QStringLiteral("Plain"));
    ORVTransactionEditorPresenter editor;
    editor.beginEditing(plain, true);
    ORVTransactionSecurityEditorPresenter presenter(&editor);
    EXPECT_FALSE(presenter.requiresSecurity());
    EXPECT_EQ(securityPresenterLinesText(presenter.typeLines()), QStringLiteral("title rows"));
    // Either no choice at all or a single one is accepted, since a list with one entry gives the
    // user nothing to choose.
    EXPECT_TRUE(presenter.distributionChoices().size() <= 1);
}

TEST(SecurityEditorPresenter, DistributionChoicesAreTheModelsWithItsCurrentTypeAndNames)
{
    securitytest::Book book;
    const struct {
        qint64 baseType;
        QStringList names;
    } cases[] = {
        {210, {QStringLiteral("Cash")}},
        {100, {QStringLiteral("Cash"), QStringLiteral("Transfer")}},
        {301, {QStringLiteral("Cash"), QStringLiteral("Transfer"), QStringLiteral("Reinvest")}},
    };
    // The names are compared as a whole list, so their order counts as well: Cash, Transfer,
    // Reinvest, in the order of the distribution numbers 1, 2 and 3. All trades stay in one book,
    // and each case reads the line item it has just made.
    for (const auto& c : cases) {
        const auto lineItem = book.trade(book.acme, {c.baseType, 1, "10", "5", nullptr, c.baseType >= 300 ? "7" : nullptr});
        ORVTransactionEditorPresenter editor;
        editor.beginEditing(lineItem, true);
        ORVTransactionSecurityEditorPresenter presenter(&editor);
        QStringList names;
        for (const auto& choice : presenter.distributionChoices())
            names.append(choice.second);
        EXPECT_EQ(names, c.names) << c.baseType;
        editor.endEditing();
    }
}

TEST(SecurityEditorPresenter, ASimplePriceIsTypedAndStoredInTheSecurityLineItem)
{
    securitytest::Book book;
    // Ten shares at 5 without a commission, so the cost is simply shares times price.
    const auto buy = book.trade(book.acme, {100, 1, "10", "5"});
    ORVTransactionEditorPresenter editor;
    editor.beginEditing(buy, true);
    ORVTransactionSecurityEditorPresenter presenter(&editor);
    EXPECT_EQ(presenter.priceType(), ORVTransactionSecurityEditorPresenter::SimplePrice);
    EXPECT_EQ(presenter.securityPriceFormatString(), QStringLiteral("simple"));
    EXPECT_EQ(presenter.sharesText(), QStringLiteral("10"));
    QString message;
    // Accepted text goes straight to the security line item: the next check reads the model, not
    // the presenter. The cost is then 10 × 6.25 = 62.5.
    ASSERT_TRUE(presenter.setPriceText(QStringLiteral("6.25"), &message)) << message.toStdString();
    EXPECT_EQ(*securitytest::Book::dataOf(buy)->pricePerShare(), dec("6.25"));
    EXPECT_EQ(presenter.costText(), QStringLiteral("62.5")) << "the cost follows the price";
    // Refusal has three parts that belong together: the result is false, the message is filled for
    // the user, and the stored price stays at the last accepted value, 6.25.
    EXPECT_FALSE(presenter.setPriceText(QStringLiteral("six"), &message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(*securitytest::Book::dataOf(buy)->pricePerShare(), dec("6.25")) << "refused text writes nothing";
    EXPECT_EQ(presenter.priceDescription().price.isEmpty(), false);
}

TEST(SecurityEditorPresenter, CompoundPricesShowAsOneLine)
{
    securitytest::Book book;
    // A bond's price is stored as a fraction of its par value. 0.985 is shown as 98.5 percent,
    // while the par value is kept apart as the price multiplier.
    const auto bondBuy = book.trade(book.bond, {100, 1, "2", "0.985"});
    const auto optionBuy = book.trade(book.option, {100, 1, "3", "2.5"});
    // An option whose trade carries no contract size (a multiplier of one).
    const auto bareOptionBuy = book.trade(book.option, {100, 1, "3", "2.5"});
    // The multiplier is set on the trade's own data after it is made, because a trade of this
    // option otherwise carries 100, as the plain option case shows.
    securitytest::Book::dataOf(bareOptionBuy)->setPriceMultiplier(dec("1"));
    const auto zeroBuy = book.trade(book.acme, {100, 1, "3", "0"});
    struct Case {
        const char* name;
        ORVCAccountingLineItemRef lineItem;
        ORVTransactionSecurityEditorPresenter::PriceType type;
        const char* format;
    } cases[] = {
        {"bond", bondBuy, ORVTransactionSecurityEditorPresenter::BondPrice, "bond"},
        {"option", optionBuy, ORVTransactionSecurityEditorPresenter::OptionPrice, "option"},
        {"bare option", bareOptionBuy, ORVTransactionSecurityEditorPresenter::OptionPrice, "option"},
        {"zero", zeroBuy, ORVTransactionSecurityEditorPresenter::SimplePrice, "simple"},
    };
    // The price type belongs to the security and not to the numbers: the option with a multiplier
    // of one is still an option price, and only its description becomes shorter.
    for (const auto& c : cases) {
        ORVTransactionEditorPresenter editor;
        editor.beginEditing(c.lineItem, true);
        ORVTransactionSecurityEditorPresenter presenter(&editor);
        EXPECT_EQ(presenter.priceType(), c.type) << c.name;
        EXPECT_EQ(presenter.securityPriceFormatString(), QString::fromUtf8(c.format)) << c.name;
        const auto description = presenter.priceDescription();
        // The name is wrapped in a QByteArray so that == compares the characters. Two plain const
        // char pointers would be compared by address.
        if (QByteArray(c.name) == "bond") {
            EXPECT_EQ(description.price, QStringLiteral("98.5"));
            EXPECT_EQ(description.joiner, QStringLiteral(" PAR "));
            // The par value in the currency's format, without fraction digits of its own.
            QString digits = description.detail;
            // Everything but digits and the decimal point is dropped. "$1,000" gives "1000", while
            // "$1,000.00" would give "1000.00" and fail, so the comparison also proves that the
            // par value is shown without fraction digits.
            digits.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
            EXPECT_EQ(digits, QStringLiteral("1000")) << description.detail.toStdString();
            EXPECT_TRUE(description.detail.contains(QStringLiteral("$"))) << description.detail.toStdString();
        } else if (QByteArray(c.name) == "option") {
            EXPECT_TRUE(description.price.contains(QStringLiteral("2.5"))) << description.price.toStdString();
            EXPECT_EQ(description.joiner, QStringLiteral(" X "));
            EXPECT_EQ(description.detail, QStringLiteral("100")) << "the contract size as a plain number";
        } else if (QByteArray(c.name) == "bare option") {
            EXPECT_TRUE(description.price.contains(QStringLiteral("2.5"))) << description.price.toStdString();
            EXPECT_TRUE(description.joiner.isEmpty()) << "no contract size, only the price: " << description.text().toStdString();
            EXPECT_TRUE(description.detail.isEmpty());
        } else {
            EXPECT_TRUE(description.text().isEmpty()) << "a zero price shows nothing";
            EXPECT_TRUE(presenter.priceText().isEmpty());
        }
        editor.endEditing();
    }
}

TEST(SecurityEditorPresenter, ABondsPriceIsEditedInPercentOfParAndItsParValueIsPositive)
{
    securitytest::Book book;
    const auto bondBuy = book.trade(book.bond, {100, 1, "2", "0.985"});
    ORVTransactionEditorPresenter editor;
    editor.beginEditing(bondBuy, true);
    ORVTransactionSecurityEditorPresenter presenter(&editor);
    QString message;
    // Tag 1 is the percentage of par. The typed 101.25 is divided by 100 before it is stored,
    // giving 1.0125, and the description multiplies it back.
    ASSERT_TRUE(presenter.setPriceFieldText(1, QStringLiteral("101.25"), &message)) << message.toStdString();
    EXPECT_EQ(*securitytest::Book::dataOf(bondBuy)->pricePerShare(), dec("1.0125"));
    EXPECT_EQ(presenter.priceDescription().price, QStringLiteral("101.25"));
    EXPECT_FALSE(presenter.setPriceFieldText(2, QStringLiteral("-5"), &message)) << "a par value must be positive";
    // The refused -5 has left the earlier par value in place, here in the currency's format with
    // two fraction digits.
    EXPECT_EQ(SecurityEditorPresenterTestsCompact(presenter.priceFieldText(2)), QStringLiteral("$1000.00"));
    ASSERT_TRUE(presenter.setPriceFieldText(2, QStringLiteral("1250"), &message)) << message.toStdString();
    const QString shown = presenter.priceFieldText(2);
    // The par value moves to 500 in between on purpose. If it stayed at 1250, the last check would
    // pass even when reading the shown text back wrote nothing.
    ASSERT_TRUE(presenter.setPriceFieldText(2, QStringLiteral("500"), &message)) << message.toStdString();
    EXPECT_EQ(securitytest::Book::dataOf(bondBuy)->priceMultiplier(), dec("500"));
    // The par value's own format is read back too.
    ASSERT_TRUE(presenter.setPriceFieldText(2, shown, &message)) << shown.toStdString() << ": " << message.toStdString();
    EXPECT_EQ(securitytest::Book::dataOf(bondBuy)->priceMultiplier(), dec("1250"));
    // The currency's sign typed by hand, with or without group separators.
    const struct {
        const char* typed;
        const char* parValue;
    } typedParValues[] = {{"$1500", "1500"}, {"$ 1,750.50", "1750.5"}, {"2,000", "2000"}};
    // The three par values differ from one another and from the 1250 before them, so an entry that
    // was accepted but not stored would be noticed. Signs, spaces and group separators are
    // skipped: "$ 1,750.50" is stored as 1750.5.
    for (const auto& entry : typedParValues) {
        ASSERT_TRUE(presenter.setPriceFieldText(2, QString::fromUtf8(entry.typed), &message))
            << entry.typed << ": " << message.toStdString();
        EXPECT_EQ(securitytest::Book::dataOf(bondBuy)->priceMultiplier(), dec(entry.parValue)) << entry.typed;
    }
    ASSERT_TRUE(presenter.setPriceFieldText(2, QStringLiteral("1250"), &message));
    // Tag 5 is the price of one bond, worked out from the two stored values: 1.0125 × 1250 =
    // 1265.625, shown as 1265.63. It also shows that the changes of the par value left the
    // percentage typed at the start alone.
    EXPECT_EQ(SecurityEditorPresenterTestsCompact(presenter.priceFieldText(5)), QStringLiteral("$1265.63"))
        << "1.0125 of 1,250, rounded as the account rounds";
}

TEST(SecurityEditorPresenter, ThePricePopoversFieldsTakeTheirFormats)
{
    securitytest::Book book;
    const auto bondBuy = book.trade(book.bond, {100, 1, "2", "0.985"});
    // The price has six fraction digits so that a field cutting it to cents would be caught. One
    // contract costs 2.125375 × 100 = 212.5375, which the table below expects as 212.54.
    const auto optionBuy = book.trade(book.option, {100, 1, "3", "2.125375"});
    const auto bareOptionBuy = book.trade(book.option, {100, 1, "3", "2.5"});
    securitytest::Book::dataOf(bareOptionBuy)->setPriceMultiplier(dec("1"));
    // A bond price of zero counts as no price, so the percentage and the price of one bond are
    // empty. The par value describes the bond and does not depend on the price, so it is still
    // shown.
    const auto zeroBondBuy = book.trade(book.bond, {100, 1, "2", "0"});
    struct Case {
        const char* name;
        ORVCAccountingLineItemRef lineItem;
        // The tags name the popover's fields: 1 percentage of par, 2 par value, 3 option price, 4
        // contract size, 5 price of one bond, 6 price of one contract. The presenter and the
        // popover use the same numbers.
        int tag;
        const char* text;
    } cases[] = {
        {"bond percent, plain", bondBuy, 1, "98.5"},
        {"bond par value, currency", bondBuy, 2, "$1000.00"},
        {"price of one bond, currency", bondBuy, 5, "$985.00"},
        {"option price, up to 6 fraction digits", optionBuy, 3, "$2.125375"},
        {"contract size, plain", optionBuy, 4, "100"},
        {"price of one contract, currency", optionBuy, 6, "$212.54"},
        {"price of one unit without a contract size", bareOptionBuy, 6, "$2.50"},
        {"zero bond price: no percentage", zeroBondBuy, 1, ""},
        {"zero bond price: no price of one bond", zeroBondBuy, 5, ""},
        {"zero bond price keeps its par value", zeroBondBuy, 2, "$1000.00"},
    };
    for (const auto& c : cases) {
        ORVTransactionEditorPresenter editor;
        editor.beginEditing(c.lineItem, true);
        ORVTransactionSecurityEditorPresenter presenter(&editor);
        EXPECT_EQ(SecurityEditorPresenterTestsCompact(presenter.priceFieldText(c.tag)), QString::fromUtf8(c.text)) << c.name;
        editor.endEditing();
    }

    // The prices of one bond and one contract are shown only: typing there writes nothing.
    ORVTransactionEditorPresenter editor;
    // The loop has ended its edits, so the option's line item can be opened again here for the
    // writing checks.
    editor.beginEditing(optionBuy, true);
    ORVTransactionSecurityEditorPresenter presenter(&editor);
    EXPECT_TRUE(presenter.isPriceFieldEditable(3));
    EXPECT_FALSE(presenter.isPriceFieldEditable(5));
    EXPECT_FALSE(presenter.isPriceFieldEditable(6));
    QString message;
    // Text for a field that is shown only is answered with true, although nothing is stored. A
    // true result therefore means that there is nothing to complain about, not that a value was
    // written.
    EXPECT_TRUE(presenter.setPriceFieldText(6, QStringLiteral("999"), &message));
    // The price of one contract is price times contract size, so a stray write could have landed
    // in either. Both are checked.
    EXPECT_EQ(*securitytest::Book::dataOf(optionBuy)->pricePerShare(), dec("2.125375"));
    EXPECT_EQ(securitytest::Book::dataOf(optionBuy)->priceMultiplier(), dec("100"));
    // The option's price as typed and in its own format.
    ASSERT_TRUE(presenter.setPriceFieldText(3, QStringLiteral("3.000125"), &message)) << message.toStdString();
    const QString shown = presenter.priceFieldText(3);
    EXPECT_EQ(SecurityEditorPresenterTestsCompact(shown), QStringLiteral("$3.000125"));
    // As with the par value, another price is stored before the shown text is read back, so that
    // 3.000125 can only come from reading that text. With 3.5 in place one contract costs 3.5 ×
    // 100 = 350.
    ASSERT_TRUE(presenter.setPriceFieldText(3, QStringLiteral("3.5"), &message)) << message.toStdString();
    EXPECT_EQ(*securitytest::Book::dataOf(optionBuy)->pricePerShare(), dec("3.5"));
    EXPECT_EQ(SecurityEditorPresenterTestsCompact(presenter.priceFieldText(6)), QStringLiteral("$350.00"));
    ASSERT_TRUE(presenter.setPriceFieldText(3, shown, &message)) << shown.toStdString() << ": " << message.toStdString();
    EXPECT_EQ(*securitytest::Book::dataOf(optionBuy)->pricePerShare(), dec("3.000125"));
    EXPECT_FALSE(presenter.setPriceFieldText(3, QStringLiteral("three"), &message));
    EXPECT_FALSE(message.isEmpty());
    editor.endEditing();
}

TEST(SecurityEditorPresenter, TheIncomeCategoryIsALineOfItsOwn)
{
    securitytest::Book book;
    // An income trade carries no shares and no price, only the income amount in the last place.
    const auto dividend = book.trade(book.acme, {301, 2, nullptr, nullptr, nullptr, "12"});
    ORVTransactionEditorPresenter editor;
    editor.beginEditing(dividend, true);
    ASSERT_TRUE(editor.hasIncomeCategoryLine());
    // The income split is addressed with this constant where the other splits use an index from 0
    // up. The same split functions then serve both.
    const int line = ORVTransactionEditorPresenter::incomeCategoryLine;
    QString message;
    ASSERT_TRUE(editor.setSplitCategoryText(line, QStringLiteral("Dividends"), &message)) << message.toStdString();
    EXPECT_EQ(editor.splitCategoryText(line), QStringLiteral("Dividends"));
    // A category name that the book does not know is refused; the line does not create one from
    // the text.
    EXPECT_FALSE(editor.setSplitCategoryText(line, QStringLiteral("No Such Category"), &message));
    editor.setSplitMemo(line, QStringLiteral("Quarterly"));
    EXPECT_EQ(editor.splitMemo(line), QStringLiteral("Quarterly"));
    // The fix-up line is put on the primary line first, so that the change made by makeSplitFixUp
    // is visible whatever the starting state was. Moving it to the income split takes it away from
    // the primary line.
    editor.makePrimaryFixUp();
    EXPECT_FALSE(editor.splitIsFixUp(line));
    editor.makeSplitFixUp(line);
    EXPECT_TRUE(editor.splitIsFixUp(line)) << "the row's fix-up button makes the income split the fix-up line";
    EXPECT_FALSE(editor.primaryIsFixUp());
    // The rows stay the transaction's other splits.
    for (int index = 0; index < editor.splitCount(); ++index)
        EXPECT_NE(editor.splitCategoryText(index), QStringLiteral("Dividends"));
}

TEST(SecurityEditorPresenter, CostBasisTitlesSayWhatTheLotEngineDoes)
{
    const auto choices = ORVTransactionSecurityEditorPresenter::costBasisMethodChoices();
    ASSERT_EQ(choices.size(), 4);
    const struct {
        qint64 method;
        const char* costOfTheTenSold;
        const char* titleStart;
    } cases[] = {{1, "100", "Oldest"}, {2, "200", "Newest"}};
    // Each method gets a book of its own, since the gain is computed over all trades of the
    // security and a second sale would mix with the first.
    for (const auto& c : cases) {
        securitytest::Book book;
        book.trade(book.acme, {100, 1, "10", "10"});
        book.trade(book.acme, {100, 2, "10", "20"});
        const auto sale = book.trade(book.acme, {101, 3, "-10", "30"});
        // The method is stored on the sale, not on the buys, and it is set before saving so that
        // the lots are worked out with it.
        securitytest::Book::dataOf(sale)->setCostBasisMethod(c.method);
        ASSERT_TRUE(book.save());
        const auto item = ORVCAccountingPortfolioSecurityItem::makeWithSecurity(book.acme, book.brokerage);
        const orv::Decimal gain = item->realizedCapitalGainsFromDate(std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr);
        // The sale brings 10 × 30 = 300. Method 1 uses the lot bought on day 1 for 100 and leaves
        // a gain of 200; method 2 uses the lot of day 2 for 200 and leaves 100.
        EXPECT_EQ(gain, dec("300") - dec(c.costOfTheTenSold)) << c.method;
        // The title is looked up by the method's number, so the place in the list has to equal the
        // number stored in the model.
        EXPECT_EQ(choices.at(int(c.method)).first, c.method);
        EXPECT_TRUE(choices.at(int(c.method)).second.startsWith(QString::fromUtf8(c.titleStart))) << c.method;
    }
}

TEST(SecurityEditorPresenter, TheIncomeSplitsCurrentCategoryWritesNothing)
{
    securitytest::Book book;
    const auto dividend = book.trade(book.acme, {301, 2, nullptr, nullptr, nullptr, "12"});
    ORVTransactionEditorPresenter editor;
    editor.beginEditing(dividend, true);
    const int line = ORVTransactionEditorPresenter::incomeCategoryLine;
    QString message;
    ASSERT_TRUE(editor.setSplitCategoryText(line, QStringLiteral("Dividends"), &message)) << message.toStdString();
    // Saving clears the context's changes. Without it the first category change would still be
    // pending, and hasChanges() could say nothing about the second call.
    ASSERT_TRUE(book.save());
    ASSERT_FALSE(book.moc()->hasChanges());
    // Naming the category that the split already has counts as accepted, yet it must not mark the
    // book as changed. Leaving the field without an edit would otherwise produce something to
    // save.
    ASSERT_TRUE(editor.setSplitCategoryText(line, QStringLiteral("Dividends"), &message));
    EXPECT_FALSE(book.moc()->hasChanges()) << "the split's own category is not written again";
    // A different category does set the flag, which proves that the check before it was able to
    // fail.
    ASSERT_TRUE(editor.setSplitCategoryText(line, QStringLiteral("Salary"), &message));
    EXPECT_TRUE(book.moc()->hasChanges());
    EXPECT_EQ(editor.splitCategoryText(line), QStringLiteral("Salary"));
}
