// The check info of a line item: the padded amount and words, the check number and the MICR line,
// the category splits in order, and the payer, bank and payee blocks from an in-memory book.
#include "ExportTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingCheckInfo.h"

namespace {

namespace K = ORVCheckPrintingCheckInfoKeys;
using Card = ORVCheckPrintingAddressCard;

// Each address carries the same country and code, which the expected blocks in these tests never
// show.
QVariantMap checkInfoTestsAddress(const char* street, const char* city, const char* state, const char* zip)
{
    namespace A = ORVCheckPrintingAddressKeys;
    return {{A::street, QString::fromUtf8(street)}, {A::city, QString::fromUtf8(city)},  {A::state, QString::fromUtf8(state)},
            {A::zip, QString::fromUtf8(zip)},       {A::country, QStringLiteral("USA")}, {A::countryCode, QStringLiteral("us")}};
}

// The default primary of -1 is no valid index, so such a card falls back to its first address.
Card checkInfoTestsCard(const char* first, const char* last, const char* organization, QList<QVariantMap> addresses = {}, int primary = -1)
{
    return Card{QString::fromUtf8(first), QString::fromUtf8(last), QString::fromUtf8(organization), addresses, primary};
}

// Adds to the export book what a check needs: a fixed currency format, an address book that starts
// empty for each test, and checkInfo(), which books a transaction and reads it back as a check.
// The accounts and the currency come from the base fixture.
class CheckPrintingCheckInfo : public exporttest::QIFExportBook {
protected:
    void SetUp() override
    {
        // The base has to run first, because it provides the currency that the next line changes.
        QIFExportBook::SetUp();
        perform([&] { pinCurrencyFormat(usd, "USD"); });
    }

    // Amounts as in the United States, whatever the machine's locale.
    static void pinCurrencyFormat(const std::shared_ptr<ORVCAccountingCurrency>& currency, const char* code)
    {
        auto formatter = std::make_shared<ORVFNumberFormatter>();
        formatter->setLocaleId(QStringLiteral("en_US"));
        formatter->setNumberStyle(orv::NumberFormatter::Style::Currency);
        formatter->setGeneratesDecimalNumbers(true);
        formatter->setCurrencyCode(QString::fromLatin1(code));
        // The formatter is replaced on the currency's own info, so amounts formatted through it
        // afterwards use this one. Each currency needs its own call, as the yen test shows.
        currency->currencyInfo()->setFormatter(formatter);
    }
    void TearDown() override { QIFExportBook::TearDown(); }

    void setBankNumbers(const char* routing, const char* account)
    {
        perform([&] {
            // The bank numbers are set through the primary account type, so the base pointer has
            // to be cast first.
            const auto primary = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking);
            ASSERT_TRUE(primary);
            ASSERT_TRUE(primary->setBankRoutingNumber(QString::fromUtf8(routing)));
            ASSERT_TRUE(primary->setBankAccountNumber(QString::fromUtf8(account)));
        });
    }

    // A check from checking of the amount to groceries (and more lines when given).
    QVariantMap checkInfo(const char* title, const char* amount, std::optional<qint64> number, const QString& payer = {},
                          QList<exporttest::QIFTestsLine> others = {})
    {
        QVariantMap info;
        perform([&] {
            if (others.isEmpty()) {
                // The opposite sign makes the two lines add up to zero: "-1234.56" becomes
                // "1234.56" and "250.00" becomes "-250.00". This works on the text, so a leading
                // plus sign isn't handled.
                QByteArray opposite = QByteArray(amount).startsWith('-') ? QByteArray(amount).mid(1) : QByteArray("-" + QByteArray(amount));
                others = {{groceries, nullptr}};
                m_opposite = opposite;
                // The line gets a bare pointer into the bytes. They are kept in the fixture
                // because the local array is gone before book() reads the line; the next call
                // without other lines replaces them.
                others[0].amount = m_opposite.constData();
            }
            // Checking goes in first, and the info is later taken from the first ordered line
            // item, so the check is seen from the account that pays.
            QList<exporttest::QIFTestsLine> lines{{checking, amount}};
            lines.append(others);
            const auto transaction = book(4, exporttest::qifTestsDay(3, 14), title, lines);
            // Without a number the transaction keeps none, which is how the tests get a check
            // without the number key.
            if (number) {
                orv::Error error;
                EXPECT_TRUE(transaction->setCheckNumber(QVariant::fromValue(*number), &error));
            }
            info = ORVCheckPrintingCheckInfo::checkPrintingInfo(*transaction->orderedLineItems().first(), payer, m_book);
        });
        return info;
    }

