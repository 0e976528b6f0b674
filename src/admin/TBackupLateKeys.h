#pragma once

#include <QByteArray>
#include <QList>

/// Secondary keys of a restored table built after its rows instead of row by
/// row: InnoDB sorts and builds a whole index far faster than it maintains
/// it through hundreds of thousands of inserts. The table ends up with the
/// same definition either way.
///
/// Only plain keys ("KEY name (columns)" on a line of their own, as SHOW
/// CREATE TABLE writes them) of an InnoDB table without foreign keys are
/// moved; everything else stays in the CREATE TABLE as the script has it.
struct TBackupLateKeys
{
    /// The CREATE TABLE without the keys that can wait.
    QByteArray create;
    /// The moved keys ("KEY name (columns) …"), each for an ALTER TABLE … ADD
    /// after the rows; empty when nothing was moved (then `create` is the
    /// statement as it came).
    QList<QByteArray> keys;

    static TBackupLateKeys Split(const QByteArray& createTable);
};
