#include "work/TMultidayState.h"

#include "common/Progress.h"
#include "database/TDM.h"
#include "database/TRights.h"
#include "database/TTransaction.h"

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace TMultidayState {

QChar LetterFor(int itemIndex)
{
    const QString letters = u"UCD"_s;
    return letters.at(qBound(0, itemIndex, 2));
}

int Write(TDM& dm, const TIntArr& workerIds, const QDate& first, const QDate& last, QChar letter)
{
    TRights::RequireWrite(dm.LoggedUser);
    if (workerIds.Count() == 0)
        return 0;

    // One name query per worker, not per row.
    QHash<qint32, QString> names;
    for (qint32 id : workerIds.a)
        if (!names.contains(id))
            names.insert(id, dm.GetWorkerFullName(id));

    // Hides the progress window however the writing ends.
    struct THideProgress
    {
        ~THideProgress() { Go(QString()); }
    } hideProgress;
    TTransaction transaction(dm.mc);
    QElapsedTimer shown;
    int written = 0;
    QDate day = first;
    do {
        // One statement per day keeps the rows in the ticked order and the
        // commit cheap; the progress line still names every row.
        const QString dayText = day.toString(u"yyyy-MM-dd"_s);
        QStringList rows;
        TSqlParams params;
        params.bind(u"d"_s, day);
        params.bind(u"s"_s, QString(letter));
        for (int i = 0; i < workerIds.Count(); ++i) {
            const qint32 id = workerIds.px(i);
            // Repainting the window for each of thousands of rows would cost more than the rows.
            if (!shown.isValid() || shown.elapsed() >= 40) {
                Go(u"Ustawianie statusu: %1, %2"_s.arg(dayText, names.value(id)));
                shown.start();
            }
            const QString key = u"w%1"_s.arg(i);
            rows.append(u"(:d, :%1, :s)"_s.arg(key));
            params.bind(key, id);
        }
        dm.My->Exec(u"INSERT INTO Work (Date, Worker_ID, State) VALUES "_s + rows.join(u", "_s), params);
        written += workerIds.Count();
        day = day.addDays(1);
    } while (day <= last);
    transaction.Commit();
    return written;
}

} // namespace TMultidayState
