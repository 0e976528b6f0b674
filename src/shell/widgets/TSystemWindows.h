#pragma once

class QWidget;
class TWindowRegistry;

/// Lists the program's windows in the order start-up makes them, each with its
/// splash line, and gives every window that exists its factory. A new window
/// is added by giving its entry a factory (and, when the menu must do more
/// than show it, an opener) in its place in TSystemWindows.cpp.
///
/// What the main menu expects of an entry (TWindowRegistry::TOpener):
/// - windows the menu only shows (FormWorkers, FormOperations, FormOperators,
///   FormBackup, FormInfo, FormAbout) need no opener;
/// - FormWork: the opener runs the work window (the menu shows the progress
///   window around it);
/// - FormReport1: the opener receives the report kind (1 to 7) and runs the window;
/// - FormSettings (argument 0: its first page "Stawka"), FormMassDelete,
///   FormInsertRandom, FormQueries, FormReports: the opener runs the window modally;
/// - FormIntro: run by the main window on the first start.
/// FormWork and FormReport1 also declare the properties TFormMain keeps in the
/// INI file (see TFormMain).
///
/// progress is the progress window that the dialog handlers made before start-up
/// reached the windows; it stays theirs.
void RegisterSystemWindows(TWindowRegistry& registry, QWidget* progress);
