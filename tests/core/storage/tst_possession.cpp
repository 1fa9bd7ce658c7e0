/*
 * Checks what a session stores, where it stores it and how failures come back. Tokens belong in
 * the credential store, while ids, names and lists go to a preferences file. Most tests build
 * sessions with newSession() over one shared vault and one temporary file, start several calls in
 * a row and wait for the last, then read back through another session or straight from the file.
 * Reading the file directly also pins down the key names and the text format of the values.
 */
#include "core/storage/possession.h"
#include "memorycredentialstore.h"
#include "storagecalls.h"
#include "testenvironment.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

using Ids = QList<qint64>;

} // namespace

// Each test starts from the empty directory and vault that init() makes, except
// tokensNeverReachThePreferences(), which uses the default session and has to clear the shared
// stores itself.
class TestPosSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before each test function and again before each data row, so rows cannot
    // see each other's lists.
    void init();

    void tokensNeverReachThePreferences();
    void signOutKeepsTheBinding();
    void recentSearches_data();
    void recentSearches();
    void recentSoldProducts_data();
    void recentSoldProducts();
    void pinnedProducts();
    void scopedAndBareKeysNeverMix();
    void pushesWaitingAreKeptWhenTheSessionGoes();
    void storedIntegers_data();
    void storedIntegers();
    void handlersRunLaterAndOnlyWhileTheContextLives();
    void preferencesFailureReachesTheCaller();
    void credentialStoreFailureReachesTheCaller();

private:
    std::unique_ptr<PosSession> newSession() const;
    // Opens the session's file past the session, to plant raw values or to check what was written.
    // QSettings cannot be copied, so returning it by value relies on the object being built in
    // place.
    QSettings rawSettings() const { return QSettings(m_settingsFile, QSettings::IniFormat); }

    // Owns the directory on disk: replacing it in init() deletes the files of the test before.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_settingsFile;
    // Shared by the stores of all sessions from newSession(), so secrets outlive a single session
    // and a test can look into them or set a failure.
    std::shared_ptr<MemoryCredentialStore::Vault> m_vault;
};

void TestPosSession::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_possession"));
}

void TestPosSession::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settingsFile = m_dir->filePath(QStringLiteral("preferences.ini"));
    m_vault = std::make_shared<MemoryCredentialStore::Vault>();
}

// Two sessions from here share the vault and the file but no object, which is how the tests tell
// stored state from state held in a session.
std::unique_ptr<PosSession> TestPosSession::newSession() const
{
    return std::make_unique<PosSession>(std::make_unique<MemoryCredentialStore>(m_vault),
                                        m_settingsFile);
}

