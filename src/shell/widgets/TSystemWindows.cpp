/*
 * Fills the window registry with every program window in the order start-up makes them, each with
 * the splash line logged before it is made. Most entries get a factory that builds the window from
 * the data module, and some also get an opener that the menu calls instead of a plain show.
 * Windows that need another window at run time keep a pointer to the registry and look that window
 * up by object name when called. Only a factory that reads another window while constructing
 * depends on that window being listed above it.
 */
#include "shell/widgets/TSystemWindows.h"

#include "admin/widgets/TFormAbout.h"
#include "admin/widgets/TFormBackup.h"
#include "admin/widgets/TFormInfo.h"
#include "admin/widgets/TFormInsertRandom.h"
#include "admin/widgets/TFormIntro.h"
#include "admin/widgets/TFormMassDelete.h"
#include "admin/widgets/TFormMoveToServer.h"
#include "admin/widgets/TFormSessions.h"
#include "admin/widgets/TFormSettings.h"
#include "common/widgets/TFormHint.h"
#include "database/TDM.h"
#include "masterdata/widgets/TFormOperations.h"
#include "masterdata/widgets/TFormOperators.h"
#include "masterdata/widgets/TFormWorkers.h"
#include "reports/widgets/TFormQueries.h"
#include "reports/widgets/TFormReport1.h"
#include "reports/widgets/TFormReports.h"
#include "shell/widgets/TFormMain.h"
#include "shell/widgets/TWindowRegistry.h"
#include "work/widgets/TFormMultiday.h"
#include "work/widgets/TFormSetDates.h"
#include "work/widgets/TFormWork.h"

using namespace Qt::StringLiterals;

