/*
 * Checks operator login and operator rights against a real test database. The shared TestDatabase
 * and TOperatorLogin are built once in initTestCase, and init empties the tables before every test
 * function and every data row. Tests that need operators insert them through addOperator, which
 * stores the lower-case hex MD5 of the password's cp1250 bytes. Tests of TRights alone use
 * in-memory users from User() and need no rows. Failures are compared by message text through
 * ErrorOf, which the tests expect to give an empty string when nothing is thrown.
 */
#include "ErrorOf.h"
#include "TestDatabase.h"

#include "common/Cp1250.h"
#include "common/Errors.h"
#include "database/TOperatorLogin.h"
#include "database/TRights.h"
#include "database/dataset/TDataSet.h"

#include <QCryptographicHash>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Registers the enum with Qt's metatype system so it can serve as a QTest data column and be read
// back with QFETCH in checkFirstAdmin.
Q_DECLARE_METATYPE(TFirstAdminCheck::Field)

namespace {

// The digest computed here, apart from the database, of the text's cp1250 bytes.
QString Md5OfCp1250(const QString& text)
{
    // QByteArray::toHex gives lower-case digits, so the result is 32 lower-case characters for the
    // 16-byte MD5, the same form firstAdminPolishPassword expects the database to store.
    return QString::fromLatin1(QCryptographicHash::hash(Cp1250::encode(text), QCryptographicHash::Md5).toHex());
}

// Builds a user purely in memory with a fixed UserID, so rights checks run without any Operator
// row.
TUserData User(const QString& login, const QString& rights)
{
    TUserData user;
    user.UserID = 7;
    user.Login = login;
    user.Rights = rights;
    return user;
}

} // namespace

// QtTest runs each slot in declaration order, and every slot ending in _data supplies the rows for
// the slot of the same name without that suffix.
class TestOperatorLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void validLogin_data();
    void validLogin();
    void wrongPasswordRepeatedThenRight();
    void enlistUsersAlphabeticalActiveOnly();
    void enlistUsersEmptyTable();
    void fillUserData();
    void fillUserDataUnknownId();
    void rights_data();
    void rights();
    void requireWriteMessage();
    void executeRightsSwitchesDataSets_data();
    void executeRightsSwitchesDataSets();
    void firstAdminStoredAndLogsIn();
    void firstAdminOnlyIntoEmptyTable();
    void firstAdminPolishPassword();
    void checkFirstAdmin_data();
    void checkFirstAdmin();
    void addFirstAdminRefusesBadData();

private:
    // Returns the new row's ID from the insert result; active defaults to true, so only tests
    // passing false create inactive operators.
    qlonglong addOperator(const QString& login, const QString& pass, const QString& rights, bool active = true);
    // Counts every row, inactive ones included, so a test can prove that a refused call inserted
    // nothing.
    qlonglong operatorCount();

    // Declared before login, so it is destroyed after login, which is built on db->my().
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TOperatorLogin> login;
};

void TestOperatorLogin::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    // Runs once, before the first test, so the same login object serves all tests.
    login = std::make_unique<TOperatorLogin>(db->my());
}

void TestOperatorLogin::init()
{
    // Runs before every data row as well, so validLogin inserts its operators afresh for each row.
    db->emptyTables();
}

qlonglong TestOperatorLogin::addOperator(const QString& name, const QString& pass, const QString& rights, bool active)
{
    // Stored the way the operators window stores them: the digest as text.
    const TExecResult r = db->my().Exec(u"INSERT INTO Operator (Login, Pass, Rights, Active) "
                                        u"VALUES (:login, :pass, :rights, :active)"_s,
        {{u"login"_s, name}, {u"pass"_s, Md5OfCp1250(pass)}, {u"rights"_s, rights}, {u"active"_s, active}});
    // insertId comes back unsigned from TExecResult and is narrowed to the qlonglong used for IDs
    // throughout these tests.
    return static_cast<qlonglong>(r.insertId);
}

