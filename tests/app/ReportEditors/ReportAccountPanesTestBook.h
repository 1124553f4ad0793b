/*
 * Builds a document filled with a fixed set of accounts, categories and tags, and translates
 * between their names and ids for the tests. The constructor makes the entries inside one block on
 * the context and records each id under its name. After that, tests turn names into ids to set up
 * a configuration, and ids back into sorted names to compare the result. The context is shared by
 * all of this and is released before the document is closed.
 */
#pragma once
// The account panes' document: Checking, Savings, Visa (credit card), House (real estate),
// Mortgage (loan), an inactive Old Checking and a euro account (Euro Savings); the categories
// Home > Utilities > Water and Food > Groceries (expense), Salary (income, taxable) and Interest
// (income); the tags Travel, work and Bills. Ids are read once; the pane tests run on the
// document's main-queue context.
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

namespace accountpanestest {

class PanesBook {
public:
    // Failures are recorded with EXPECT because the ASSERT macros return from the function, which
    // a constructor does not allow. Building therefore goes on after a failure, and results are
    // tested before they are used.
    PanesBook()
    {
        orv::Error error;
        EXPECT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        // The context has to be set before the block, since the account and category helpers reach
        // it through this member.
        context = document.accountingContext();
        context->performBlockAndWait([&] {
            const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto eur = context->currencyForCurrencyCode(QStringLiteral("EUR"), true);
            // Currency ids are kept apart from the name map, so names() would give a currency's id
            // back unchanged.
            usdID = usd->uniqueId();
            eurID = eur->uniqueId();
            account(ORVCAccountClassChecking, "Checking", usd);
            account(ORVCAccountClassSavings, "Savings", usd);
            account(ORVCAccountClassCreditCard, "Visa", usd);
            account(ORVCAccountClassRealEstate, "House", usd);
            account(ORVCAccountClassMortgage, "Mortgage", usd);
            const auto old = account(ORVCAccountClassChecking, "Old Checking", usd);
            EXPECT_TRUE(old && old->setHidden(true, &error));
            account(ORVCAccountClassSavings, "Euro Savings", eur);
            // Parents are made before their children because each child is handed its parent; a
            // null parent is what the top categories pass.
            const auto home = category("Home", true, nullptr);
            const auto utilities = category("Utilities", true, home);
            category("Water", true, utilities);
            const auto food = category("Food", true, nullptr);
            category("Groceries", true, food);
            const auto salary = category("Salary", false, nullptr);
            EXPECT_TRUE(salary && salary->setTaxable(true, &error));
            category("Interest", false, nullptr);
            for (const char* name : {"Travel", "work", "Bills"}) {
                const auto tag = insertNewTagWithName(*context, QString::fromUtf8(name), QString(), &error);
                EXPECT_TRUE(tag) << error.debugDescription().toStdString();
                if (tag)
                    ids.insert(QString::fromUtf8(name), tag->uniqueID());
            }
        });
    }
    ~PanesBook()
    {
        // The shared context is let go first, so that this object no longer holds it when the
        // document closes.
        context.reset();
        document.close();
    }
    PanesBook(const PanesBook&) = delete;
    PanesBook& operator=(const PanesBook&) = delete;

    // The id of the account, category or tag of that name.
    QString id(const char* name) const
    {
        // An unknown name records a failure and returns the empty string; it does not stop the
        // test.
        const QString found = ids.value(QString::fromUtf8(name));
        EXPECT_FALSE(found.isEmpty()) << name;
        return found;
    }
    // Names that occur twice collapse into one id, and the order of the list does not matter.
    QSet<QString> idSet(const QStringList& names) const
    {
        QSet<QString> set;
        for (const QString& name : names)
            set.insert(id(name.toUtf8().constData()));
        return set;
    }
    // The names of the ids, sorted (unknown ids as they are).
    QStringList names(const ORVCAccountingReportIDSet& set) const
    {
        // An absent set gives the single entry "(none)" and an empty set gives an empty list, so
        // the two stay distinct in a description.
        QStringList list;
        if (!set)
            return {QStringLiteral("(none)")};
        // This searches the map backwards, from id to name, with the id itself as the fallback.
        for (const QString& value : *set)
            list << ids.key(value, value);
        list.sort();
        return list;
    }

    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    QString usdID, eurID;
    // Accounts, categories and tags share this map from name to id, so a name must be unique
    // across all three. A second entry with the same name would replace the first.
    QMap<QString, QString> ids;

private:
    // Returns null if the account could not be made, after recording why, and then leaves the name
    // out of the map.
    std::shared_ptr<ORVCAccountingAccountBase> account(ORVCAccountClass accountClass, const char* name,
                                                       const std::shared_ptr<ORVCAccountingCurrency>& currency)
    {
        orv::Error error;
        auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, currency,
                                                                       QString(), context->managedObjectContext(), &error);
        EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
        if (made)
            ids.insert(QString::fromUtf8(name), made->uniqueId());
        return made;
    }
    // The flag picks expense or income: Food passes true, Salary false. If making a parent failed,
    // its child gets a null parent, just as a top category does.
    std::shared_ptr<ORVCAccountingCategory> category(const char* name, bool expense,
                                                     const std::shared_ptr<ORVCAccountingAccountBase>& parent)
    {
        orv::Error error;
        auto made = context->insertNewCategoryWithName(QString::fromUtf8(name), expense, parent, false, QString(), &error);
        EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
        if (made)
            ids.insert(QString::fromUtf8(name), made->uniqueId());
        return made;
    }
};

} // namespace accountpanestest
