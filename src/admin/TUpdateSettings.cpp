/*
 * Builds the update folder's address from the configured base, or from the built-in default when
 * the setting is blank, and names the installer for this platform.
 */
#include "admin/TUpdateSettings.h"

#include "common/TIniFile.h"
#include "database/TAppDefaults.h"

using namespace Qt::StringLiterals;

QString UpdateBaseAddress()
{
    QString base = TIniFile(TAppDefaults::instance().fileName()).ReadString(u"program"_s, u"updatebase"_s).trimmed();
    if (base.isEmpty())
        base = u"https://www.brenvik.example"_s;
    // Trailing slashes are dropped so that the "/pliki/" added by UpdateFolderAddress never
    // follows a second slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString UpdateFolderAddress(const QString& serverFolder)
{
    return UpdateBaseAddress() + u"/pliki/"_s + serverFolder + u"/"_s;
}

QString UpdateInstallerName()
{
#ifdef Q_OS_WIN
    return u"Setup.exe"_s;
#else
    // The release's Debian package; the desktop hands it to the package installer.
    return u"brenviks.deb"_s;
#endif
}
