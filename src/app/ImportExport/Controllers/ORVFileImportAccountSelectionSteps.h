#pragma once
// The destination screens of the file-import assistant for existing accounts.
//
// ORVFileImportAccountSelectionStep: a file with one account; a pop-up of the candidate accounts
// and, last, a new account of the file's name and currency (placeholder "account-choice"). The
// account the file's bank account went into last time, else the account on screen, else the first
// of the file account's class is chosen, else the new account. Forward binds the file's account to
// the choice; with none, "No Destination Account Selected". A statement in another currency than
// the chosen account's is offered a new account of its currency instead. A QIF file that declares
// no account (categories, securities) shows a line saying so and goes on without one.
//
// ORVFileImportMultipleAccountSelectionStep: a file with several accounts; a table of them, each
// with a pop-up of candidates of the same type (placeholder "account-matchers"), those without
// candidates last. Forward binds each to its choice; one document account chosen twice gives
// "Destination Accounts Must Be Unique", none chosen "No Destination Accounts Selected". File
// accounts left without a destination are not imported.

#include "ImportExport/Presenters/ORVFileImportAccountChoices.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>

class ORVImportAccountChoiceView;
class ORVImportAccountMatcherTable;

class ORVFileImportAccountSelectionStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-choice");

    explicit ORVFileImportAccountSelectionStep(const QVariantMap& params);
    ~ORVFileImportAccountSelectionStep() override;
    QString className() const override { return QStringLiteral("ORVFileImportAccountSelectionStep"); }

    void didLoadScreen() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    // Reads the candidates and the starting choice from the session.
    void loadAccounts();
    const QList<ORVImportAccountRef>& accounts() const { return m_accounts; }
    const ORVImportAccountRef& selectedAccount() const { return m_selectedAccount; }
    void setSelectedAccount(const ORVImportAccountRef& account);
    // The new account (named and in the currency of the file's account) in place of an account.
    bool newAccountChosen() const { return m_newAccountChosen; }
    void chooseNewAccount();
    ORVImportAccountChoiceView* choiceView();
    void continueForward();

private:
    void offerNewAccountForCurrency(const QString& refusal);

    QList<ORVImportAccountRef> m_accounts;
    ORVImportAccountRef m_selectedAccount;
    bool m_newAccountChosen = false;
    bool m_newAccountOffered = false;
    bool m_documentHasNoAccount = false;
    QPointer<ORVImportAccountChoiceView> m_view;
    bool m_viewPlaced = false;
};

class ORVFileImportMultipleAccountSelectionStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-matchers");

    explicit ORVFileImportMultipleAccountSelectionStep(const QVariantMap& params);
    ~ORVFileImportMultipleAccountSelectionStep() override;
    QString className() const override { return QStringLiteral("ORVFileImportMultipleAccountSelectionStep"); }

    void didLoadScreen() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    void loadMatchers();
    const QList<std::shared_ptr<ORVImportAccountMatcher>>& importAccountMatchers() const { return m_matchers; }
    ORVImportAccountMatcherTable* matcherTable();
    void continueForward();

private:
    QList<std::shared_ptr<ORVImportAccountMatcher>> m_matchers;
    QPointer<ORVImportAccountMatcherTable> m_table;
    bool m_tablePlaced = false;
};
