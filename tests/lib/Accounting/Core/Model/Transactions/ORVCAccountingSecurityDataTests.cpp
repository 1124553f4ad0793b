// The transaction rules that depend on security data, with a stand-in security line item class
// on a copy of the core model whose "SecurityLineItem" entity takes it.

#include "Accounting/Core/Model/ORVCAccountingEntityClasses.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"
#include "platform/store/ManagedObjectClassRegistry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace transactiontest;

namespace {

// Answers the transaction code with whatever a test has put in its public fields, so the rules can
// be tried without real security calculations. It derives from the managed object class so the
// store can create it, and from the data interface through which its answers are read.
class SecurityDataStandIn : public ORVCAccountingManagedObject, public ORVCAccountingSecurityLineItemData {
public:
    bool data = true;
    bool locks = false;
    // The locked amounts replace those of the line item when locks is true.
    orv::Decimal lockedTransactionAmount;
    orv::Decimal lockedAccountAmount;
    // What the security itself is worth, apart from the booked amount: with 250 booked and 245
    // here, accountValueAmount gives the difference of 5.
    orv::Decimal securityAmount;
    std::optional<orv::Decimal> incomeAmount;
    qint64 distribution = 0;
    std::weak_ptr<orv::ManagedObject> incomeLine;
    // Counts the calls of updateFromTransaction, which shows whether a balancing pass refreshed
    // the security data.
    int updates = 0;

    bool hasSecurityData() const override { return data; }
    bool secuirtyDataLocksLineItemAmounts() const override { return locks; }
    orv::Decimal transactionAmount() const override { return lockedTransactionAmount; }
    orv::Decimal accountAmount() const override { return lockedAccountAmount; }
    orv::Decimal amount() const override { return securityAmount; }
    std::optional<orv::Decimal> income() const override { return incomeAmount; }
    qint64 distributionType() const override { return distribution; }
    orv::ManagedObjectRef incomeCategoryLineItem() const override { return incomeLine.lock(); }
    void updateFromTransaction() override { ++updates; }
    void copySecurityDataTo(ORVCAccountingSecurityLineItemData& other) const override
    {
        // The pointer form of the cast gives null for another implementation, which is then left
        // untouched. Of the fields, just the income is copied.
        if (auto* copy = dynamic_cast<SecurityDataStandIn*>(&other))
            copy->incomeAmount = incomeAmount;
    }
};

// The core model with the stand-in class for security line items, on an in-memory store.
struct SecurityBook {
    // The order matters here: classes are registered, the model's JSON is changed, and only then
    // is the model built from it and a store opened. The accounts and types come last, since they
    // need the finished context.
    SecurityBook()
    {
        orvcRegisterAccountingEntityClasses();
        orv::ManagedObjectClassRegistry::registerClass<SecurityDataStandIn>(QStringLiteral("TransactionsTestSecurityLineItem"));
        QFile file(QStringLiteral(":/ORVAccounting/Core/Model/ORVCAccountingCoreModel.momd/model.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        QJsonArray entities = root.value(QStringLiteral("entities")).toArray();
        for (qsizetype index = 0; index < entities.size(); ++index) {
            QJsonObject entity = entities.at(index).toObject();
            if (entity.value(QStringLiteral("name")).toString() == QStringLiteral("SecurityLineItem")) {
                entity.insert(QStringLiteral("class"), QStringLiteral("TransactionsTestSecurityLineItem"));
                // Qt's JSON values are copies: the changed entity has to be put back into the
                // array, and the array back into the root below, or the model would keep its old
                // class.
                entities.replace(index, entity);
            }
        }
        root.insert(QStringLiteral("entities"), entities);
        orv::Error error;
        const auto model = orv::ManagedObjectModel::fromJson(QJsonDocument(root).toJson(), &error);
        EXPECT_TRUE(model) << error.debugDescription().toStdString();
        auto coordinator = orv::PersistentStoreCoordinator::create(model);
        EXPECT_TRUE(
            coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(QStringLiteral(":memory:")), {}, &error))
            << error.debugDescription().toStdString();
        // A private-queue context has to be used on its own queue, hence performAndWait around the
        // work here, in the destructor and in the tests.
        context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        context->performAndWait([&] {
            // The currency comes first because the account helper below reads usd for each account
            // it makes.
            usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                            QString(), context, &error);
            // Classes below 6000 get the dollar as their currency, those from 6000 up get none.
            // For example, a class numbered 6000 would be made with a null currency.
            const auto account = [&](ORVCAccountClass accountClass, const char* name) {
                auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(
                    accountClass, nullptr, QString::fromUtf8(name), false, accountClass < 6000 ? usd : nullptr, QString(), context, &error);
                EXPECT_TRUE(made) << error.debugDescription().toStdString();
                return made;
            };
            brokerage = account(ORVCAccountClassInvestment, "Brokerage");
            checking = account(ORVCAccountClassChecking, "Checking");
            dividends = account(ORVCAccountClassIncomeCategory, "Dividends");
            // The default types must be in the context before type() can look one up.
            EXPECT_TRUE(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(context));
        });
    }