qlonglong TestOperatorLogin::operatorCount()
{
    // Query's result is read straight as a number, so the single COUNT(*) value comes back without
    // walking rows.
    return db->my().Query(u"SELECT COUNT(*) FROM Operator"_s).toLongLong();
}

void TestOperatorLogin::validLogin_data()
{
    QTest::addColumn<QString>("typedLogin");
    QTest::addColumn<QString>("typedPass");
    QTest::addColumn<QString>("who"); // the operator whose ID is expected; empty for 0

    // Rows name the expected operator instead of an ID, because IDs are only known after
    // validLogin inserts the rows.
    QTest::newRow("right pair") << u"kowalski"_s << u"tajne"_s << u"kowalski"_s;
    QTest::newRow("second operator") << u"nowak"_s << u"inne hasło"_s << u"nowak"_s;
    QTest::newRow("wrong password") << u"kowalski"_s << u"tajne1"_s << QString();
    QTest::newRow("password of another") << u"kowalski"_s << u"inne hasło"_s << QString();
    QTest::newRow("password case matters") << u"kowalski"_s << u"TAJNE"_s << QString();
    QTest::newRow("unknown login") << u"wiśniewski"_s << u"tajne"_s << QString();
    QTest::newRow("empty login") << QString() << u"tajne"_s << QString();
    QTest::newRow("empty password") << u"kowalski"_s << QString() << QString();
    // zieliński is stored inactive, so even the correct password yields 0.
    QTest::newRow("inactive with right password") << u"zieliński"_s << u"stare"_s << QString();
    // Quote characters must be matched literally as login and password text; neither row finds an
    // operator.
    QTest::newRow("quote in login") << u"' OR '1'='1"_s << u"' OR '1'='1"_s << QString();
    QTest::newRow("quote in password") << u"kowalski"_s << u"x') OR ('1'='1"_s << QString();
    // pusty was stored with the digest of an empty password, so an empty typed password succeeds
    // here while it fails for kowalski in the "empty password" row.
    QTest::newRow("empty stored password") << u"pusty"_s << QString() << u"pusty"_s;
    // A character cp1250 cannot hold must not be mapped onto a byte that happens to produce the
    // stored digest; the expected ID is 0.
    QTest::newRow("password outside cp1250") << u"kowalski"_s << u"tajne☃"_s << QString();
    // Same rule for the login: the snowman-free "kowalski" exists, but the extra character keeps
    // it from matching.
    QTest::newRow("login outside cp1250") << u"kowalski😀"_s << u"tajne"_s << QString();
    // Stored by hand with a line break: it would reach the INI file as the last login.
    QTest::newRow("login with a line break") << u"ab\n[connect]\nserver=1"_s << u"tajne"_s << QString();
}

void TestOperatorLogin::validLogin()
{
    QFETCH(QString, typedLogin);
    QFETCH(QString, typedPass);
    QFETCH(QString, who);

    QHash<QString, qlonglong> ids;
    ids[u"kowalski"_s] = addOperator(u"kowalski"_s, u"tajne"_s, u"U"_s);
    ids[u"nowak"_s] = addOperator(u"nowak"_s, u"inne hasło"_s, u"AU"_s);
    ids[u"zieliński"_s] = addOperator(u"zieliński"_s, u"stare"_s, u"U"_s, false);
    ids[u"pusty"_s] = addOperator(u"pusty"_s, QString(), QString());
    // Not put into ids because no row expects this operator to log in, even with its right
    // password.
    addOperator(u"ab\n[connect]\nserver=1"_s, u"tajne"_s, u"AU"_s);

    // An empty who means the call must return 0, the value IsValidLogin gives for every refused
    // login.
    const qlonglong expected = who.isEmpty() ? 0 : ids.value(who);
    QCOMPARE(login->IsValidLogin(typedLogin, typedPass), expected);
}