    // Shared by all checkInfo() calls of one test, so cards added or an own card set between two
    // calls affect the later one.
    ORVCheckPrintingInMemoryAddressBook m_book;
    QByteArray m_opposite;
};

// One amount as booked and the text expected in the amount box, asterisks included.
struct CheckInfoAmountCase {
    const char* amount;
    const char* padded;
};

TEST_F(CheckPrintingCheckInfo, PadsAmountsAndWords)
{
    const CheckInfoAmountCase cases[] = {
        {"-1234.56", "**1,234.56"}, // a withdrawal prints positive, padded to ten
        {"-5.00", "******5.00"}, //
        {"-1234567.89", "1,234,567.89"}, // ten characters or more: no asterisk
        {"-123456.78", "123,456.78"}, // exactly ten
        {"250.00", "****250.00"}, // a deposit prints its amount too
    };
    for (const CheckInfoAmountCase& row : cases) {
        const QVariantMap info = checkInfo("Corner Market", row.amount, 101);
        EXPECT_EQ(info.value(K::amount).toString().toStdString(), row.padded) << row.amount;
        const QString words = info.value(K::amountAsText).toString();
        // Fifty is the least length, not a fixed one; longer words are left whole.
        EXPECT_GE(words.size(), 50) << row.amount;
        // The words end with "/100", so the cut is made four characters after the place where it
        // starts. What follows has to be asterisks and nothing else.
        const QString unpadded = words.left(words.indexOf(QStringLiteral("/100")) + 4);
        EXPECT_EQ(words.mid(unpadded.size()), QString(words.size() - unpadded.size(), QLatin1Char('*'))) << row.amount;
    }
    const QVariantMap info = checkInfo("Corner Market", "-1234.56", 101);
    // The words are 48 characters long with their leading space, so two asterisks bring them to
    // fifty.
    EXPECT_EQ(info.value(K::amountAsText).toString(), QStringLiteral(" One Thousand Two Hundred Thirty Four and 56/100**"));
}

TEST_F(CheckPrintingCheckInfo, WordsLongerThanFiftyAreNotPadded)
{
    const QString words = checkInfo("Corner Market", "-1200345.67", 7).value(K::amountAsText).toString();
    // These words come to 70 characters, so nothing is added and nothing is cut off.
    EXPECT_EQ(words, QStringLiteral(" One Million Two Hundred  Thousand Three Hundred Forty Five and 67/100"));
}

struct CheckInfoMICRCase {
    const char* routing;
    const char* account;
    std::optional<qint64> number;
    // No value means that the key has to be absent from the info, not present with an empty text.
    std::optional<const char*> micr;
};

TEST_F(CheckPrintingCheckInfo, WritesTheMICRLineOnlyForUsableBankNumbers)
{
    // The routing number stands between two a symbols and the account number is followed by c,
    // then the check number. Without a check number the line ends in 0000. An empty number or one
    // with a character other than a digit drops the whole line.
    const CheckInfoMICRCase cases[] = {
        {"121000358", "987654321", 1042, "a121000358a 987654321c 1042"},
        {"121000358", "987654321", std::nullopt, "a121000358a 987654321c 0000"},
        {"", "987654321", 1042, std::nullopt},
        {"121000358", "", 1042, std::nullopt},
        {"12100O358", "987654321", 1042, std::nullopt}, // a letter O typed for a zero
        {"121000358", "98765c321", 1042, std::nullopt}, // an on-us symbol in the middle
    };
    for (const CheckInfoMICRCase& row : cases) {
        // Every row overwrites both numbers on the same account, so nothing is left over from the
        // row before.
        setBankNumbers(row.routing, row.account);
        const QVariantMap info = checkInfo("Corner Market", "-20.00", row.number);
        EXPECT_EQ(info.contains(K::micr), row.micr.has_value()) << row.routing << " " << row.account;
        if (row.micr) {
            EXPECT_EQ(info.value(K::micr).toString().toStdString(), *row.micr);
        }
        // The check number doesn't depend on the MICR line: the rows with unusable bank numbers
        // still carry 1042.
        EXPECT_EQ(info.contains(K::checkNumber), row.number.has_value());
        if (row.number) {
            EXPECT_EQ(info.value(K::checkNumber).toString(), QString::number(*row.number));
        }
    }
}

