#pragma once

// The work register's windows on a data module over a fresh test database:
// one worker per name, a product "ST" with one operation, and the operator's rights.

#include "../../database/DataModuleFixture.h"

#include "common/TClock.h"

#include <QStringList>

#include <optional>

struct TWorkWindowFixture
{
    std::optional<TDataModuleFixture> fx;
    QList<qlonglong> workers;
    qlonglong operation = 0;

    void start() { fx.emplace(); }

    /// Empty tables, the clock on 15 May 2026, an operator with rights, and the
    /// workers (last name and first name) and the operation (norm 1:30, rate 0.50).
    void reset(
        const QStringList& names = {u"Kowalski Jan"_qs}, bool withProduct = true, const QString& rights = u"AU"_qs)
    {
        TClock::setFixed(QDateTime(QDate(2026, 5, 15), QTime(10, 0)));
        fx->reset();
        fx->dm->LoggedUser.Rights = rights;
        workers.clear();
        for (const QString& name : names)
            workers.append(fx->addWorker(name.section(u' ', 1), name.section(u' ', 0, 0)));
        if (withProduct) {
            const qlonglong product = fx->addProduct(u"Stół"_qs, u"ST"_qs);
            operation = fx->addOperation(product, u"Szlifowanie"_qs, QTime(0, 1, 30), 0.50);
        }
        fx->refreshAll();
    }

    TDM& dm() { return *fx->dm; }
    qlonglong count(const QString& where = {})
    {
        return fx->my()
            .Query(u"SELECT COUNT(*) FROM Work"_qs + (where.isEmpty() ? QString() : u" WHERE "_qs + where))
            .toLongLong();
    }
};