void TestOperatorLogin::wrongPasswordRepeatedThenRight()
{
    const qlonglong id = addOperator(u"kowalski"_s, u"tajne"_s, u"U"_s);
    // Five wrong passwords in a row must not lock the operator out: the sixth attempt with the
    // right password still returns the ID.
    for (int attempt = 0; attempt < 5; ++attempt)
        QCOMPARE(login->IsValidLogin(u"kowalski"_s, u"tajne%1"_s.arg(attempt)), 0);
    QCOMPARE(login->IsValidLogin(u"kowalski"_s, u"tajne"_s), id);
}

void TestOperatorLogin::enlistUsersAlphabeticalActiveOnly()
{
    addOperator(u"Zenon"_s, u"a"_s, u"U"_s);
    addOperator(u"ewa"_s, u"a"_s, u"U"_s);
    addOperator(u"Bartek"_s, u"a"_s, u"U"_s, false);
    addOperator(u"Łucja"_s, u"a"_s, u"A"_s);
    addOperator(u"Lech"_s, u"a"_s, QString());
    addOperator(u"adam"_s, u"a"_s, u"U"_s);

    // Pre-filled with a stale entry to prove EnlistUsers clears the list before filling it.
    QStringList list {u"stary wpis"_s};
    // Six operators are inserted but Bartek is inactive, so 5 are listed; Lech is listed even with
    // empty rights.
    QCOMPARE(login->EnlistUsers(list), 5);
    // Letter case does not split the order; "Ł" comes right after "L".
    QCOMPARE(list, (QStringList {u"adam"_s, u"ewa"_s, u"Lech"_s, u"Łucja"_s, u"Zenon"_s}));
}

void TestOperatorLogin::enlistUsersEmptyTable()
{
    addOperator(u"Bartek"_s, u"a"_s, u"U"_s, false);
    QStringList list {u"stary wpis"_s};
    // The only row is inactive, so the count is 0 and the stale entry is still removed.
    QCOMPARE(login->EnlistUsers(list), 0);
    QVERIFY(list.isEmpty());
}

void TestOperatorLogin::fillUserData()
{
    addOperator(u"kowalski"_s, u"tajne"_s, u"U"_s);
    const qlonglong id = addOperator(u"Świątek"_s, u"x"_s, u"AU"_s);
    // Bypasses addOperator to get NULL Pass and NULL Rights, which addOperator never binds; Active
    // is left to the column default.
    db->my().Exec(u"INSERT INTO Operator (Login, Pass, Rights) VALUES ('bez praw', NULL, NULL)"_s);

    const TUserData user = login->FillUserData(id);
    QCOMPARE(user.UserID, id);
    QCOMPARE(user.Login, u"Świątek"_s);
    QCOMPARE(user.Rights, u"AU"_s);

    // The ID is read back by login because this raw Exec did not keep its insert ID.
    const qlonglong noRights = db->my().Query(u"SELECT ID FROM Operator WHERE Login = 'bez praw'"_s).toLongLong();
    const TUserData readOnly = login->FillUserData(noRights);
    QCOMPARE(readOnly.Login, u"bez praw"_s);
    // NULL rights arrive as an empty string, and empty rights grant no write access.
    QVERIFY(readOnly.Rights.isEmpty());
    QVERIFY(!TRights::CanWrite(readOnly));
}

void TestOperatorLogin::fillUserDataUnknownId()
{
    // Only one row exists after init, so id + 100 cannot match; the expected error message carries
    // that missing number.
    const qlonglong id = addOperator(u"kowalski"_s, u"tajne"_s, u"U"_s);
    QCOMPARE(
        ErrorOf([&] { login->FillUserData(id + 100); }), u"Nie znaleziono operatora o numerze %1."_s.arg(id + 100));
}

