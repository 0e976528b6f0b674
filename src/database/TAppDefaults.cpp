#include "database/TAppDefaults.h"

#include "common/Errors.h"
#include "common/TIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TAppDefaults& TAppDefaults::instance()
{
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
    if (!QFileInfo(fileName()).isFile())
        throw TError(QStringLiteral("Brak pliku ustawień instalacji %1.").arg(QDir::toNativeSeparators(fileName())),
            QStringLiteral("Plik (konto serwera bazy danych i klucz haseł) jest częścią instalacji programu; proszę "
                           "go odtworzyć."));
    const QString key = value(QStringLiteral("keytext"));
    if (key.isEmpty())
        throw TError(QStringLiteral("Brak klucza haseł w pliku ustawień %1.").arg(QDir::toNativeSeparators(fileName())),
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
    return page.isEmpty() ? QStringLiteral("https://www.brenvik.example/") : page;
}
