#pragma once

#include <QByteArray>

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
    /// "ADD KEY …, ADD KEY …" for an ALTER TABLE after the rows; empty when
    /// nothing was moved (then `create` is the statement as it came).
    QByteArray addKeys;

    static TBackupLateKeys Split(const QByteArray& createTable);
};
