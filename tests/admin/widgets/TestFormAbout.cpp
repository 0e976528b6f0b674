/*
 * Qt Test cases for the about window. The version label must equal the version found in the
 * project's top-level CMake file, read from the source tree rather than the build. The packaging
 * CMake file must take that version and name none of its own. The licences label must open a
 * single licences window, by mouse click or by the Space key, whose table lists the embedded
 * libraries with their licences. Each case builds its own about window and waits until it is
 * exposed before looking up children by object name.
 */
#include "ModalSteps.h"
#include "admin/widgets/TFormAbout.h"
#include "admin/widgets/TFormLicenses.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

/// The version the CMake project states, read from the source, not from the build.
QString projectVersion()
{
    // BRENVIK_SOURCE_DIR must be a string-literal macro, since it is joined to the path at compile
    // time. A file that cannot be opened gives an empty string, which showsTheProjectVersion
    // rejects before comparing.
    QFile file(QStringLiteral(BRENVIK_SOURCE_DIR "/CMakeLists.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Captures the dotted digits after the VERSION keyword of the project() call. The pattern is
    // static so it is compiled once. When nothing matches, captured(1) returns an empty string.
    static const QRegularExpression version(uR"(project\(BrenvikS VERSION ([0-9.]+))"_s);
    return version.match(QString::fromUtf8(file.readAll())).captured(1);
}

// Looks up a descendant by object name and ends the whole test run through qFatal instead of
// returning null, so callers dereference the result without a check.
template<typename T> T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace

class TestFormAbout : public QObject
{
    Q_OBJECT

private slots:
    void showsTheProjectVersion();
    void packageCarriesTheSameVersion();
    void licencesLinkListsTheEmbeddedParts();
    void licencesOpenByKeyboard();
};

void TestFormAbout::showsTheProjectVersion()
{
    const QString version = projectVersion();
    // Rules out an empty version on both sides of the later comparison passing as equal.
    QVERIFY(!version.isEmpty());
    TFormAbout about;
    about.show();
    // The label is read only after the window is mapped and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(child<QLabel>(&about, "lversion")->text(), version);
}

void TestFormAbout::packageCarriesTheSameVersion()
{
    // One version: the package takes the project's, it names none of its own.
    QFile packaging(QStringLiteral(BRENVIK_SOURCE_DIR "/packaging/CMakeLists.txt"));
    QVERIFY(packaging.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(packaging.readAll());
    // Requires the packaging version to come from PROJECT_VERSION.
    QVERIFY(text.contains(u"set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})"_s));
    // Rejects CPACK_PACKAGE_VERSION followed by a digit anywhere in the file, so a literal version
    // fails even when the PROJECT_VERSION line is also present.
    QVERIFY(!text.contains(QRegularExpression(uR"(CPACK_PACKAGE_VERSION\s+[0-9])"_s)));
}

void TestFormAbout::licencesLinkListsTheEmbeddedParts()
{
    TFormAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QLabel* link = child<QLabel>(&about, "lLicenses");
    QCOMPARE(link->text(), u"Licencje"_s);
    QTest::mouseClick(link, Qt::LeftButton);
    // The licences window is searched among the about window's children, so it must be created
    // with the about window as its parent.
    auto* window = about.findChild<TFormLicenses*>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), u"Licencje"_s);
    auto* table = child<QTableWidget>(window, "tvLicenses");
    QStringList rows;
    // Joins the first two columns of each row as "name | licence", so the whole table is compared
    // in order in one step.
    for (int row = 0; row < table->rowCount(); ++row)
        rows << table->item(row, 0)->text() + u" | "_s + table->item(row, 1)->text();
    QCOMPARE(rows,
        (QStringList {u"Brenvik S | nie określono"_s,
            u"MariaDB (wbudowany serwer bazy danych, libmariadbd) | GPL-2.0"_s, u"Qt 6 | LGPL-3.0"_s,
            u"libxlsxwriter | BSD-2-Clause"_s, u"libcurl | licencja curl"_s, u"OpenSSL 3 | Apache-2.0"_s}));
    // A second click brings the same window forward.
    QTest::mouseClick(link, Qt::LeftButton);
    // Exactly one licences child after two clicks: the second click must reuse the existing window
    // instead of creating another.
    QCOMPARE(about.findChildren<TFormLicenses*>().size(), 1);
}

void TestFormAbout::licencesOpenByKeyboard()
{
    TFormAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    child<QLabel>(&about, "lLicenses")->setFocus();
    // With the label focused, Space must open the licences window just as a click does.
    PressKey(&about, Qt::Key_Space);
    auto* window = about.findChild<TFormLicenses*>();
    QVERIFY(window && window->isVisible());
}

QTEST_MAIN(TestFormAbout)
#include "TestFormAbout.moc"