TEST_F(CheckPrintingCheckInfo, ReadsTheTransactionAndItsSplitsInOrder)
{
    // The two splits, 60.00 and 15.50, add up to the 75.50 that leaves checking. The checking line
    // itself isn't listed among them.
    const QVariantMap info = checkInfo("Corner Market", "-75.50", 12, QString(), {{groceries, "60.00"}, {food, "15.50"}});
    EXPECT_EQ(info.value(K::payee).toString(), QStringLiteral("Corner Market"));
    // The user's short date, no time.
    EXPECT_EQ(info.value(K::date).toString(),
              ORVFDateFormatter::localizedStringFromDate(exporttest::qifTestsDay(3, 14), orv::DateFormatter::Style::Short,
                                                         orv::DateFormatter::Style::None));
    EXPECT_FALSE(info.value(K::date).toString().contains(QLatin1Char(':')));
    const QVariantList splits = info.value(K::categorySplits).toList();
    // Fatal, because the entries are read by index below.
    ASSERT_EQ(splits.size(), 2);
    // A subcategory is written with its parent in front and a colon between; the top category
    // below has its name alone.
    EXPECT_EQ(splits[0].toMap().value(K::categoryName).toString(), QStringLiteral("Food:Groceries"));
    // Splits carry the currency symbol, unlike the amount of the check, which is padded with
    // asterisks instead.
    EXPECT_EQ(splits[0].toMap().value(K::amount).toString(), QStringLiteral("$60.00"));
    EXPECT_EQ(splits[1].toMap().value(K::categoryName).toString(), QStringLiteral("Food"));
    EXPECT_EQ(splits[1].toMap().value(K::amount).toString(), QStringLiteral("$15.50"));
    // No card, no institution and no payer text: the payee block is the title alone, the others are absent.
    EXPECT_EQ(info.value(K::payeeAddress).toString(), QStringLiteral("Corner Market"));
    // Absent keys, not empty texts, are what a reader of the info has to expect here.
    EXPECT_FALSE(info.contains(K::nameAndAddress));
    EXPECT_FALSE(info.contains(K::bankNameAndAddress));
    EXPECT_FALSE(info.contains(K::memo));
}

TEST_F(CheckPrintingCheckInfo, AWholeCurrencyAmountHasNoCents)
{
    QVariantMap info;
    perform([&] {
        orv::Error error;
        const auto yen = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("JPY"), QStringLiteral("Yen"), false, QStringLiteral("¥"),
                                                                   QString(), moc(), &error);
        ASSERT_TRUE(yen);
        // The new currency isn't covered by SetUp, so its format has to be pinned as well.
        pinCurrencyFormat(yen, "JPY");
        // The explicit this is needed: the new variable has the name of the method and already
        // hides it in its own initializer.
        const auto account = this->account(ORVCAccountClassChecking, "Yen Checking", yen);
        const auto transaction = book(4, exporttest::qifTestsDay(3, 1), "Ramen Shop", {{account, "-1234"}, {groceries, "1234"}}, yen);
        info = ORVCheckPrintingCheckInfo::checkPrintingInfo(*transaction->orderedLineItems().first(), QString(), m_book);
    });
    // The text "1,234" has five characters, so five asterisks fill it up to ten.
    EXPECT_EQ(info.value(K::amount).toString(), QStringLiteral("*****1,234"));
    // The words still close with 00/100, although the currency has no minor units.
    EXPECT_TRUE(info.value(K::amountAsText).toString().startsWith(QStringLiteral(" One Thousand Two Hundred Thirty Four and 00/100*")));
}