void TestPosSession::tokensNeverReachThePreferences()
{
    // The session the application builds: the platform's preferences store (test mode here)
    // and the credential store of the factory.
    MemoryCredentialStore::sharedVault()->secrets.clear();
    // This is the default preferences store, which init() does not reset, so old values are
    // removed and the removal is written out before the session starts.
    QSettings platform;
    platform.clear();
    platform.sync();

    // Both tokens are plain ASCII without characters that the INI format escapes, so a search of
    // the raw file would find them.
    const QString signInToken = QStringLiteral("sign-in-7f3a9c");
    const QString bindToken = QStringLiteral("bind-2b8e41");
    PosSession session;
    // What a sign-in stores, started in a row as the sign-in does.
    session.saveToken(signInToken);
    session.savePharmacyBind(bindToken, 12, QStringLiteral("صيدلية النور"));
    session.saveBranchId(3, 12);
    // Only this last call is awaited. The reads below then show that the calls started before it
    // took effect too.
    QVERIFY(succeeded(session.pushRecentSearch(QStringLiteral("باراسيتامول"), 12)));

    QCOMPARE(valueOf(session.readToken()), signInToken);
    QCOMPARE(valueOf(session.readBindToken()), bindToken);
    // Looks into the vault itself, since readToken() alone would not tell where the token is kept.
    QCOMPARE(MemoryCredentialStore::sharedVault()->secrets.value(QStringLiteral("pos_token")),
             signInToken);

#ifdef Q_OS_WIN
    // The preferences are values in the user's registry there: every one is read back.
    platform.sync();
    QCOMPARE(platform.value(QStringLiteral("pos_pharmacy_id")).toInt(), 12);
    QCOMPARE(platform.value(QStringLiteral("pos_branch_id_12")).toInt(), 3);
    QVERIFY(!platform.contains(QStringLiteral("pos_token")));
    QVERIFY(!platform.contains(QStringLiteral("pos_bind_token")));
    // Goes through every value and not just the two token keys, so a token stored under another
    // name is caught as well.
    for (const QString &key : platform.allKeys()) {
        const QString value = platform.value(key).toString();
        QVERIFY2(!value.contains(signInToken) && !value.contains(bindToken), qPrintable(key));
    }
#else
    QFile file(platform.fileName());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(platform.fileName()));
    const QByteArray stored = file.readAll();
    // These two positive checks come first for a reason: on an empty or wrong file, the checks for
    // absent tokens below would pass without proving anything.
    QVERIFY(stored.contains("pos_pharmacy_id=12"));
    QVERIFY(stored.contains("pos_branch_id_12=3"));
    QVERIFY(!stored.contains(signInToken.toUtf8()));
    QVERIFY(!stored.contains(bindToken.toUtf8()));
    QVERIFY(!stored.contains("pos_token"));
    QVERIFY(!stored.contains("pos_bind_token"));
#ifdef Q_OS_UNIX
    // Readable by this user alone, also once the recent lists were written after it.
    QTRY_COMPARE(QFile::permissions(platform.fileName()),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                     | QFileDevice::WriteUser);
#endif
#endif
}

void TestPosSession::signOutKeepsTheBinding()
{
    auto session = newSession();
    session->saveToken(QStringLiteral("t-1"));
    session->savePharmacyBind(QStringLiteral("b-1"), 12, QStringLiteral("صيدلية النور"));
    session->saveBranchId(3, 12);
    session->pushRecentSoldProduct(41, 12);
    // The calls above are not awaited. Their results are checked through the other session below.
    QVERIFY(succeeded(session->clearToken()));

    // Another session, as the checkout builds: nothing is held in the first one.
    auto other = newSession();
    // A cleared token reads as no value at all, which is different from an empty text.
    QCOMPARE(valueOf(other->readToken()), std::nullopt);
    QCOMPARE(valueOf(other->readBindToken()), QStringLiteral("b-1"));
    QCOMPARE(valueOf(other->readPharmacyId()), 12);
    QCOMPARE(valueOf(other->readPharmacyName()), QStringLiteral("صيدلية النور"));
    QCOMPARE(valueOf(other->readBranchId(12)), 3);
    // The sold product may still be waiting to be written here, yet another session must already
    // see it.
    QCOMPARE(valueOf(other->readRecentSoldProductIds(12)), Ids{41});
    // Clearing twice is not an error.
    QVERIFY(succeeded(other->clearToken()));
}

// Each row gives the pushes in order and the list expected afterwards, newest first.
void TestPosSession::recentSearches_data()
{
    QTest::addColumn<QStringList>("pushes");
    QTest::addColumn<QStringList>("expected");

    // Trimming leaves "a", and one letter is too short to be kept.
    QTest::addRow("single letter in spaces is ignored")
        << QStringList{QStringLiteral("  a ")} << QStringList{};
    QTest::addRow("trimmed, kept as typed") << QStringList{QStringLiteral("  Panadol Extra\t")}
                                            << QStringList{QStringLiteral("Panadol Extra")};
    // Case is ignored when comparing but kept when storing: "AB" replaces "ab" instead of joining
    // it.
    QTest::addRow("same letters in another case leave the latest")
        << QStringList{QStringLiteral("ab"), QStringLiteral("AB")}
        << QStringList{QStringLiteral("AB")};
    QTest::addRow("mixed case folds both ways")
        << QStringList{QStringLiteral("AspIrin"), QStringLiteral("aspirin")}
        << QStringList{QStringLiteral("aspirin")};
    // After three pushes the list is cc, bb, aa. The fourth, " aa", is trimmed, matches the last
    // entry and moves it forward, giving aa, cc, bb.
    QTest::addRow("repeat moves to the front")
        << QStringList{QStringLiteral("aa"),
                       QStringLiteral("bb"),
                       QStringLiteral("cc"),
                       QStringLiteral(" aa")}
        << QStringList{QStringLiteral("aa"), QStringLiteral("cc"), QStringLiteral("bb")};
    // The list holds eight searches. Nine pushes, numbered 1 to 9, leave 9 down to 2, and number 1
    // is dropped.
    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        nine << QStringLiteral("دواء %1").arg(i);
    QStringList newestEight;
    for (int i = 9; i >= 2; --i)
        newestEight << QStringLiteral("دواء %1").arg(i);
    QTest::addRow("ninth drops the oldest") << nine << newestEight;
}

