#pragma once
// The sample book saved and opened again read-only (as a person opens the read-only copy of a
// document another copy of the program has open), for the tests that every write of a module is
// refused: the page also has a calculation environment whose contexts could write the engine, so
// a write that went around the document's write bracket would show. Nothing may be stored: the
// package's files stay as they were and the document's contexts hold no change.
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocument.h"

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class ORVCAccountingEngine;
class ORVMSheetPresenter;

namespace apptest {

struct AppHarness;

// A digest of every file of a package (names and contents); empty when a file cannot be read or
// there is none.
QByteArray packageDigest(const QUrl& package);

// An environment whose writable contexts come from one engine, as a window's environment makes them.
class EngineCalculationEnvironment : public ORVCalculationEnvironment {
public:
    std::shared_ptr<ORVCAccountingEngine> engine;
    void addCalculationOperation(const OperationPtr&, const ORVCalculationOwner&, Completion) override {}
    void cancelAllCalculationOperationsForOwner(const ORVCalculationOwner&) override {}
    void pauseCalculationQueueWithBlock(std::function<void()> block) override { block(); }
    std::shared_ptr<ORVCAccountingContext> makeNewAccountingContext(orv::ConcurrencyType type, bool writable) override;
};

class ReadOnlySampleBook {
public:
    // What a test adds to the book before it is saved (a schedule the sample book lacks); false
    // with the reason when it could not.
    using Preparation = std::function<bool(ORVDocument& document, orv::Error* error)>;

    // Saves the book (prepared by `prepare` when given) into `folder` and opens it read-only;
    // `opened()` tells whether all went well.
    explicit ReadOnlySampleBook(const QString& folder, const Preparation& prepare = {});
    ~ReadOnlySampleBook();
    ReadOnlySampleBook(const ReadOnlySampleBook&) = delete;
    ReadOnlySampleBook& operator=(const ReadOnlySampleBook&) = delete;

    bool opened() const { return m_opened; }
    ORVDocument& document() { return m_document; }
    EngineCalculationEnvironment& environment() { return m_environment; }
    // The unique id of the first account, category or budget of the book with the name.
    QString accountID(const QString& name);
    QString budgetID();

    // The one refusal of the write path, in its words.
    static QString refusalText();
    // Whether nothing was stored or staged: the package's files are as they were when it was
    // opened and no context of the document holds a change.
    bool untouched();

private:
    ORVDocument m_document;
    EngineCalculationEnvironment m_environment;
    QUrl m_url;
    QByteArray m_openedDigest;
    bool m_opened = false;
};

// A saved package opened read-only in the program, in a window of its own, as a person opens the
// read-only copy of a document another copy of the program has open: for the tests that drive a
// shown page's writes and look at what the user is told.
// The harness's presenter answers the sheets of the shared presenter too (the editors that show
// their errors there) while the book lives.
class ReadOnlyProgramBook {
public:
    ReadOnlyProgramBook(AppHarness& shell, const QUrl& package);
    ~ReadOnlyProgramBook();
    ReadOnlyProgramBook(const ReadOnlyProgramBook&) = delete;
    ReadOnlyProgramBook& operator=(const ReadOnlyProgramBook&) = delete;

    bool opened() const { return m_document != nullptr && !m_openedDigest.isEmpty(); }
    ORVDocument* document() const { return m_document; }
    // As ReadOnlySampleBook's: the package's files as they were and no change held by the
    // document's contexts.
    bool untouched() const;
    // Whether the user was shown the write path's refusal once since the last call (as an
    // alert's text or beneath the window's headline), and no other alert; the shown alerts are
    // forgotten either way.
    bool refusedOnce() const;
    // The alerts shown since the last call (for a failure's message).
    QString shownAlerts() const;

private:
    AppHarness& m_shell;
    std::shared_ptr<ORVMSheetPresenter> m_sharedPresenter;
    QUrl m_package;
    ORVDocument* m_document = nullptr;
    QByteArray m_openedDigest;
};

} // namespace apptest