TEST_F(CheckPrintingCheckInfo, TakesTheBankBlockFromTheLastCardOfTheInstitution)
{
    // The first two cards differ only in the case of the organization, and the later one wins. The
    // annex comes last but is passed over, so a name that merely begins with the institution's
    // isn't enough.
    m_book.addCard(checkInfoTestsCard("", "", "First Federal", {checkInfoTestsAddress("1 Old Rd", "Salem", "OR", "97301")}));
    m_book.addCard(checkInfoTestsCard("Ann", "Teller", "first federal", {checkInfoTestsAddress("9 Bank St", "Elsewhere", "VT", "05346")}));
    m_book.addCard(checkInfoTestsCard("", "", "First Federal Annex", {checkInfoTestsAddress("3 Side St", "Nowhere", "VT", "05000")}));
    perform([&] {
        const auto organization = ORVCAccountingOrganization::insertNewOrganization(QStringLiteral("First Federal"), std::nullopt, moc());
        ASSERT_TRUE(organization);
        ASSERT_TRUE(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking)->setOrganization(organization));
    });
    // The block opens with the spelling on the card, "first federal", and leaves out the person
    // named there.
    EXPECT_EQ(checkInfo("Corner Market", "-20.00", 1).value(K::bankNameAndAddress).toString(),
              QStringLiteral("first federal\n9 Bank St\nElsewhere, VT 05346"));
}

TEST_F(CheckPrintingCheckInfo, TakesThePayerFromTheTextElseTheOwnCard)
{
    // A given payer text is used as it stands, line break included.
    EXPECT_EQ(checkInfo("Corner Market", "-20.00", 1, QStringLiteral("Pat Doe\n1 Elm St")).value(K::nameAndAddress).toString(),
              QStringLiteral("Pat Doe\n1 Elm St"));
    EXPECT_FALSE(checkInfo("Corner Market", "-20.00", 1).contains(K::nameAndAddress));
    // An own card without an address counts as no payer at all, although it has a name.
    m_book.setMe(checkInfoTestsCard("Pat", "Doe", "", {}));
    EXPECT_FALSE(checkInfo("Corner Market", "-20.00", 1).contains(K::nameAndAddress)) << "an own card without address";
    // The primary index 1 counts from zero, so the second address is the one expected.
    m_book.setMe(checkInfoTestsCard(
        "Pat", "Doe", "",
        {checkInfoTestsAddress("5 Work Way", "Portland", "OR", "97201"), checkInfoTestsAddress("1 Elm St", "Salem", "OR", "97301")}, 1));
    EXPECT_EQ(checkInfo("Corner Market", "-20.00", 1).value(K::nameAndAddress).toString(),
              QStringLiteral("Pat Doe\n1 Elm St\nSalem, OR 97301"));
}

struct PayeeSearchCase {
    // Names the search step the card is made for; it is used only in failure messages.
    const char* stage;
    Card card;
};

