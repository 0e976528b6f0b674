#pragma once

#include "common/TDateRange.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

/// Norm time of one execution and rate per minute of an operation.
struct TOperationRec
{
    QTime Time = QTime(0, 0);
    double Rate = 0;
    bool Exists = false; ///< false: no such operation (time and rate stay 0)
};

struct TProductData
{
    QString Name;
    QDate Date; ///< invalid when the product does not exist
};

/// A worker's day: minutes worked, the standard day in minutes, and their ratio in per cent.
struct TWorkerDayStats
{
    int WorkTime = 0;
    int Standard = 0;
    int Division = 0;
};

struct TBaseData
{
    int WorkersCount = 0;
    int ProductsCount = 0;
};