void TestPosSession::recentSearches()
{
    QFETCH(QStringList, pushes);
    QFETCH(QStringList, expected);

    auto session = newSession();
    // Started in a row without waiting: each push must see the one before.
    std::optional<PosStorageCall<void>> last;
    for (const QString &search : pushes)
        last = session->pushRecentSearch(search, std::nullopt);
    // Dereferencing is valid only because each row has at least one push. A row with an empty push
    // list would need its own handling here.
    QVERIFY(succeeded(*last));

    // Read through a new session while the first is still alive, so the result cannot depend on
    // something only the first one holds.
    QCOMPARE(valueOf(newSession()->readRecentSearches(std::nullopt)), expected);
}

// The stored column is planted in the file before the session exists, the pushes follow, and the
// expected ids are newest first.
void TestPosSession::recentSoldProducts_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<Ids>("pushes");
    QTest::addColumn<Ids>("expected");

    QTest::addRow("nothing stored") << QStringList{} << Ids{} << Ids{};
    // The list grows as 5, then 6 5, then 7 6 5. Pushing 6 again moves it to the front without a
    // second entry: 6 7 5.
    QTest::addRow("existing product moves to the front")
        << QStringList{} << Ids{5, 6, 7, 6} << Ids{6, 7, 5};
    // The limit here is 24 ids. Pushing 1 to 25 leaves 25 down to 2, so only id 1 is lost.
    Ids twentyFive;
    Ids newest;
    for (qint64 id = 1; id <= 25; ++id)
        twentyFive << id;
    for (qint64 id = 25; id >= 2; --id)
        newest << id;
    QTest::addRow("25th product drops the oldest") << QStringList{} << twentyFive << newest;
    // "x" is skipped while reading, and the ids around it keep their order: 5, 7.
    QTest::addRow("non-numeric entries read as absent")
        << QStringList{QStringLiteral("5"), QStringLiteral("x"), QStringLiteral("7")} << Ids{}
        << Ids{5, 7};
    // "1.5" is not a whole number and is not rounded to one. Pushing 7 moves it ahead of 5, and
    // the rewritten list must no longer hold "1.5" in the file either.
    QTest::addRow("non-numeric entries vanish at the next push")
        << QStringList{QStringLiteral("5"), QStringLiteral("1.5"), QStringLiteral("7")} << Ids{7}
        << Ids{7, 5};
}

void TestPosSession::recentSoldProducts()
{
    QFETCH(QStringList, stored);
    QFETCH(Ids, pushes);
    QFETCH(Ids, expected);

    // The suffix is the pharmacy id, so it has to match the 12 passed to the calls below.
    const QString key = QStringLiteral("pos_recent_sold_product_ids_12");
    if (!stored.isEmpty()) {
        QSettings raw = rawSettings();
        raw.setValue(key, stored);
        // Puts the planted list in the file before the session is built.
        raw.sync();
    }
    auto session = newSession();
    for (qint64 id : pushes)
        session->pushRecentSoldProduct(id, 12);
    // The pushes were not awaited, so this read, started after them, must wait its turn or already
    // see their effect.
    QCOMPARE(valueOf(session->readRecentSoldProductIds(12)), expected);

    // Without a push the file keeps the planted entries, "x" included, so comparing it with the
    // expected ids would fail. Ids are stored as a list of decimal texts.
    if (!pushes.isEmpty()) {
        QStringList texts;
        for (qint64 id : expected)
            texts << QString::number(id);
        // The lists reach the file a moment later, written off the event loop.
        QTRY_COMPARE(rawSettings().value(key).toStringList(), texts);
    }
}