void TestOperatorLogin::rights_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("canWrite");
    QTest::addColumn<bool>("administration");

    // By these rows, U grants writing, A grants writing and administration, the letters may appear
    // in any order or amid other letters, and matching is case-sensitive.
    QTest::newRow("U") << u"U"_s << true << false;
    QTest::newRow("A") << u"A"_s << true << true;
    QTest::newRow("AU") << u"AU"_s << true << true;
    QTest::newRow("UA") << u"UA"_s << true << true;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("other letters") << u"XRW"_s << false << false;
    QTest::newRow("lower case u") << u"u"_s << false << false;
    QTest::newRow("letters around") << u"xAy"_s << true << true;
}

void TestOperatorLogin::rights()
{
    QFETCH(QString, rights);
    QFETCH(bool, canWrite);
    QFETCH(bool, administration);

    const TUserData user = User(u"kowalski"_s, rights);
    QCOMPARE(TRights::CanWrite(user), canWrite);
    QCOMPARE(TRights::AdministrationEnabled(user), administration);
    // RequireWrite must throw exactly when CanWrite is false, with the same message in every
    // refused row.
    QCOMPARE(
        ErrorOf([&] { TRights::RequireWrite(user); }), canWrite ? QString() : u"Brak uprawnień do zmiany danych."_s);
}

void TestOperatorLogin::requireWriteMessage()
{
    // QFAIL is reached only if RequireWrite returns instead of throwing.
    try {
        TRights::RequireWrite(User(u"gość"_s, u"R"_s));
        QFAIL("a read-only operator may not write");
    } catch (const TError& e) {
        QCOMPARE(e.message(), u"Brak uprawnień do zmiany danych."_s);
        // The footer names the operator in typographic quotes.
        QCOMPARE(e.footer(), u"Operator „gość” ma uprawnienia tylko do odczytu."_s);
    }
    try {
        TRights::RequireWrite(User(QString(), QString()));
        QFAIL("a read-only operator may not write");
    } catch (const TError& e) {
        // With an empty login the footer switches to a generic wording instead of showing empty
        // quotes.
        QCOMPARE(e.footer(), u"Zalogowany operator ma uprawnienia tylko do odczytu."_s);
    }
}

void TestOperatorLogin::executeRightsSwitchesDataSets_data()
{
    // Reuses the rights rows so that Apply is checked against the same write table as CanWrite.
    rights_data();
}

void TestOperatorLogin::executeRightsSwitchesDataSets()
{
    QFETCH(QString, rights);
    QFETCH(bool, canWrite);

    // owned keeps the datasets alive; dataSets is the list of plain pointers that Apply receives.
    std::vector<std::unique_ptr<TDataSet>> owned;
    QList<TDataSet*> dataSets;
    for (const QString& table : {u"Param"_s, u"Worker"_s, u"Product"_s, u"Operation"_s, u"Operator"_s, u"Work"_s}) {
        owned.push_back(std::make_unique<TDataSet>(u"mt"_s + table));
        owned.back()->setConnection(&db->connection());
        owned.back()->setTableName(table);
        dataSets << owned.back().get();
    }
    dataSets << nullptr; // a dataset not made yet is passed over

    // Apply is expected to hand back the rights string it applied, unchanged.
    QCOMPARE(TRights::Apply(User(u"kowalski"_s, rights), dataSets), rights);
    // Every dataset that exists must be read-only exactly when the rights do not allow writing.
    for (TDataSet* dataSet : std::as_const(dataSets)) {
        if (dataSet)
            QCOMPARE(dataSet->ReadOnly(), !canWrite);
    }
}

