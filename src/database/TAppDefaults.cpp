/*
 * Reads installation settings from an INI file through one shared TAppDefaults: the [database]
 * section gives the server account and the password key text, and [program] gives the web page.
 * The file is the one set with setFileName or, when none is set, a fixed file name in the
 * program's folder. Each read opens the file anew.
 */
#include "database/TAppDefaults.h"

#include "common/Errors.h"
#include "common/TIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TAppDefaults& TAppDefaults::instance()
{
    // A function-local static is made on the first call and shared afterwards, so setFileName
    // affects every later read.
    static TAppDefaults defaults;
    return defaults;
}

void TAppDefaults::setFileName(const QString& fileName)
{
    m_fileName = fileName;
}

QString TAppDefaults::fileName() const
{
    if (!m_fileName.isEmpty())
        return m_fileName;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brenviks.conf"));
}

QString TAppDefaults::value(const QString& key) const
{
    return TIniFile(fileName()).ReadString(QStringLiteral("database"), key);
}

QString TAppDefaults::passwordKeyText() const
{
    // An installed program finds the file through a link beside itself; the
    // messages name the file the administrator edits.
    const QFileInfo file(fileName());
    // Messages name the link's target, the file an administrator edits, while the checks below
    // follow the link.
    const QString shown = QDir::toNativeSeparators(file.isSymLink() ? file.symLinkTarget() : fileName());
    if (!file.isFile())
        throw TError(QStringLiteral("Brak pliku ustawień instalacji %1.").arg(shown),
            QStringLiteral("Plik (konto serwera bazy danych i klucz haseł) jest częścią instalacji programu; proszę "
                           "go odtworzyć."));
    if (!file.isReadable())
        throw TError(QStringLiteral("Brak dostępu do pliku ustawień instalacji %1.").arg(shown),
            QStringLiteral("Plik (konto serwera bazy danych i klucz haseł) czytają tylko członkowie grupy „%1”. "
                           "Administrator dodaje do niej użytkownika poleceniem: adduser %2 %1; zmiana działa od "
                           "następnego zalogowania.")
                .arg(file.group(), qEnvironmentVariable("USER", QStringLiteral("UŻYTKOWNIK"))));
    // An absent keytext and an empty one both throw here.
    const QString key = value(QStringLiteral("keytext"));
    if (key.isEmpty())
        throw TError(QStringLiteral("Brak klucza haseł w pliku ustawień %1.").arg(shown),
            QStringLiteral("Plik jest częścią instalacji programu; proszę go odtworzyć."));
    return key;
}

QString TAppDefaults::serverUser() const
{
    return value(QStringLiteral("user"));
}

QString TAppDefaults::serverPassword() const
{
    return value(QStringLiteral("password"));
}

QString TAppDefaults::makerWebPage() const
{
    const QString page
        = TIniFile(fileName()).ReadString(QStringLiteral("program"), QStringLiteral("website")).trimmed();
    // A blank or whitespace-only setting falls back to the fixed page.
    return page.isEmpty() ? QStringLiteral("https://www.brenvik.example/") : page;
}
