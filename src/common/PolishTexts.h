#pragma once

class QCoreApplication;

/// Qt's own texts (file dialogs, the fields' context menus, standard buttons,
/// its error texts) in Polish, whatever language the desktop speaks, and the
/// system's error texts ("Nie ma takiego pliku ani katalogu") in Polish where
/// the system has them. Returns false when Qt's Polish translation is missing.
bool InstallPolishTexts(QCoreApplication& app);
