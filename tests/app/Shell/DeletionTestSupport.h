#pragma once
// What the deletion tests share: a presenter that answers the confirmation alerts with scripted
// responses and records what they asked, a sample book open in a document with that presenter, and
// reads of the saved state through a context of their own (what the store holds, not what a
// context still has in memory).
#include "app/Support/AppTestHarness.h"

#include "Shell/Public/ORVConfirmationAlert.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "MacOSSupport/Progress/ORVMProgressAlert.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <deque>

namespace deletiontest {

struct AskedAlert {
    QString message;
    QString informative;
    QStringList buttons;
};

// Answers each confirmation alert with the next response (1000 + button index; none left: Escape,
// as the alert's own reject gives it) and records it.
class AlertAnsweringPresenter : public apptest::ScriptedPresenter {
public:
    std::deque<int> responses;
    QList<AskedAlert> asked;
    // When set, called with the alert before it is answered (pictures, key presses).
    std::function<void(ORVConfirmationAlert*)> inspect;

    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        auto* alert = qobject_cast<ORVConfirmationAlert*>(sheet);
        if (!alert) {
            ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
            return;
        }
        asked.append({alert->messageText(), alert->informativeText(), alert->buttonTitles()});
        auto answered = std::make_shared<bool>(false);
        QObject::connect(
            alert, &QDialog::finished, alert,
            [completion, answered](int result) {
                *answered = true;
                completion(result);
            },
            Qt::SingleShotConnection);
        if (inspect)
            inspect(alert);
        if (*answered)
            return; // answered by the inspection
        if (responses.empty()) {
            alert->reject();
            return;
        }
        const int response = responses.front();
        responses.pop_front();
        alert->done(response);
    }
};

// The outcome of one operation, filled by its completion.
struct Outcome {
    bool called = false;
    int calls = 0;
    orv::Error error;
    ORVDocumentDeletions::DeletionCompletion completion()
    {
        return [this](const orv::Error& failure) {
            called = true;
            ++calls;
            error = failure;
        };
    }
    bool wait()
    {
        return apptest::processEventsUntil([this] { return called; });
    }
    bool cancelled() const { return error.code() == 3072; }
};

class DeletionFixture : public ::testing::Test {
protected:
    std::shared_ptr<AlertAnsweringPresenter> presenter = std::make_shared<AlertAnsweringPresenter>();
    ORVDocument document;

    void SetUp() override
    {
        document.setEnvironment(apptest::testEnvironment(presenter));
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        ASSERT_TRUE(apptest::SampleBook::fill(document, &error)) << error.localizedDescription().toStdString();
    }

    // Runs `edit` on a writable context of its own and commits it.
    void edit(const std::function<void(ORVCAccountingContext&)>& change)
    {
        orv::Error error;
        const auto context =
            document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true, &error);
        ASSERT_TRUE(context);
        context->performBlockAndWait([&] { change(*context); });
        ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();
    }

    // Reads what the store holds, in a context made for the read.
    template <class Read>
    auto saved(Read read)
    {
        const auto context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        decltype(read(*context)) value{};
        context->performBlockAndWait([&] { value = read(*context); });
        return value;
    }
};

} // namespace deletiontest
