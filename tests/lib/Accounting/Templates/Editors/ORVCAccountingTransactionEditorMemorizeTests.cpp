/*
 * Tests how a transaction editor turns an edited transaction into a template for its payee, and
 * how import rules are tied to that template. Helpers register the import source kinds, build an
 * imported grocery withdrawal and open an editor on it. The tests then ask the editor to update or
 * create the template and look up the resulting rules by match expression. They cover creating,
 * finding again, switching off and excluding a rule, a missing title, and a template that may not
 * be reused.
 */
#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"

using namespace templatetest;

namespace {

// Registers the file kinds as imported sources for the test's life.
class MemorizeTestImportKinds {
public:
    // The registration is shared static state, so the earlier list is saved before it is replaced
    // and put back in the destructor. If there was none, an empty list is registered instead.
    MemorizeTestImportKinds() : m_previous(ORVCAccountingLineItemSource::registeredImportSourceTypes())
    {
        ORVCAccountingLineItemSource::registerImportSourceTypes({kORVCAccountingLineItemSourceOFX, kORVCAccountingLineItemSourceQIF});
    }
    ~MemorizeTestImportKinds() { ORVCAccountingLineItemSource::registerImportSourceTypes(m_previous.value_or(QStringList{})); }

private:
    std::optional<QStringList> m_previous;
};

// A grocery withdrawal titled "Corner Shop" imported with one source per details text.
ORVCAccountingTransactionRef memorizeTestImported(TemplateBook& book, const QStringList& details)
{
    const auto transaction = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-12.50"), dec("12.50")});
    EXPECT_TRUE(transaction->setTitle(QStringLiteral("Corner Shop")));
    const auto lineItem = transaction->orderedLineItems().first();
    for (qsizetype index = 0; index < details.size(); ++index)
        EXPECT_TRUE(lineItem->insertNewSourceForType(index == 0 ? kORVCAccountingLineItemSourceOFX : kORVCAccountingLineItemSourceQIF,
                                                     QStringLiteral("memorize-%1").arg(index), orv::Date(0.0), dec("-12.50"),
                                                     details.at(index), 0, true));
    return transaction;
}

ORVCAccountingTransactionEditorRef memorizeTestBegin(const ORVCAccountingTransactionRef& transaction)
{
    auto editor = ORVCAccountingTransactionEditor::create();
    editor->setCanEditTransactionAmounts(false);
    editor->beginEditingPrimaryAccountLineItem(transaction->orderedLineItems().first());
    return editor;
}

} // namespace

TEST(ORVCAccountingTransactionEditorMemorize, ACommittedEditBecomesThePayeesTemplateWithImportRules)
{
    // Declared before the book so that the kinds stay registered until the book has been
    // destroyed.
    MemorizeTestImportKinds kinds;
    TemplateBook book;
    book.perform([&] {
        const auto transaction = memorizeTestImported(book, {QStringLiteral("CORNER SHOP 0001"), QStringLiteral("CORNER SHOP 0002")});
        const auto editor = memorizeTestBegin(transaction);
        EXPECT_TRUE(editor->canCreateImportRule());
        EXPECT_TRUE(editor->createImportRule()) << "the user's preference decides for a new payee";
        orv::Error error;
        // The edit is committed first, and the template is then made from the committed
        // transaction.
        ASSERT_TRUE(editor->commitEdit(&error)) << error.debugDescription().toStdString();
        const auto memorized = editor->updateTransactionTemplateAndCreateIfNeeded(true, &error);
        ASSERT_TRUE(memorized) << error.debugDescription().toStdString();
        EXPECT_EQ(memorized->title(), QStringLiteral("Corner Shop"));
        // The template holds the grocery split alone, with its amount of 12.5; the checking line
        // being edited is not copied into it.
        EXPECT_EQ(lineAmountsOf(*memorized), QStringList{QStringLiteral("12.5")});
        ASSERT_TRUE(editor->editedImportTemplateSelector());
        // The expression is built by the editor and not written out here, so the lookup uses the
        // same form under which the rule was stored.
        const QString second = editor->importExpressionForSource(transaction->orderedLineItems().first()->importedLineItemSources().last());
        EXPECT_EQ(book.templates().importSourceTemplateSelectorsForExpression(second).value(0), editor->editedImportTemplateSelector())
            << "the rule of the last source remains";

        // The next edit finds the rule and the template; turning the rule off deletes and excludes it.
        const auto again = memorizeTestBegin(transaction);
        EXPECT_EQ(again->selectedTemplate(), memorized);
        EXPECT_TRUE(again->createImportRule());
        again->setCreateImportRule(false);
        // Switching the rule off leaves the template itself in place: the same object is returned
        // while the rule disappears. The expression is also recorded as excluded, which is why the
        // next editor starts with the rule off.
        EXPECT_EQ(again->updateTransactionTemplateAndCreateIfNeeded(true, &error), memorized);
        EXPECT_TRUE(book.templates().importSourceTemplateSelectorsForExpression(second).isEmpty());
        EXPECT_TRUE(book.templates().isImportSourceMatchExpressionExculded(second));
        EXPECT_FALSE(memorizeTestBegin(transaction)->createImportRule()) << "an excluded expression defaults to no rule";
    });
}

TEST(ORVCAccountingTransactionEditorMemorize, NothingIsMemorizedWithoutATitle)
{
    MemorizeTestImportKinds kinds;
    TemplateBook book;
    book.perform([&] {
        const auto transaction = memorizeTestImported(book, {QStringLiteral("KIOSK 17")});
        // The title is cleared after the import, so the source is still there and the missing
        // title is the one reason to refuse. Even with creation requested, neither a template nor
        // a rule may result.
        EXPECT_TRUE(transaction->setTitle(QString()));
        const auto editor = memorizeTestBegin(transaction);
        orv::Error error;
        EXPECT_FALSE(editor->updateTransactionTemplateAndCreateIfNeeded(true, &error));
        EXPECT_FALSE(editor->editedImportTemplateSelector());
        const QString expression =
            editor->importExpressionForSource(transaction->orderedLineItems().first()->importedLineItemSources().first());
        EXPECT_TRUE(book.templates().importSourceTemplateSelectorsForExpression(expression).isEmpty());
    });
}

TEST(ORVCAccountingTransactionEditorMemorize, ATemplatePostingToTheEditedAccountIsNeverUsed)
{
    TemplateBook book;
    book.perform([&] {
        // Title and amount both match the transaction, but the line posts to checking, the account
        // being edited. Using it would post both sides to the same account, so a different
        // template has to come back and this one must keep its account.
        const auto own = book.makeTemplate(QStringLiteral("Corner Shop"), {QStringLiteral("12.50")}, {book.a.checking});
        const auto transaction = memorizeTestImported(book, {});
        const auto editor = memorizeTestBegin(transaction);
        orv::Error error;
        const auto memorized = editor->updateTransactionTemplateAndCreateIfNeeded(true, &error);
        ASSERT_TRUE(memorized) << error.debugDescription().toStdString();
        EXPECT_NE(memorized, own);
        EXPECT_EQ(own->orderedLineItems().value(0)->account(), book.a.checking) << "the other template is left alone";
    });
}