void TestOperatorLogin::firstAdminStoredAndLogsIn()
{
    // init left the table empty, so NoOperators holds before the first admin is added.
    QVERIFY(login->NoOperators());
    // The login is given with spaces around it, and the checks below expect it stored trimmed as
    // "Szef".
    const qlonglong id = login->AddFirstAdmin(u"  Szef "_s, u"Start123"_s);
    QVERIFY(id > 0);
    QVERIFY(!login->NoOperators());

    const TExecResult r
        = db->my().Exec(u"SELECT Login, Pass, Rights, Active, MD5(:pass) FROM Operator WHERE ID = :id"_s,
            {{u"pass"_s, u"Start123"_s}, {u"id"_s, id}});
    const TResultSet& row = r.first();
    QCOMPARE(row.rowCount(), 1);
    QCOMPARE(row.value(0, 0).toString(), u"Szef"_s);
    // The password is pure ASCII, so the server's MD5 of the bound text equals the cp1250 digest;
    // firstAdminPolishPassword covers letters where the two encodings differ.
    QCOMPARE(row.value(0, 1).toString(), row.value(0, 4).toString());
    QCOMPARE(row.value(0, 1).toString(), Md5OfCp1250(u"Start123"_s));
    // The first admin gets rights AU and is active, so it can both write and administer.
    QCOMPARE(row.value(0, 2).toString(), u"AU"_s);
    QCOMPARE(row.value(0, 3).toBool(), true);

    // Logging in needs the trimmed login, the form that was stored.
    QCOMPARE(login->IsValidLogin(u"Szef"_s, u"Start123"_s), id);
    const TUserData user = login->FillUserData(id);
    QVERIFY(TRights::CanWrite(user));
    QVERIFY(TRights::AdministrationEnabled(user));
}

void TestOperatorLogin::firstAdminOnlyIntoEmptyTable()
{
    addOperator(u"Bartek"_s, u"a"_s, u"U"_s, false); // an inactive operator is still an operator
    QVERIFY(!login->NoOperators());
    // Refused because an operator row exists at all, whether or not it is active.
    QCOMPARE(ErrorOf([&] { login->AddFirstAdmin(u"Szef"_s, u"Start123"_s); }), u"W bazie danych jest już operator."_s);
    // The count staying 1 proves the refused call inserted nothing.
    QCOMPARE(operatorCount(), 1);
    QCOMPARE(login->IsValidLogin(u"Szef"_s, u"Start123"_s), 0);
}

void TestOperatorLogin::firstAdminPolishPassword()
{
    // Every letter with a diacritic has different bytes in cp1250 and UTF-8, so the digest reveals
    // which bytes were hashed.
    const QString pass = u"Zażółć gęślą jaźń"_s;
    const qlonglong id = login->AddFirstAdmin(u"Łukasz"_s, pass);
    const QString stored = db->my().Query(u"SELECT Pass FROM Operator WHERE ID = %d"_s, id).toString();
    QCOMPARE(stored, Md5OfCp1250(pass));
    // The UTF-8 digest would differ: the database really hashed cp1250 bytes.
    QVERIFY(stored != QString::fromLatin1(QCryptographicHash::hash(pass.toUtf8(), QCryptographicHash::Md5).toHex()));
    QCOMPARE(stored.size(), 32);
    // Comparing with the lower-cased copy checks the stored digest contains no upper-case hex
    // digits.
    QCOMPARE(stored, stored.toLower());

    QCOMPARE(login->IsValidLogin(u"Łukasz"_s, pass), id);
    // The same words without diacritics must not log in, so letters are not folded to ASCII before
    // hashing.
    QCOMPARE(login->IsValidLogin(u"Łukasz"_s, u"Zazolc gesla jazn"_s), 0);
    QStringList list;
    QCOMPARE(login->EnlistUsers(list), 1);
    // A login with a Polish capital letter is listed exactly as stored.
    QCOMPARE(list, QStringList {u"Łukasz"_s});
}

