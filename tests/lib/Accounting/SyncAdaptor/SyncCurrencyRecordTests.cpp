/*
 * Applies, deletes and builds currency and exchange-rate records, and checks both the model and
 * the table that pairs remote ids with local ones. Each test starts with USD and EUR in the model,
 * neither of them paired with a remote id. Tests send records through apply, which answers the ids
 * the adaptor corrected, and read the pairs back with rows as text of the form remote=local. A
 * trailing exclamation mark on a pair means that it is marked as deleted for sync. The
 * exchange-rate tests reuse the currency fixture and add helpers for rates, whose ids join two
 * currency ids with a colon.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"

namespace {

const QString CurrencyType = QStringLiteral("Currency");
const QString RateType = QStringLiteral("ExchangeRate");

class SyncCurrencyRecords : public ::testing::Test {
protected:
    SyncCurrencyRecords()
    {
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create({CurrencyType, RateType}, book.context, book.cacheFolder.path());
        book.perform([&] {
            eur = book.currency("EUR", "Euro", "€");
            // Kept as strings, because the tests compare ids outside book.perform, where they do
            // not touch the currency objects.
            eurLocalID = eur->uniqueID();
            usdLocalID = book.usd->uniqueID();
        });
    }
    ~SyncCurrencyRecords() override
    {
        // Releases the currency inside perform while the book, a member destroyed only after this
        // body, still exists.
        book.perform([&] { eur.reset(); });
    }

    static std::shared_ptr<ORVCSyncAccountingCurrency> record(const char* id, const char* code, const char* name, const char* symbol)
    {
        // The texts are read as UTF-8, which symbols such as € and £ need to arrive as one
        // character.
        auto made = std::make_shared<ORVCSyncAccountingCurrency>(QString::fromUtf8(id));
        made->setCode(QString::fromUtf8(code));
        made->setName(QString::fromUtf8(name));
        made->setSymbol(QString::fromUtf8(symbol));
        return made;
    }
    // Applies the records; answers the ids of the records reported as corrected.
    QStringList apply(const ORVCSyncEngineDataSource::Entities& records, const QString& type = CurrencyType)
    {
        QStringList updated;
        orv::Error error;
        // EXPECT and not ASSERT, since a fatal GoogleTest assertion can only be used in a function
        // that returns void. A failed call is recorded and the list is still returned.
        EXPECT_TRUE(adaptor->updateModelWithSyncEntities(book.engine, records, type, true, orv::Date::now(), &updated, nullptr, &error))
            << error.debugDescription().toStdString();
        return updated;
    }
    QStringList rows(const QString& type)
    {
        QStringList result;
        book.perform([&] { result = book.rows(type); });
        return result;
    }
    std::shared_ptr<ORVCAccountingCurrency> currencyWithCode(const char* code)
    {
        std::shared_ptr<ORVCAccountingCurrency> found;
        // The result is null when no currency has the code; the deletion test relies on that for
        // JPY.
        book.perform([&] { found = book.context->currencyForCurrencyCode(QString::fromUtf8(code), false); });
        return found;
    }

    syncadaptortest::AdaptorBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
    ORVCAccountingCurrencyRef eur;
    QString eurLocalID;
    QString usdLocalID;
};

TEST_F(SyncCurrencyRecords, AnUnpairedCurrencyOfTheCodeIsAdopted)
{
    struct Case {
        const char* name;
        const char* symbol;
        bool reported;
        const char* modelName;
    };
    // The model takes the record's name and symbol as they are, so the record is not reported
    // (ACodePairedElsewhereIsNumbered shows a record the model changed).
    for (const Case& c : {Case{"Euro", "€", false, "Euro"}, Case{"Euro Zone", "€", false, "Euro Zone"}}) {
        SCOPED_TRACE(c.name);
        // Puts the name back before each pass. The pair with R1 stays, so the first pass adopts
        // EUR by its code and the second meets a currency that is already paired.
        book.perform([&] { ASSERT_TRUE(eur->setName(QStringLiteral("Euro"))); });
        const auto incoming = record("R1", "EUR", c.name, c.symbol);
        const QStringList reported = apply({incoming});
        EXPECT_EQ(reported.contains(QStringLiteral("R1")), c.reported);
        book.perform([&] {
            EXPECT_EQ(eur->name(), QString::fromUtf8(c.modelName));
            EXPECT_EQ(eur->symbol(), QStringLiteral("€"));
            EXPECT_EQ(incoming->name(), QString::fromUtf8(c.modelName));
            EXPECT_EQ(incoming->symbol(), QStringLiteral("€"));
            // Two are the USD and EUR the book began with. A third would mean that the record had
            // created a currency instead of adopting the local one.
            EXPECT_EQ(ORVCAccountingCurrency::orderedCurrenciesForManagedObjectContext(*book.moc()).size(), 2) << "no second currency";
        });
        EXPECT_EQ(rows(CurrencyType), QStringList{QStringLiteral("R1=") + eurLocalID});
    }
}

TEST_F(SyncCurrencyRecords, ACodePairedElsewhereIsNumbered)
{
    // Pairs the local EUR with R1. From here on the code is taken, and R2 and R3 cannot adopt that
    // currency.
    apply({record("R1", "EUR", "Euro", "€")});
    const auto first = record("R2", "EUR", "Euro", "€");
    EXPECT_EQ(apply({first}), QStringList{QStringLiteral("R2")});
    // The new code is written back into the record that was passed in, which is why R2 is reported
    // as corrected.
    EXPECT_EQ(first->code(), QStringLiteral("EUR1"));
    const auto second = record("R3", "EUR", "Euro", "€");
    EXPECT_EQ(apply({second}), QStringList{QStringLiteral("R3")});
    // EUR and EUR1 are both in use by now, so the numbering goes on to the next free code.
    EXPECT_EQ(second->code(), QStringLiteral("EUR2"));
    const auto numbered = currencyWithCode("EUR2");
    ASSERT_TRUE(numbered);
    book.perform([&] { EXPECT_EQ(numbered->uniqueID(), QStringLiteral("R3")) << "created under the record's id"; });
    EXPECT_EQ(rows(CurrencyType).size(), 3);
}

TEST_F(SyncCurrencyRecords, AMappedCurrencyDeletedHereIsRecreatedUnderItsLocalID)
{
    apply({record("R1", "GBP", "Pound", "£")});
    QString localID;
    // currencyWithCode enters perform itself, so this call nests one perform in another and
    // depends on the book allowing that.
    book.perform([&] { localID = currencyWithCode("GBP")->uniqueID(); });
    book.perform([&] { ASSERT_TRUE(orvcDeleteCurrency(*book.context, book.context->currencyForId(localID))); });
    // Deleting the currency locally keeps its pair and marks it. The local id therefore stays
    // known and can be used again.
    EXPECT_EQ(rows(CurrencyType), QStringList{QStringLiteral("R1=") + localID + QStringLiteral("!")});

    // The same record arrives once more. It must bring the currency back under the old local id,
    // so that the existing pair fits again and loses its mark.
    apply({record("R1", "GBP", "Pound", "£")});
    const auto recreated = currencyWithCode("GBP");
    ASSERT_TRUE(recreated);
    book.perform([&] { EXPECT_EQ(recreated->uniqueID(), localID); });
    EXPECT_EQ(rows(CurrencyType), QStringList{QStringLiteral("R1=") + localID}) << "one pair, no longer marked";
}

TEST_F(SyncCurrencyRecords, RecordsThatCannotApplyAreSkipped)
{
    // An empty code can never make a currency: it is passed over and the batch goes on.
    EXPECT_TRUE(apply({record("BAD", "", "Nothing", "?"), record("R2", "CHF", "Franc", "Fr")}).isEmpty());
    // CHF comes after the unusable record, so its presence shows that the batch went on. The pair
    // R2=R2 shows that a currency created from a record takes the record's id as its local id, and
    // BAD leaves no pair.
    EXPECT_TRUE(currencyWithCode("CHF"));
    EXPECT_EQ(rows(CurrencyType), QStringList{QStringLiteral("R2=R2")});
}

TEST_F(SyncCurrencyRecords, ACurrencyInUseRefusesARemoteDeletion)
{
    apply({record("R1", "EUR", "Euro", "€"), record("R2", "JPY", "Yen", "¥")});
    book.perform([&] {
        // A budget kept in EUR is what makes that currency count as in use. JPY has no such user
        // and can be deleted.
        ASSERT_TRUE(budgetContextExtension(*book.context)->insertNewBudgetWithName(QStringLiteral("Trip"), eur->uniqueID(), std::nullopt));
    });
    QStringList rejected;
    // One refusal does not fail the call: it returns true, lists R1 as rejected and still deletes
    // R2.
    ASSERT_TRUE(adaptor->deleteModelForSyncEntitiesWithIDs(book.engine, {QStringLiteral("R1"), QStringLiteral("R2")}, CurrencyType,
                                                           orv::Date::now(), &rejected, nullptr));
    EXPECT_EQ(rejected, QStringList{QStringLiteral("R1")}) << "refused, under its remote id, so the engine pushes it back";
    EXPECT_TRUE(currencyWithCode("EUR"));
    EXPECT_FALSE(currencyWithCode("JPY"));
}

TEST_F(SyncCurrencyRecords, RecordsAreBuiltUnderTheirRemoteIDsAndReferencesTranslate)
{
    apply({record("R1", "EUR", "Euro", "€")});
    // An id that is not known is left out of the result and does not make the fetch fail, so one
    // record comes back for two ids.
    const auto records =
        adaptor->fetchSyncEntitiesWithIDs(book.engine, {QStringLiteral("R1"), QStringLiteral("gone")}, CurrencyType, nullptr);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1);
    const auto built = std::dynamic_pointer_cast<ORVCSyncAccountingCurrency>(records->value(QStringLiteral("R1")));
    ASSERT_TRUE(built);
    EXPECT_EQ(built->code(), QStringLiteral("EUR"));
    EXPECT_EQ(built->symbol(), QStringLiteral("€"));

    book.perform([&] {
        auto& a = *adaptor;
        const auto document = a.syncDocument();
        EXPECT_EQ(a.currencyEntityReferenceForCurrencyID(eur->uniqueID(), document)->uniqueID(), QStringLiteral("R1"));
        // USD was never paired, so its local id serves as its remote id too.
        EXPECT_EQ(a.currencyEntityReferenceForCurrencyID(book.usd->uniqueID(), document)->uniqueID(), book.usd->uniqueID());
        EXPECT_FALSE(a.currencyEntityReferenceForCurrencyID(QString(), document));
        EXPECT_EQ(a.currencyIDForCurrencyEntityReference(ORVCSyncEntityReference(CurrencyType, QStringLiteral("R1")), document),
                  eur->uniqueID());
        // The id R1 is a known one, but the reference is typed as a tag, so it must not resolve to
        // a currency.
        EXPECT_TRUE(a.currencyIDForCurrencyEntityReference(ORVCSyncEntityReference(QStringLiteral("Tag"), QStringLiteral("R1")), document)
                        .isNull());
        EXPECT_EQ(a.currencyForEntityReference(ORVCSyncEntityReference(CurrencyType, QStringLiteral("R1")), document), eur);
        // The line above has just resolved this reference, so the object is expected in the cache.
        EXPECT_EQ(a.cachedManagedObject(ORVCSyncEntityReference(CurrencyType, QStringLiteral("R1"))), eur) << "resolved once per run";
    });
}

TEST_F(SyncCurrencyRecords, ModelChangesAreListedUnderRemoteIDs)
{
    // Without a date every currency counts as added, which gives USD and EUR, still under their
    // local ids.
    const auto added = adaptor->fetchSyncEntityIDsAddedAfterDate(book.engine, CurrencyType, std::nullopt, nullptr);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->size(), 2);
    apply({record("R1", "EUR", "Euro", "€")});
    const auto again = adaptor->fetchSyncEntityIDsAddedAfterDate(book.engine, CurrencyType, std::nullopt, nullptr);
    EXPECT_TRUE(again->contains(QStringLiteral("R1")));
    // Once paired, EUR is listed as R1 alone. If the local id were listed as well, the same
    // currency would appear under two ids.
    EXPECT_FALSE(again->contains(eurLocalID));
}

// ---- Exchange rates ----

class SyncExchangeRateRecords : public SyncCurrencyRecords {
protected:
    // Builds the id as source:destination, the form the adaptor expects for rates. A data source
    // of 2 becomes 1 in the model and is synced; 0 and 1 both become 0 and stay local, as the
    // tests below show.
    std::shared_ptr<ORVCSyncAccountingExchangeRate> rate(const QString& source, const QString& destination, const char* value,
                                                         qint64 dataSource)
    {
        auto made = std::make_shared<ORVCSyncAccountingExchangeRate>(source + QLatin1Char(':') + destination);
        made->setSourceCurrencyID(source);
        made->setDestinationCurrencyID(destination);
        made->setExchangeRate(orv::Decimal::fromString(QString::fromUtf8(value)));
        made->setEffectiveDate(book.day("2026-03-01"));
        made->setDataSource(dataSource);
        return made;
    }
    // "value/source" of the model's rate, or "none".
    QString modelRate(const QString& source, const QString& destination)
    {
        QString text = QStringLiteral("none");
        book.perform([&] {
            // The lookup depends on direction: USD to EUR and EUR to USD are two separate rates.
            if (const auto found = orvcExchangeRateContextExtension(*book.context)->exchangeRateForSourceCurrency(source, destination))
                text = found->exchangeRate()->toString() + QLatin1Char('/') + QString::number(found->dataSource());
        });
        return text;
    }
    QString usdID() const { return usdLocalID; }
    QString eurID() const { return eurLocalID; }
};

TEST_F(SyncExchangeRateRecords, ARateAndItsInverseAreSetTogether)
{
    // The two values are deliberately not inverses: 1/0.9 is about 1.11, so finding 1.2 shows that
    // the second record's own rate was used.
    EXPECT_TRUE(apply({rate(usdID(), eurID(), "0.9", 2), rate(eurID(), usdID(), "1.2", 2)}, RateType).isEmpty());
    EXPECT_EQ(modelRate(usdID(), eurID()), QStringLiteral("0.9/1"));
    EXPECT_EQ(modelRate(eurID(), usdID()), QStringLiteral("1.2/1")) << "the inverse record's rate, not 1/0.9";

    // Only one direction is sent now. The other is derived as 1/0.5 = 2 and replaces the 1.2 from
    // the first batch.
    apply({rate(usdID(), eurID(), "0.5", 2)}, RateType);
    EXPECT_EQ(modelRate(eurID(), usdID()), QStringLiteral("2/1")) << "without an inverse record: 1/rate";
    EXPECT_EQ(rows(RateType).size(), 2) << "each incoming id has its row";
}

TEST_F(SyncExchangeRateRecords, QuoteRatesAreKeptHereAndLeaveSync)
{
    for (const qint64 dataSource : {qint64(0), qint64(1)}) {
        SCOPED_TRACE(dataSource);
        apply({rate(usdID(), eurID(), "0.8", dataSource)}, RateType);
        EXPECT_EQ(modelRate(usdID(), eurID()), QStringLiteral("0.8/0"));
        // The row exists but is marked, and the second pass reuses it, so there is still one row
        // after both data sources have been tried.
        EXPECT_EQ(
            rows(RateType),
            QStringList{usdID() + QLatin1Char(':') + eurID() + QLatin1Char('=') + usdID() + QLatin1Char(':') + eurID() + QLatin1Char('!')});
        // The model holds the rate, yet even a request without a date does not list it.
        const auto added = adaptor->fetchSyncEntityIDsAddedAfterDate(book.engine, RateType, std::nullopt, nullptr);
        EXPECT_TRUE(added->isEmpty()) << "only rates the user entered are sent";
    }
}

TEST_F(SyncExchangeRateRecords, ARemoteDeletionMarksBothDirectionsAndKeepsTheRates)
{
    apply({rate(usdID(), eurID(), "0.9", 2), rate(eurID(), usdID(), "1.1", 2)}, RateType);
    QStringList rejected;
    const QString forward = usdID() + QLatin1Char(':') + eurID();
    // Neither "nocolon" nor "a:b:c" splits into exactly two currency ids. Both are passed over
    // without failing the call or being listed as rejected.
    ASSERT_TRUE(adaptor->deleteModelForSyncEntitiesWithIDs(book.engine, {QStringLiteral("nocolon"), QStringLiteral("a:b:c"), forward},
                                                           RateType, orv::Date::now(), &rejected, nullptr));
    EXPECT_TRUE(rejected.isEmpty());
    const QStringList marked = rows(RateType);
    ASSERT_EQ(marked.size(), 2);
    // Only the forward id was sent for deletion, but the row of the opposite direction has to be
    // marked as well.
    EXPECT_TRUE(marked.at(0).endsWith(QLatin1Char('!')) && marked.at(1).endsWith(QLatin1Char('!')));
    EXPECT_EQ(modelRate(usdID(), eurID()), QStringLiteral("0.9/1"));

    const auto records =
        adaptor->fetchSyncEntitiesWithIDs(book.engine, {QStringLiteral("nocolon"), QStringLiteral("a:b:c"), forward}, RateType, nullptr);
    ASSERT_TRUE(records);
    // The forward rate can still be built although its row is marked, because the rate itself was
    // kept.
    EXPECT_EQ(records->keys(), QStringList{forward}) << "malformed ids are ignored";
    const auto built = std::dynamic_pointer_cast<ORVCSyncAccountingExchangeRate>(records->value(forward));
    // The record shows 2 again where the model stores 1, so the translation of the data source is
    // reversed on the way out.
    EXPECT_EQ(built->dataSource(), 2);
    EXPECT_EQ(built->exchangeRate()->toString(), QStringLiteral("0.9"));
}

} // namespace
