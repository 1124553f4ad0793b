// Pasting between documents: the categories of a copied transaction are found in the other
// document by their path (a child under a parent of a like name), within the same kind (income
// or expense); a category the other document lacks is never made there.
#include "app/TransactionEntry/RegisterTestBook.h"

#include "TransactionEntry/Public/ORVLineItemDescriptor.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"

#include <gtest/gtest.h>

using namespace registertest;

namespace {

// A category under the parent (none: at the top).
ORVCAccountingAccountBaseRef crossDocumentCategory(Book& book, ORVCAccountClass accountClass, const char* name,
                                                   const ORVCAccountingAccountBaseRef& parent = nullptr)
{
    orv::Error error;
    auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, parent, QString::fromUtf8(name), false, nullptr, QString(),
                                                                   book.moc(), &error);
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

QString crossDocumentFullName(const ORVCAccountingAccountBaseRef& account)
{
    return account ? account->fullName() : QStringLiteral("(none)");
}

} // namespace

TEST(CrossDocumentCategories, CategoriesAreFoundByTheirPathInTheOtherDocument)
{
    Book first;
    Book second;
    // The copied document's categories.
    const auto autoParent = crossDocumentCategory(first, ORVCAccountClassExpenseCategory, "Auto");
    const auto fuel = crossDocumentCategory(first, ORVCAccountClassExpenseCategory, "Fuel", autoParent);
    const auto homeParent = crossDocumentCategory(first, ORVCAccountClassExpenseCategory, "Home");
    const auto homeRepairs = crossDocumentCategory(first, ORVCAccountClassExpenseCategory, "Repairs", homeParent);
    const auto gifts = crossDocumentCategory(first, ORVCAccountClassIncomeCategory, "Gifts");
    const auto pets = crossDocumentCategory(first, ORVCAccountClassExpenseCategory, "Pets");
    // The other document names them a little differently, and has a same-named category of the other kind.
    const auto autoExpenses = crossDocumentCategory(second, ORVCAccountClassExpenseCategory, "Auto Expenses");
    const auto otherFuel = crossDocumentCategory(second, ORVCAccountClassExpenseCategory, "Fuel", autoExpenses);
    const auto autoRepairs = crossDocumentCategory(second, ORVCAccountClassExpenseCategory, "Repairs", autoExpenses);
    const auto household = crossDocumentCategory(second, ORVCAccountClassExpenseCategory, "Home");
    const auto householdRepairs = crossDocumentCategory(second, ORVCAccountClassExpenseCategory, "Repairs", household);
    crossDocumentCategory(second, ORVCAccountClassExpenseCategory, "Gifts"); // an expense of that name
    const auto giftsReceived = crossDocumentCategory(second, ORVCAccountClassIncomeCategory, "Gifts Received");
    ASSERT_EQ(crossDocumentFullName(otherFuel), QStringLiteral("Auto Expenses:Fuel"));

    struct Case {
        const char* name;
        ORVCAccountingAccountBaseRef copied;
        ORVCAccountingAccountBaseRef expected;
    };
    const QList<Case> cases{
        {"the same path", homeRepairs, householdRepairs},
        {"a parent of a like name", fuel, otherFuel},
        {"an income category never takes an expense of its name", gifts, giftsReceived},
        {"a category the document lacks", pets, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto descriptor = ORVAccountInternalDescriptor::make(c.copied);
        ASSERT_TRUE(descriptor);
        EXPECT_EQ(crossDocumentFullName(descriptor->resolveAccountInContext(*second.context, true, false)),
                  crossDocumentFullName(c.expected));
    }
    (void)autoRepairs;

    // A whole split pasted there: each line to its category, the one without a match left without one.
    const auto copied = first.book(first.checking, {fuel, homeRepairs, pets}, {"-40", "-25", "-10"}, day(8), QStringLiteral("Weekend"));
    const auto descriptor =
        ORVLineItemDescriptor::descriptorFromArchivedData(ORVLineItemDescriptor::makeWithLineItem(copied)->archivedData());
    ASSERT_TRUE(descriptor);
    const auto pasted = descriptor->duplicateLineItemInAccount(second.checking);
    ASSERT_TRUE(pasted);
    QStringList categories;
    for (const auto& sibling : pasted->orderedSiblingLineItems())
        categories << crossDocumentFullName(sibling->account()) + QLatin1Char(' ') + sibling->accountAmount().toString();
    EXPECT_EQ(categories,
              (QStringList{QStringLiteral("Auto Expenses:Fuel 40"), QStringLiteral("Home:Repairs 25"), QStringLiteral("(none) 10")}));
    EXPECT_FALSE(second.context->categoryForFullName(QStringLiteral("Pets"))) << "never made";
    EXPECT_TRUE(second.save());
}
