#pragma once

#include <QString>
#include <QTest>

/// Statements that look as if they only read but, as the server reads them (or
/// may read them under another quoting mode), write a file or make a read-only
/// session writable again. "%1" stands for the path of a file they would write.
/// Adds the column "statement" and one row per trick.
inline void AddReadOnlyTricks()
{
    using namespace Qt::StringLiterals;
    QTest::addColumn<QString>("statement");
    QTest::newRow("MariaDB comment sets the session writable") << u"/*M!SET SESSION tx_read_only=0, @x=*/ (SELECT 1)"_s;
    QTest::newRow("executable comment sets the session writable")
        << u"/*!SET SESSION tx_read_only=0, @x=*/ (SELECT 1)"_s;
    QTest::newRow("versioned comment sets the session writable")
        << u"/*!50100 SET SESSION tx_read_only=0, @x=*/ SELECT 1"_s;
    QTest::newRow("versioned MariaDB comment") << u"/*M!100000 SET SESSION tx_read_only=0, @x=*/ SELECT 1"_s;
    QTest::newRow("SET after a comment") << u"/* lista */ SET SESSION tx_read_only = 0"_s;
    QTest::newRow("SET transaction_read_only") << u"SET @@SESSION.transaction_read_only = 0"_s;
    QTest::newRow("SET SESSION TRANSACTION") << u"SET SESSION TRANSACTION READ WRITE"_s;
    QTest::newRow("SET STATEMENT") << u"SET STATEMENT tx_read_only=0 FOR SELECT 1"_s;
    QTest::newRow("read-write transaction") << u"START TRANSACTION READ WRITE"_s;
    QTest::newRow("dashes without a blank are minus signs") << u"SELECT 1 --1 INTO OUTFILE '%1'"_s;
    QTest::newRow("outfile in an executable comment") << u"SELECT 1 /*! INTO OUTFILE '%1' */"_s;
    QTest::newRow("outfile in a versioned comment") << u"SELECT 1 /*!50100 INTO OUTFILE '%1' */"_s;
    QTest::newRow("outfile in a MariaDB comment") << u"SELECT 1 /*M! INTO OUTFILE '%1' */"_s;
    QTest::newRow("comment between INTO and OUTFILE") << u"SELECT 1 INTO/**/OUTFILE '%1'"_s;
    QTest::newRow("tab between INTO and OUTFILE") << u"SELECT 1 INTO\tOUTFILE '%1'"_s;
    QTest::newRow("hash comment ends at the line") << u"SELECT 1 # komentarz\nINTO OUTFILE '%1'"_s;
    QTest::newRow("dump file") << u"(SELECT 1) INTO DUMPFILE '%1'"_s;
    QTest::newRow("backslash read literally")
        << u"SELECT '\\' INTO OUTFILE '%1' -- '"_s; // NO_BACKSLASH_ESCAPES: a text, then the file
    QTest::newRow("double quotes as a name") << u"SELECT \"\\\" INTO OUTFILE '%1' -- \""_s; // ANSI_QUOTES
    QTest::newRow("unclosed comment") << u"SELECT 1 /* INTO OUTFILE '%1'"_s;
    QTest::newRow("no-break space after the dashes") << u"SELECT 1 --\u00a0INTO OUTFILE '%1'"_s;
    QTest::newRow("no-break space between INTO and OUTFILE") << u"SELECT 1 INTO\u00a0OUTFILE '%1'"_s;
    QTest::newRow("NUL ends a comment") << u"SELECT 1 #"_s + QChar(0) + u" INTO OUTFILE '%1'"_s;
}
