// The shared base of the model extensions: each gives every accounting context one context
// extension of its own kind (the core none), keeps an SQLite store, and can be made again.

#include "lib/Accounting/Core/Model/BookTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "platform/store/StoreConstants.h"

#include <gtest/gtest.h>

namespace {

// A null reference casts to null and answers false, so an extension that was not found fails the
// expectation instead of crashing.
template <typename ContextExtension>
bool modelExtensionIs(const ORVCAccountingContextExtensionRef& extension)
{
    return std::dynamic_pointer_cast<ContextExtension>(extension) != nullptr;
}

TEST(ORVCAccountingModelExtension, EveryContextGetsOneContextExtensionOfEachKind)
{
    // The typed pointers are kept beside the list because the class checks further down need to
    // know which identifier belongs to which kind.
    const auto templates = std::make_shared<ORVCAccountingTemplateExtension>();
    const auto loans = std::make_shared<ORVCAccountingLoanExtension>();
    const auto securities = std::make_shared<ORVCAccountingSecuritiesExtension>();
    const auto goals = std::make_shared<ORVCAccountingGoalExtension>();
    const auto budgets = std::make_shared<ORVCAccountingBudgetExtension>();
    const auto groups = std::make_shared<ORVCAccountingGroupExtension>();
    const auto rates = std::make_shared<ORVCAccountingExchangeRateExtension>();
    const QList<ORVCAccountingDataStoreExtensionRef> extensions{templates, loans, securities, goals, budgets, groups, rates};
    booktest::Book book(extensions);
    book.perform([&] {
        // Seven model extensions go in and exactly seven context extensions must come out, which
        // rules out a duplicate as well as an extra one from the core.
        EXPECT_EQ(book.context->contextExtensions().size(), extensions.size()) << "the core adds none";
        for (const auto& extension : extensions) {
            const auto added = book.context->contextExtensionWithIdentifier(extension->extensionIdentifier());
            ASSERT_TRUE(added) << extension->extensionIdentifier().toStdString();
            // Compares pointers, so the context extension must lead back to the very object passed
            // to the book and not merely to one of the same kind.
            EXPECT_EQ(added->dataStoreExtension(), extension);
            EXPECT_EQ(extension->storeType(), orv::NSSQLiteStoreType);
            EXPECT_TRUE(std::dynamic_pointer_cast<ORVCAccountingModelExtension>(extension));
        }
        // The loop proves that something is registered under an identifier; these checks pair the
        // identifier with its concrete class, so two kinds registered under each other's
        // identifiers would be caught here.
        EXPECT_TRUE(modelExtensionIs<ORVCAccountingTemplateContextExtension>(
            book.context->contextExtensionWithIdentifier(templates->extensionIdentifier())));
        EXPECT_TRUE(modelExtensionIs<ORVCAccountingLoanContextExtension>(
            book.context->contextExtensionWithIdentifier(loans->extensionIdentifier())));
        EXPECT_TRUE(modelExtensionIs<ORVCAccountingSecuritiesContextExtension>(
            book.context->contextExtensionWithIdentifier(securities->extensionIdentifier())));
        EXPECT_TRUE(modelExtensionIs<ORVCAccountingGoalContextExtension>(
            book.context->contextExtensionWithIdentifier(goals->extensionIdentifier())));
        EXPECT_TRUE(modelExtensionIs<ORVCAccountingBudgetContextExtension>(
            book.context->contextExtensionWithIdentifier(budgets->extensionIdentifier())));
        EXPECT_TRUE(modelExtensionIs<ORVCAccountingGroupContextExtension>(
            book.context->contextExtensionWithIdentifier(groups->extensionIdentifier())));
        EXPECT_TRUE(modelExtensionIs<ORVCAccountingExchangeRateContextExtension>(
            book.context->contextExtensionWithIdentifier(rates->extensionIdentifier())));
    });
    // A second document with new extension objects registers the entity classes again harmlessly.
    booktest::Book again({std::make_shared<ORVCAccountingTemplateExtension>(), std::make_shared<ORVCAccountingLoanExtension>()});
    // Only the two extensions handed to this book count; the seven of the first book, which is
    // still alive, must not show up in its context.
    again.perform([&] { EXPECT_EQ(again.context->contextExtensions().size(), 2); });
}

// Calls the core extension directly on a context that has no extensions, so the empty list
// afterwards can only be the result of that call.
TEST(ORVCAccountingModelExtension, TheCoreAddsNoContextExtension)
{
    const auto core = std::make_shared<ORVCAccountingCoreExtension>();
    EXPECT_EQ(core->storeType(), orv::NSSQLiteStoreType);
    // The empty list matters: with other extensions in the book, the check for an empty context
    // would fail whatever the core did.
    booktest::Book book({});
    book.perform([&] {
        core->addContextExtenstionToAccountingContext(book.context);
        EXPECT_TRUE(book.context->contextExtensions().isEmpty());
    });
}

} // namespace
