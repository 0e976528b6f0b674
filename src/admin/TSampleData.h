#pragma once

#include <QString>

class TDM;

/// How InsertRandomWork splits a count: calls of `batch` entries, the last one
/// taking what is left. Counts below one make no calls.
struct TRandomWorkPlan
{
    int batch = 0;
    int calls = 0;
    /// One per cent of the count, at least one entry a call.
    static TRandomWorkPlan For(int count);
};

/// The sample data of a new installation: the workers, products and operations
/// of a script file, and random work entries made by the database's RandomWork.
/// Both write (the operator's write right is required, TError otherwise) and
/// both refresh the datasets they change. The progress window shows the steps
/// and is hidden again on every way out.
class TSampleData
{
public:
    /// scriptFile: the sample script; empty means "data/demo.sql" beside the program.
    explicit TSampleData(TDM& dm, const QString& scriptFile = {});

    static QString DefaultScriptFile();
    const QString& ScriptFile() const { return m_scriptFile; }

    /// Runs the script in one transaction: a failing statement (or a missing
    /// file) leaves the database as it was and throws TError. When the script
    /// would repeat workers (first and last name) or products (name and symbol)
    /// already present, it is undone as well and false is returned: the sample
    /// data is there already. True when it was loaded.
    bool LoadSampleData();
    /// Has RandomWork insert count entries in calls of one per cent, with
    /// progress, all in one transaction (a failure inserts none). Returns the
    /// number of entries really inserted, which is less than count when there
    /// are no active workers or operations to draw from.
    int InsertRandomWork(int count);

private:
    qlonglong surplusRows();

    TDM& DM;
    QString m_scriptFile;
};