// Every object name is added once only, since Add throws TError on a duplicate.
void RegisterSystemWindows(TWindowRegistry& registry, QWidget* progress)
{
    using TContext = TWindowContext;
    // The main window is the only one here whose constructor receives the registry as well as the
    // data module.
    registry.Add(u"FormMain"_s, u"Tworzenie formularza głównego."_s,
        [](TContext& c) { return std::make_unique<TFormMain>(c.dm, c.registry); });
    // No factory: with a null progress the entry yields no window, so IsAvailable is false and
    // Create returns null after its line is logged.
    registry.Add(u"FormProgress"_s, u"Tworzenie formularza postępu."_s);
    // SetExisting stores the pointer without taking ownership, so Clear never deletes the progress
    // window.
    if (progress)
        registry.SetExisting(u"FormProgress"_s, progress);
    registry.Add(u"FormWorkers"_s, u"Tworzenie formularza pracowników."_s,
        [](TContext& c) { return std::make_unique<TFormWorkers>(c.dm); });
    registry.Add(u"FormOperations"_s, u"Tworzenie formularza produktów i czynności."_s,
        [](TContext& c) { return std::make_unique<TFormOperations>(c.dm); });
    registry.Add(u"FormOperators"_s, u"Tworzenie formularza operatorów."_s,
        [](TContext& c) { return std::make_unique<TFormOperators>(c.dm); });
    registry.Add(
        u"FormWork"_s, u"Tworzenie formularza pracy akordowej."_s,
        [](TContext& c) {
            auto work = std::make_unique<TFormWork>(c.dm);
            // The two dialogs are made after the register; they are looked up when used.
            TWindowRegistry* windows = &c.registry;
            // False both when the multiday dialog was not made and when its Run reports nothing
            // written.
            work->RunMultiday = [windows] {
                auto* dialog = windows->WindowAs<TFormMultiday>(u"FormMultiday"_s);
                return dialog && dialog->Run();
            };
            // Yields 0 when the set-dates dialog was not made, otherwise whatever its Run returns.
            work->RunSetDates = [windows] {
                auto* dialog = windows->WindowAs<TFormSetDates>(u"FormSetDates"_s);
                return dialog ? dialog->Run() : 0;
            };
            return work;
        },
        [](QWidget* window, int) { static_cast<TFormWork*>(window)->Run(); });
    registry.Add(u"FormMultiday"_s, u"Tworzenie formularza statusu wielodniowego."_s,
        [](TContext& c) { return std::make_unique<TFormMultiday>(c.dm); });
    registry.Add(
        u"FormSettings"_s, u"Tworzenie formularza ustawień."_s,
        [](TContext& c) { return std::make_unique<TFormSettings>(c.dm); },
        [](QWidget* w, int page) { static_cast<TFormSettings*>(w)->Run(page); });
    registry.Add(u"FormBackup"_s, u"Tworzenie formularza archiwizacji."_s,
        [](TContext& c) { return std::make_unique<TFormBackup>(c.dm); });
    registry.Add(
        u"FormMassDelete"_s, u"Tworzenie formularza usuwania danych."_s,
        [](TContext& c) { return std::make_unique<TFormMassDelete>(c.dm); },
        [](QWidget* w, int) { static_cast<TFormMassDelete*>(w)->Run(); });
    registry.Add(
        u"FormMoveToServer"_s, u"Tworzenie formularza przenoszenia danych na serwer."_s,
        [](TContext& c) {
            auto form = std::make_unique<TFormMoveToServer>(c.dm);
            TWindowRegistry* windows = &c.registry;
            // The raw registry pointer stays valid for the form's life, because the registry's
            // destructor destroys the windows it owns, this one included.
            form->EndRun = [windows] {
                if (auto* main = windows->WindowAs<TFormMain>(u"FormMain"_s))
                    main->EndRun();
            };
            return form;
        },
        [](QWidget* w, int) { static_cast<TFormMoveToServer*>(w)->Run(); });
    // Only the data module's connection is passed, not the whole module.
    registry.Add(u"FormSessions"_s, u"Tworzenie formularza pracujących stanowisk."_s,
        [](TContext& c) { return std::make_unique<TFormSessions>(c.dm.mc); });
    // FormInfo, FormAbout and FormHint take nothing from the context.
    registry.Add(
        u"FormInfo"_s, u"Tworzenie formularza zegara."_s, [](TContext&) { return std::make_unique<TFormInfo>(); });
    registry.Add(u"FormAbout"_s, u"Tworzenie formularza \"O programie\""_s,
        [](TContext&) { return std::make_unique<TFormAbout>(); });
    registry.Add(
        u"FormReport1"_s, u"Tworzenie formularza raportu 1"_s,
        [](TContext& c) { return std::make_unique<TFormReport1>(c.dm); },
        [](QWidget* window, int kind) { static_cast<TFormReport1*>(window)->Run(kind); });
    registry.Add(
        u"FormReports"_s, u"Tworzenie formularza statystyk"_s,
        [](TContext& c) { return std::make_unique<TFormReports>(c.dm.LoggedUser, &c.dm.mc); },
        [](QWidget* window, int) { static_cast<TFormReports*>(window)->Open(); });
    registry.Add(
        u"FormHint"_s, u"Tworzenie formularza podpowiedzi"_s, [](TContext&) { return std::make_unique<TFormHint>(); });
    registry.Add(
        u"FormInsertRandom"_s, u"Tworzenie formularza wstawiania losowych danych"_s,
        [](TContext& c) { return std::make_unique<TFormInsertRandom>(c.dm); },
        [](QWidget* w, int) { static_cast<TFormInsertRandom*>(w)->Run(); });
    registry.Add(
        u"FormIntro"_s, u"Tworzenie formularza powitalnego"_s,
        [](TContext& c) {
            // Both windows are read while constructing, so FormSettings and FormInsertRandom must
            // stay listed above FormIntro; one that was not made reaches TFormIntro as null.
            return std::make_unique<TFormIntro>(c.registry.WindowAs<TFormSettings>(u"FormSettings"_s),
                c.registry.WindowAs<TFormInsertRandom>(u"FormInsertRandom"_s));
        },
        [](QWidget* w, int) { static_cast<TFormIntro*>(w)->Run(); });
    registry.Add(
        u"FormQueries"_s, u"Tworzenie formularza kwerend zaawansowanych"_s,
        [](TContext& c) { return std::make_unique<TFormQueries>(c.dm.LoggedUser, &c.dm.mc); },
        [](QWidget* window, int) { static_cast<TFormQueries*>(window)->Open(); });
    // Listed last, so FormWork can only reach it through its lookup when it runs.
    registry.Add(u"FormSetDates"_s, u"Tworzenie formularza ustawiania dat"_s,
        [](TContext& c) { return std::make_unique<TFormSetDates>(c.dm); });
}