    // Releases the managed objects on the context's queue; left to the member destructors, they
    // would be let go on the thread that destroys the book.
    ~SecurityBook()
    {
        context->performAndWait([&] {
            usd.reset();
            brokerage.reset();
            checking.reset();
            dividends.reset();
        });
    }

    ORVCAccountingTransactionTypeRef type(qint64 baseType) const
    {
        return ORVCAccountingTransactionType::transactionTypeForBaseType(baseType, QString(), *context);
    }

    // A transaction of the type: the brokerage line item with a security line item, then the
    // other accounts; returns the transaction and the stand-in.
    std::pair<ORVCAccountingTransactionRef, std::shared_ptr<SecurityDataStandIn>>
    transaction(qint64 baseType, const QList<ORVCAccountingAccountBaseRef>& others)
    {
        auto made = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, context));
        orv::Error error;
        made->beginEditing();
        // The type has to be set before a security line item is asked for, because a cash type
        // gets none.
        EXPECT_TRUE(made->setCurrency(usd, &error) && made->setTransactionType(type(baseType), &error));
        const auto investment = made->insertNewLineItem();
        // The account is set before the security is requested, as whether a line item may hold one
        // depends on its account. Being inserted first, the brokerage side is also the first in
        // orderedLineItems.
        investment->setAccount(brokerage);
        auto security = std::dynamic_pointer_cast<SecurityDataStandIn>(investment->findSecurityLineItemCreate(true));
        EXPECT_TRUE(security);
        for (const auto& other : others)
            made->insertNewLineItem()->setAccount(other);
        // Forgets the edits made during setup, so that they don't count among those the test makes
        // itself.
        made->clearEditingHistory();
        return {made, security};
    }

    std::shared_ptr<orv::ManagedObjectContext> context;
    ORVCAccountingCurrencyRef usd;
    ORVCAccountingAccountBaseRef brokerage;
    ORVCAccountingAccountBaseRef checking;
    ORVCAccountingAccountBaseRef dividends;
};

} // namespace