void TestPosSession::pinnedProducts()
{
    auto session = newSession();
    // No limit here, and the caller's order.
    Ids many;
    // Forty ids running 120, 117 and so on down to 3: more than either recent list may hold, and
    // in falling order, so cutting or sorting them would show.
    for (qint64 id = 40; id > 0; --id)
        many << id * 3;
    QVERIFY(succeeded(session->savePinnedProductIds(many, 12)));
    QCOMPARE(valueOf(session->readPinnedProductIds(12)), many);

    QVERIFY(succeeded(session->savePinnedProductIds({}, 12)));
    QCOMPARE(valueOf(session->readPinnedProductIds(12)), Ids{});
    QVERIFY2(rawSettings().contains(QStringLiteral("pos_pinned_product_ids_12")),
             "an empty pinned list is stored, not removed");

    // Written past a session that has already read this key. It must pick up the new value, skip
    // "abc" and keep the order 9, 4.
    QSettings raw = rawSettings();
    raw.setValue(QStringLiteral("pos_pinned_product_ids_12"),
                 QStringList{QStringLiteral("9"), QStringLiteral("abc"), QStringLiteral("4")});
    raw.sync();
    QCOMPARE(valueOf(session->readPinnedProductIds(12)), (Ids{9, 4}));
}

// No pharmacy id means the bare key, and an id adds its number as a suffix. Each scope gets a
// different value, so a read from the wrong key shows up as a wrong value.
void TestPosSession::scopedAndBareKeysNeverMix()
{
    auto session = newSession();
    session->pushRecentSearch(QStringLiteral("قبل الربط"), std::nullopt);
    session->pushRecentSearch(QStringLiteral("المتجر 12"), 12);
    session->pushRecentSoldProduct(1, std::nullopt);
    session->pushRecentSoldProduct(2, 12);
    session->savePinnedProductIds({3}, std::nullopt);
    session->savePinnedProductIds({4}, 12);
    session->saveBranchId(7, 12);
    QVERIFY(succeeded(session->saveBranchId(8, 13)));

    QCOMPARE(valueOf(session->readRecentSearches(std::nullopt)),
             QStringList{QStringLiteral("قبل الربط")});
    QCOMPARE(valueOf(session->readRecentSearches(12)), QStringList{QStringLiteral("المتجر 12")});
    // Pharmacy 13 has a branch but no searches. A missing list reads as an empty list, while the
    // missing branch of 14 below reads as no value.
    QCOMPARE(valueOf(session->readRecentSearches(13)), QStringList{});
    QCOMPARE(valueOf(session->readRecentSoldProductIds(std::nullopt)), Ids{1});
    QCOMPARE(valueOf(session->readRecentSoldProductIds(12)), Ids{2});
    QCOMPARE(valueOf(session->readPinnedProductIds(std::nullopt)), Ids{3});
    QCOMPARE(valueOf(session->readPinnedProductIds(12)), Ids{4});
    QCOMPARE(valueOf(session->readBranchId(12)), 7);
    QCOMPARE(valueOf(session->readBranchId(13)), 8);
    QCOMPARE(valueOf(session->readBranchId(14)), std::nullopt);

    // The stored names are part of the terminal's format (the lists are written a moment
    // later, off the event loop).
    QTRY_COMPARE(rawSettings().value(QStringLiteral("pos_recent_searches")).toStringList(),
                 QStringList{QStringLiteral("قبل الربط")});
    // Opened only after the wait above has seen the bare search list in the file. The comparisons
    // below do not poll, so they rely on the other lists having been written by then.
    QSettings raw = rawSettings();
    QCOMPARE(raw.value(QStringLiteral("pos_recent_searches_12")).toStringList(),
             QStringList{QStringLiteral("المتجر 12")});
    QCOMPARE(raw.value(QStringLiteral("pos_recent_sold_product_ids")).toStringList(),
             QStringList{QStringLiteral("1")});
    QCOMPARE(raw.value(QStringLiteral("pos_pinned_product_ids_12")).toStringList(),
             QStringList{QStringLiteral("4")});
    QCOMPARE(raw.value(QStringLiteral("pos_branch_id_13")).toInt(), 8);
}