TEST(CheckPrintingPayeeSearch, FindsMaryAnnSmithInEachStage)
{
    const QVariantMap home = checkInfoTestsAddress("456 Main St", "Anywhere", "OR", "97079");
    // The decoy shares the word "Mary" and comes first in the book, so a search by first name
    // alone would return it.
    const Card decoy = checkInfoTestsCard("Mary", "Jones", "", {checkInfoTestsAddress("1 Decoy Rd", "X", "OR", "1")});
    // The title is tried as the first name "Mary Ann" with the last name "Smith", ignoring case.
    // Then the whole title is matched against one name, and after that against the start of the
    // organization. At the end only the first word is used, with a last name that contains the
    // last word, as "Smithson" contains "Smith".
    const PayeeSearchCase cases[] = {
        {"first and last name", checkInfoTestsCard("mary ann", "SMITH", "", {home})},
        {"either name", checkInfoTestsCard("", "Mary Ann Smith", "", {home})},
        {"organization prefix", checkInfoTestsCard("", "", "Mary Ann Smith Bakery", {home})},
        {"first word, last name containing", checkInfoTestsCard("Mary", "Smithson", "", {home})},
    };
    for (const PayeeSearchCase& row : cases) {
        // A new book for each row, so a card from an earlier row can't answer for a later one.
        ORVCheckPrintingInMemoryAddressBook book;
        book.addCard(decoy);
        book.addCard(row.card);
        const auto found = ORVCheckPrintingCheckInfo::payeeCard(QStringLiteral("Mary Ann Smith"), book);
        ASSERT_TRUE(found) << row.stage;
        EXPECT_EQ(found->firstName, row.card.firstName) << row.stage;
        EXPECT_EQ(found->lastName, row.card.lastName) << row.stage;
        // The block begins with the payee title and not with the card's names, so all four cards
        // give the same text.
        EXPECT_EQ(ORVCheckPrintingCheckInfo::payeeBlock(QStringLiteral("Mary Ann Smith"), book).value_or(QString()),
                  QStringLiteral("Mary Ann Smith\n456 Main St\nAnywhere, OR 97079"))
            << row.stage;
    }
}

TEST(CheckPrintingPayeeSearch, AnEarlierStageWinsAndTheLastMatchIsTaken)
{
    // The bakery would match by organization, but the two cards with the full name match in an
    // earlier stage. Of those two, the one added last supplies the address.
    ORVCheckPrintingInMemoryAddressBook book;
    book.addCard(checkInfoTestsCard("", "", "Mary Ann Smith Bakery", {checkInfoTestsAddress("1 Bakery Ln", "A", "OR", "1")}));
    book.addCard(checkInfoTestsCard("Mary Ann", "Smith", "", {checkInfoTestsAddress("2 First Rd", "B", "OR", "2")}));
    book.addCard(checkInfoTestsCard("Mary Ann", "Smith", "", {checkInfoTestsAddress("3 Second Rd", "C", "OR", "3")}));
    EXPECT_EQ(ORVCheckPrintingCheckInfo::payeeCard(QStringLiteral("Mary Ann Smith"), book)
                  ->chosenAddress()
                  ->value(ORVCheckPrintingAddressKeys::street),
              QStringLiteral("3 Second Rd"));
    // A one-word title searches the last name alone.
    book.addCard(checkInfoTestsCard("Someone", "Acme", "", {}));
    const auto acme = ORVCheckPrintingCheckInfo::payeeCard(QStringLiteral("Acme"), book);
    ASSERT_TRUE(acme);
    EXPECT_EQ(acme->firstName, QStringLiteral("Someone"));
    // The title is still printed when the card that was found has no address to put below it.
    EXPECT_EQ(ORVCheckPrintingCheckInfo::payeeBlock(QStringLiteral("Acme"), book), QStringLiteral("Acme")) << "a card without address";
    // No match gives an empty result, not some nearest card.
    EXPECT_FALSE(ORVCheckPrintingCheckInfo::payeeCard(QStringLiteral("Nobody Here"), book));
}

TEST(CheckPrintingAddressCard, ChoosesThePrimaryElseTheFirstAddress)
{
    const QVariantMap a = checkInfoTestsAddress("1 A St", "A", "OR", "1");
    const QVariantMap b = checkInfoTestsAddress("2 B St", "B", "OR", "2");
    EXPECT_EQ(checkInfoTestsCard("", "", "", {a, b}, 1).chosenAddress(), b);
    // An index past the end falls back to the first address, as -1 does in the next line.
    EXPECT_EQ(checkInfoTestsCard("", "", "", {a, b}, 5).chosenAddress(), a);
    EXPECT_EQ(checkInfoTestsCard("", "", "", {a, b}, -1).chosenAddress(), a);
    // With no addresses even the index 0 is out of range, and the result is empty.
    EXPECT_FALSE(checkInfoTestsCard("", "", "", {}, 0).chosenAddress());
    // Street, then city, state and zip on one line; the country in the dictionary is left out.
    EXPECT_EQ(ORVCheckPrintingAddressBook::payerAddressFromDictionary(a), QStringLiteral("1 A St\nA, OR 1"));
}

} // namespace
