#pragma once

#include <QString>

/// Where the update folder lives: the base address of the maker's web server
/// ([program] updatebase in "brenviks.conf"), the path "/pliki/" and the folder
/// name. A missing setting falls back to the maker's own server.
QString UpdateBaseAddress();
QString UpdateFolderAddress(const QString& serverFolder);
/// The installer the update folder offers for this platform.
QString UpdateInstallerName();