TEST(ORVCAccountingSecurityData, LockedSecurityDataDecideTheLineItemsAmounts)
{
    SecurityBook book;
    book.context->performAndWait([&] {
        auto [transaction, security] = book.transaction(ORVCAccountingBaseTypeBuy, {book.checking});
        // All of the security's values are set before endEditing, which is where they are read.
        security->locks = true;
        security->lockedTransactionAmount = dec("250");
        security->lockedAccountAmount = dec("250");
        security->securityAmount = dec("245");
        // The user's side is the investment: the other side absorbs.
        transaction->markFixedLineItem(transaction->orderedLineItems().first(), false);
        // The pass takes 250 from the security for the brokerage side and gives checking -250 to
        // balance it.
        EXPECT_TRUE(transaction->endEditing());
        const auto investment = transaction->mainLineItem();
        ASSERT_TRUE(investment);
        EXPECT_EQ(investment->account(), book.brokerage) << "the line item with security data is the main one";
        EXPECT_EQ(amountsOf(*transaction), (QStringList{QStringLiteral("250@1"), QStringLiteral("-250@1")}));
        // At least one call is asked for, not an exact count, so the pass may refresh more than
        // once.
        EXPECT_GE(security->updates, 1) << "the pass refreshes the security data";
        EXPECT_FALSE(investment->canVaryAccountAmount());
        EXPECT_FALSE(investment->canVaryTransactionAmount());
        // The booked 250 less the security's own 245.
        EXPECT_EQ(investment->accountValueAmount(), dec("5"));

        orv::Error error;
        // The setter reports success but the 999 doesn't stick: while the security locks the
        // amounts, 250 is put back. Callers have to read the amount again instead of relying on
        // the result.
        EXPECT_TRUE(investment->setTransactionAmount(dec("999"), &error));
        EXPECT_EQ(investment->transactionAmount(), dec("250")) << "the security's amounts win over what is given";
        EXPECT_TRUE(transaction->isTransactionBalanced());
    });
}

TEST(ORVCAccountingSecurityData, AnIncomeTransactionBooksTheIncomeOnItsCategoryLineItem)
{
    SecurityBook book;
    book.context->performAndWait([&] {
        // Starts with two line items, brokerage and dividends; the pass has to add a third.
        auto [transaction, security] = book.transaction(ORVCAccountingBaseTypeDividend, {book.dividends});
        const auto income = transaction->orderedLineItems().last();
        security->incomeLine = income;
        security->incomeAmount = dec("40");
        security->distribution = 2;
        // Locked at 0, the brokerage side can't take up the income, so the 40 has to be balanced
        // elsewhere.
        security->locks = true;
        security->lockedTransactionAmount = dec("0");
        security->lockedAccountAmount = dec("0");
        EXPECT_TRUE(transaction->endEditing());

        // Income of 40 is booked on its category with the opposite sign, as -40.
        EXPECT_EQ(income->transactionAmount(), dec("-40"));
        EXPECT_EQ(transaction->lineItems().size(), 3) << "distribution type 2 needs a third line item";
        // The three sides add up to nothing: 0 - 40 + 40. The 40 lands on the line item the pass
        // added, since the other two are settled by the security.
        EXPECT_EQ(amountsOf(*transaction), (QStringList{QStringLiteral("0@1"), QStringLiteral("-40@1"), QStringLiteral("40@1")}))
            << "the new, empty line item takes the income";
        EXPECT_TRUE(transaction->isTransactionBalanced());
        EXPECT_TRUE(income->isSecurityIncomeCategory());
        EXPECT_FALSE(income->canVaryAccountAmount());
        EXPECT_EQ(transaction->securityIncomeCategoryLineItem(), income);
        // Asked for the main line item, the method returns the income category, the side a user
        // could recategorize; asked for that side itself, it returns null.
        EXPECT_EQ(transaction->categorizableLineItemForLineItem(transaction->mainLineItem()), income);
        EXPECT_EQ(transaction->categorizableLineItemForLineItem(income), nullptr);
        EXPECT_FALSE(transaction->isSplit()) << "three line items of a type that can transfer security value, distribution 2";
    });
}

TEST(ORVCAccountingSecurityData, ACashTypeDropsTheSecurityLineItemAndADifferentSideLosesIt)
{
    SecurityBook book;
    book.context->performAndWait([&] {
        auto [transaction, security] = book.transaction(ORVCAccountingBaseTypeBuy, {book.checking});
        EXPECT_TRUE(transaction->endEditing());
        const auto investment = transaction->orderedLineItems().first();
        orv::Error error;
        // The transaction type is still a buy, so the change of account is the sole reason for the
        // security line item to go. It is deleted and not just unlinked, as the reference held by
        // the test shows.
        EXPECT_TRUE(investment->setAccount(book.checking, false, &error));
        EXPECT_FALSE(investment->securityLineItem()) << "a checking account holds no security line items";
        EXPECT_TRUE(security->isDeleted());
    });
}
