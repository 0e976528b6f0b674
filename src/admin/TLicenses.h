#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// One part of what the program is made of, with the licence it comes under.
struct TLicenseEntry
{
    QString component; ///< as the about window lists it
    QString license; ///< the licence's short name ("GPL-2.0")
    QStringList files; ///< its texts in the licence folder, the main one first
};

/// The program itself, then the libraries it embeds or links: the embedded
/// MariaDB server, Qt 6, libxlsxwriter, libcurl and OpenSSL 3. The build copies
/// the texts into the licence folder under these names (doc/CMakeLists.txt).
QList<TLicenseEntry> ProgramLicenses();

/// The folder "licencje" beside the program.
QString LicenseFolder();

/// The text shown for an entry: its files' texts one after the other; a file
/// that is missing is named in the text instead.
QString LicenseText(const TLicenseEntry& entry, const QString& folder = LicenseFolder());