void TestPosSession::pushesWaitingAreKeptWhenTheSessionGoes()
{
    // A scan pushes a search and a sold product; the cashier scans on before either reached
    // the disk, and the terminal is closed right after.
    auto session = newSession();
    for (qint64 id = 1; id <= 5; ++id) {
        // Success means that the session has taken the push, and not yet that the file holds it.
        QVERIFY(succeeded(session->pushRecentSearch(QStringLiteral("صنف %1").arg(id), 12)));
        QVERIFY(succeeded(session->pushRecentSoldProduct(id, 12)));
    }
    // Every session reads them at once, before they are written.
    auto reader = newSession();
    // The first session is still alive and may still have these pushes to write, so the second
    // must see them without going by the file alone.
    QCOMPARE(valueOf(reader->readRecentSoldProductIds(12)), (Ids{5, 4, 3, 2, 1}));

    // The file is read right after this without polling, so whatever was waiting must be written
    // by the time the destructor returns. The reader session is still alive, so the write cannot
    // be left to the last session to go.
    session.reset();
    QSettings raw = rawSettings();
    QCOMPARE(raw.value(QStringLiteral("pos_recent_sold_product_ids_12")).toStringList(),
             (QStringList{QStringLiteral("5"),
                          QStringLiteral("4"),
                          QStringLiteral("3"),
                          QStringLiteral("2"),
                          QStringLiteral("1")}));
    QCOMPARE(raw.value(QStringLiteral("pos_recent_searches_12")).toStringList().first(),
             QStringLiteral("صنف 5"));
}

// One set of rows for values found in the file: whole numbers are accepted as a number or as text,
// and anything else counts as absent.
void TestPosSession::storedIntegers_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<std::optional<qint64>>("expected");

    // An invalid QVariant tells the test to leave the key out of the file.
    QTest::addRow("absent") << QVariant() << std::optional<qint64>();
    QTest::addRow("number") << QVariant(12) << std::optional<qint64>(12);
    QTest::addRow("decimal text") << QVariant(QStringLiteral("12")) << std::optional<qint64>(12);
    QTest::addRow("text") << QVariant(QStringLiteral("abc")) << std::optional<qint64>();
    // "12.5" must give no value, and not 12 or 13, since a rounded id would name another pharmacy
    // or branch.
    QTest::addRow("fraction") << QVariant(QStringLiteral("12.5")) << std::optional<qint64>();
}

void TestPosSession::storedIntegers()
{
    QFETCH(QVariant, stored);
    QFETCH(std::optional<qint64>, expected);

    QSettings raw = rawSettings();
    if (stored.isValid()) {
        // The same value goes under a bare key and a scoped one, so both readers are held to the
        // same rule.
        raw.setValue(QStringLiteral("pos_pharmacy_id"), stored);
        raw.setValue(QStringLiteral("pos_branch_id_12"), stored);
    }
    raw.sync();
    auto session = newSession();
    QCOMPARE(valueOf(session->readPharmacyId()), expected);
    QCOMPARE(valueOf(session->readBranchId(12)), expected);
}

