#include "admin/TLicenses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

QList<TLicenseEntry> ProgramLicenses()
{
    return {
        // The sources state no licence of the program's own; nothing is claimed for it here.
        {u"Brenvik S"_s, u"nie określono"_s, {}},
        {u"MariaDB (wbudowany serwer bazy danych, libmariadbd)"_s, u"GPL-2.0"_s, {u"GPL-2.txt"_s}},
        // The LGPL 3 is a set of permissions added to the GPL 3, which therefore comes with it.
        {u"Qt 6"_s, u"LGPL-3.0"_s, {u"LGPL-3.txt"_s, u"GPL-3.txt"_s}},
        {u"libxlsxwriter"_s, u"BSD-2-Clause"_s, {u"libxlsxwriter.txt"_s}},
        {u"libcurl"_s, u"licencja curl"_s, {u"libcurl.txt"_s}},
        {u"OpenSSL 3"_s, u"Apache-2.0"_s, {u"Apache-2.0.txt"_s}},
    };
}

QString LicenseFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"licencje"_s);
}

QString LicenseText(const TLicenseEntry& entry, const QString& folder)
{
    if (entry.files.isEmpty())
        return u"Licencja programu %1 nie została określona."_s.arg(entry.component);
    QStringList parts;
    for (const QString& name : entry.files) {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            parts << QString::fromUtf8(file.readAll());
        else
            parts << u"Nie znaleziono pliku licencji „%1”."_s.arg(QDir::toNativeSeparators(path));
    }
    return parts.join(u"\n\n"_s + QString(72, u'─') + u"\n\n"_s);
}
