/*
 * Checks how search text becomes an Or predicate and which templates that predicate picks. The
 * first test looks only at the predicate's shape, counting the field tests each text produces. The
 * second evaluates predicates against three templates whose titles, notes, memos, accounts and
 * amounts are chosen so that a hit shows which field was searched.
 */
#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Templates/Search/ORVCAccountingTransactionTemplateSearch.h"

using namespace templatetest;

TEST(ORVCAccountingTransactionTemplateSearchSpecification, WordsBecomeAnOrOfFieldTests)
{
    struct WordsCase {
        const char* text;
        qsizetype subpredicates;
    };
    // A text word adds three tests and a number word two, so "rent  gym" gives 3 + 3 = 6 and "rent
    // 12.5" gives 3 + 2 = 5. Separators alone add none, and the comma inside "1,250" does not
    // split it.
    const WordsCase cases[] = {
        {"", 0}, {" , ,", 0}, {"rent", 3}, {"rent  gym", 6}, {"1,250", 2}, {"-50", 3}, {"rent 12.5", 5},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.text);
        ORVCAccountingTransactionTemplateSearchSpecification search;
        search.setText(QString::fromUtf8(c.text));
        const orv::Predicate predicate = search.predicate();
        // Even blank text must give an Or: with no subpredicates it is false for every template,
        // so an empty search finds nothing.
        EXPECT_EQ(predicate.predicateType(), orv::PredicateType::Or);
        EXPECT_EQ(predicate.subpredicates().size(), c.subpredicates);
    }
    ORVCAccountingTransactionTemplateSearchSpecification search;
    search.setText(QStringLiteral("1,250"));
    EXPECT_TRUE(search.predicate().predicateFormat().contains(QStringLiteral("\"1250\"")))
        << search.predicate().predicateFormat().toStdString();
}

TEST(ORVCAccountingTransactionTemplateSearchSpecification, FindsTemplatesByTitleAccountMemoAndAmount)
{
    TemplateBook book;
    book.perform([&] {
        orv::Error error;
        const auto room = book.makeTemplate(QStringLiteral("Room 101"), {QStringLiteral("-40.00")});
        const auto rent = book.makeTemplate(QStringLiteral("Landlord"), {QStringLiteral("-1250.50")},
                                            {book.insertCategory(QStringLiteral("Rent"), nullptr)});
        const auto memo = book.makeTemplate(QStringLiteral("Club"), {QStringLiteral("-9.00")});
        ASSERT_TRUE(memo->orderedLineItems().first()->setMemo(QStringLiteral("Café fee"), &error));
        // No amount here contains 50 with a minus sign before it, so the search for "-50" can find
        // this template only through its note.
        ASSERT_TRUE(room->setNote(QStringLiteral("minus -50 plan"), &error));
        const QList<ORVCAccountingTransactionTemplateRef> all{room, rent, memo};

        const auto found = [&](const char* text) {
            ORVCAccountingTransactionTemplateSearchSpecification search;
            search.setText(QString::fromUtf8(text));
            QStringList titles;
            // Matches come out in the order of the list, and one matching word is enough: "room
            // club" finds Room 101 first, then Club.
            for (const auto& candidate : all)
                if (search.predicate().evaluateWithObject(orv::variantFromObject(candidate)))
                    titles.append(candidate->title());
            return titles;
        };
        EXPECT_EQ(found("rent"), QStringList{QStringLiteral("Landlord")}) << "the account's full name, case ignored";
        EXPECT_EQ(found("1,250"), QStringList{QStringLiteral("Landlord")}) << "the amount 1250.5 holds the digits";
        EXPECT_TRUE(found("101").isEmpty()) << "number words look at amounts only";
        EXPECT_EQ(found("cafe"), QStringList{QStringLiteral("Club")}) << "memos, diacritics ignored";
        EXPECT_EQ(found("-50"), QStringList{QStringLiteral("Room 101")}) << "a minus sign makes a text word";
        EXPECT_EQ(found("1250.50"), QStringList{}) << "trailing zeros the amount's text drops find nothing";
        EXPECT_EQ(found("room club"), (QStringList{QStringLiteral("Room 101"), QStringLiteral("Club")}));
        EXPECT_TRUE(found("").isEmpty());
    });
}