// Covers both promises of then(): the handler does not run inside the call, and it does not run
// once its context object is gone.
void TestPosSession::handlersRunLaterAndOnlyWhileTheContextLives()
{
    auto session = newSession();
    int successes = 0;
    int failures = 0;
    QObject context;
    session->saveBranchId(3, 12).then(
        &context, [&] { ++successes; }, [&](const PosStorageError &) { ++failures; });
    // The store answered at once, but the handler waits for the event loop.
    QCOMPARE(successes, 0);

    auto doomed = std::make_unique<QObject>();
    bool heardByTheDead = false;
    // The context is destroyed between starting the read and delivering its result. The handler
    // also captures a local by reference, which shows why a late call would be dangerous for real
    // callers.
    session->readBranchId(12).then(doomed.get(),
                                   [&](const std::optional<qint64> &) { heardByTheDead = true; });
    doomed.reset();

    // Runs the event loop until the first handler has been called, which gives the abandoned read
    // time to deliver as well.
    QTRY_COMPARE(successes, 1);
    // One more pass gives a late failure handler or the abandoned one a chance to run before the
    // checks that they did not.
    QCoreApplication::processEvents();
    QCOMPARE(failures, 0);
    QVERIFY(!heardByTheDead);
}

void TestPosSession::preferencesFailureReachesTheCaller()
{
    // A path below a plain file can never be written, whoever runs the tests.
    QFile blocker(m_dir->filePath(QStringLiteral("blocker")));
    // Opening for writing creates the file, which then stands where the path below needs a
    // directory.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PosSession session(std::make_unique<MemoryCredentialStore>(m_vault),
                       blocker.fileName() + QStringLiteral("/preferences.ini"));

    QCOMPARE(failureOf(session.saveBranchId(3, 12)), PosStorageErrorKind::preferencesAccess);
    // Recent lists are written later than other values, but a push must still report that the
    // preferences cannot be used.
    QCOMPARE(failureOf(session.pushRecentSearch(QStringLiteral("aspirin"), 12)),
             PosStorageErrorKind::preferencesAccess);
    QCOMPARE(failureOf(session.savePinnedProductIds({1}, 12)),
             PosStorageErrorKind::preferencesAccess);
    // The binding token waits for the id and name, so nothing of a failed binding is kept.
    QCOMPARE(failureOf(session.savePharmacyBind(QStringLiteral("b-1"), 12, QStringLiteral("x"))),
             PosStorageErrorKind::preferencesAccess);
    // An empty vault proves the order: the token was not stored first and then left behind without
    // its pharmacy.
    QVERIFY(m_vault->secrets.isEmpty());
}

void TestPosSession::credentialStoreFailureReachesTheCaller()
{
    // Set on the shared vault before the session is built, so the credential calls below are
    // expected to fail with this error.
    m_vault->failure = PosStorageError(PosStorageErrorKind::credentialsUnavailable,
                                       QStringLiteral("no secret service"));
    auto session = newSession();
    const QString token = QStringLiteral("sign-in-5d1c");

    // Uses outcomeOf() because valueOf() and succeeded() would fail the test on the very error
    // that is wanted here.
    const auto saved = outcomeOf(session->saveToken(token));
    const auto *error = std::get_if<PosStorageError>(&saved);
    QVERIFY(error);
    QCOMPARE(error->kind(), PosStorageErrorKind::credentialsUnavailable);
    QVERIFY(error->isCredentialStore());
    QVERIFY(!error->message().isEmpty());
    QCOMPARE(failureOf(session->readToken()), PosStorageErrorKind::credentialsUnavailable);
    QCOMPARE(failureOf(session->clearToken()), PosStorageErrorKind::credentialsUnavailable);
    // The preferences work in this test, and the id and name are saved before the token is tried.
    // The call must still report the credential error as its outcome.
    QCOMPARE(failureOf(session->savePharmacyBind(token, 12, QStringLiteral("x"))),
             PosStorageErrorKind::credentialsUnavailable);

    // Nothing fell back to the preferences.
    QFile file(m_settingsFile);
    // The file is expected to exist because the failed binding had already saved its id and name.
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The same text served as sign-in token and binding token, so one search covers both.
    QVERIFY(!file.readAll().contains(token.toUtf8()));
}

// No window is needed, but the application object is, since handlers are delivered through its
// event loop.
QTEST_GUILESS_MAIN(TestPosSession)
#include "tst_possession.moc"