void TestOperatorLogin::checkFirstAdmin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<TFirstAdminCheck::Field>("field");
    QTest::addColumn<QString>("message");

    using F = TFirstAdminCheck::Field;
    // Each row gives the field the check should point at and its exact message; None with an empty
    // message means accepted.
    QTest::newRow("all right") << u"admin"_s << u"abc"_s << u"abc"_s << F::None << QString();
    QTest::newRow("Polish letters") << u"Żaneta"_s << u"łąka"_s << u"łąka"_s << F::None << QString();
    // 32 characters is the longest login accepted; the "33 characters" row is refused.
    QTest::newRow("32 characters") << QString(32, u'a') << u"abc"_s << u"abc"_s << F::None << QString();
    // Line breaks and tabs in a login are both refused with the same message.
    QTest::newRow("line break in login") << u"ab\n[connect]"_s << u"abc"_s << u"abc"_s << F::Login
                                         << u"Login zawiera niedozwolone znaki (np. koniec wiersza)."_s;
    QTest::newRow("tab in login") << u"ab\tc"_s << u"abc"_s << u"abc"_s << F::Login
                                  << u"Login zawiera niedozwolone znaki (np. koniec wiersza)."_s;
    QTest::newRow("empty login") << QString() << u"abc"_s << u"abc"_s << F::Login
                                 << u"Proszę podać login administratora."_s;
    // A login of spaces only is treated as empty.
    QTest::newRow("blank login") << u"   "_s << u"abc"_s << u"abc"_s << F::Login
                                 << u"Proszę podać login administratora."_s;
    QTest::newRow("33 characters") << QString(33, u'a') << u"abc"_s << u"abc"_s << F::Login
                                   << u"Login może mieć najwyżej 32 znaki."_s;
    QTest::newRow("login outside cp1250") << u"admin☃"_s << u"abc"_s << u"abc"_s << F::Login
                                          << u"Login zawiera znaki, których baza danych nie zapisze."_s;
    // The repeat is empty too, yet the error is on Pass, so the password is checked before the
    // repeat.
    QTest::newRow("empty password") << u"admin"_s << QString() << QString() << F::Pass
                                    << u"Proszę podać hasło administratora."_s;
    QTest::newRow("password outside cp1250") << u"admin"_s << u"ab€c😀"_s << u"ab€c😀"_s << F::Pass
                                             << u"Hasło zawiera znaki, których baza danych nie zapisze."_s;
    QTest::newRow("passwords differ") << u"admin"_s << u"abc"_s << u"abd"_s << F::Repeat
                                      << u"Hasła nie są jednakowe."_s;
    QTest::newRow("repeat empty") << u"admin"_s << u"abc"_s << QString() << F::Repeat << u"Hasła nie są jednakowe."_s;
    QTest::newRow("passwords differ by a space")
        << u"admin"_s << u"abc"_s << u"abc "_s << F::Repeat << u"Hasła nie są jednakowe."_s;
}

void TestOperatorLogin::checkFirstAdmin()
{
    QFETCH(QString, name);
    QFETCH(QString, pass);
    QFETCH(QString, repeat);
    QFETCH(TFirstAdminCheck::Field, field);
    QFETCH(QString, message);

    // CheckFirstAdmin is static and needs no database, so these rows insert nothing.
    const TFirstAdminCheck check = TOperatorLogin::CheckFirstAdmin(name, pass, repeat);
    QCOMPARE(check.field, field);
    QCOMPARE(check.message, message);
    // ok() must be true exactly when no field is flagged.
    QCOMPARE(check.ok(), field == TFirstAdminCheck::Field::None);
}

void TestOperatorLogin::addFirstAdminRefusesBadData()
{
    // AddFirstAdmin applies the same login and password checks as CheckFirstAdmin and throws the
    // first message found.
    QCOMPARE(ErrorOf([&] { login->AddFirstAdmin(u" "_s, u"abc"_s); }), u"Proszę podać login administratora."_s);
    QCOMPARE(ErrorOf([&] { login->AddFirstAdmin(u"admin"_s, QString()); }), u"Proszę podać hasło administratora."_s);
    // Both refusals left the table empty.
    QCOMPARE(operatorCount(), 0);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestOperatorLogin)
#include "TestOperatorLogin.moc"
