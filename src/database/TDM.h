#pragma once

#include "common/TLogFN.h"
#include "database/TDataModuleTypes.h"
#include "database/TMyConnection.h"
#include "database/TMyHelper.h"
#include "database/TUserData.h"
#include "database/dataset/TDataSet.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>

class TIniFile;
class TMasterDataRules;
class TWorkRules;

/// The data module: the connection the whole program works on, the query helper
/// `My`, the logged-in operator and the settings every window shares.
///
/// Creating it opens the database. On the embedded server that means starting
/// the server on the folder "data" below the working folder and, on the first
/// start, creating the server's system tables and the database "BrenvikS". A
/// failure does not throw: ErrorConnection is set and ConnectionError holds the
/// message (and footer) to show before start-up ends.
class TDM
{
public:
    struct TOptions
    {
        QString programFile; ///< full path of the program; the INI file lies beside it
        QString workDir; ///< the folder that holds "data"; the current folder when empty
        TLogFN log; ///< start-up steps, for the splash window
        /// A local data folder without the program's database is made anew; the
        /// command line asks for none (a mistaken folder must not look like an empty plant).
        bool createDatabase = true;
    };

    explicit TDM(const TOptions& options);
    /// Opens the live connection with ready settings on a server this process
    /// has already started (tests, tools): no INI file, no database set-up.
    /// A failure is reported like the other constructor's (ErrorConnection).
    explicit TDM(const TConnectionSettings& settings);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    /// Runs "sql/fresh.sql" from the parent of the program's folder once, when
    /// the program was started with the single argument "prepare" on the
    /// embedded server; deletes the script, tells the user, disconnects and sets
    /// the terminate flag. Returns whether it ran. An error of the script is
    /// thrown (the file then stays): a script of data statements is rolled
    /// back whole, any other says which of its statements were applied.
    bool PrepareIfEmbedded(const QStringList& arguments);
    /// Where PrepareIfEmbedded looks for the script.
    QString FreshScriptPath() const;

    TMyConnection mc;
    std::unique_ptr<TMyHelper> My;
    TUserData LoggedUser;
    QString IniFileName;
    QString Company = QStringLiteral("Brenvik S — ewidencja pracy akordowej");
    bool ErrorConnection = false;
    QString ConnectionError;
    QString ConnectionErrorFooter;
    /// Start-up stops when this is set (no connection, or the fresh script ran).
    bool Terminate = false;
    /// The MariaDB server answered but has no database of the name the
    /// settings give: CreateServerDatabase can make it.
    bool MissingServerDatabase = false;

    /// Creates the program's database on the server that lacks it (see
    /// TServerSetup) and opens it: the connection is then as after a good
    /// start, with no operator yet. TError with the reason otherwise.
    void CreateServerDatabase(const TLogFN& log = {});

    // ---- the shared datasets, in creation order (the order ReconnectTables opens them) ----
    std::unique_ptr<TDataSet> mtParam;
    std::unique_ptr<TDataSet> mtWorker;
    std::unique_ptr<TDataSet> mtProduct;
    std::unique_ptr<TDataSet> mtOperation;
    std::unique_ptr<TDataSet> mtOperator;
    std::unique_ptr<TDataSet> mtWork;
    /// The six datasets in creation order.
    QList<TDataSet*> DataSets() const;

    /// Binds every dataset to `mc` and opens it (tag 227 stays closed), logging
    /// "Łączenie z : %s" per dataset when `log` is given. Throws on a database error.
    void ReconnectTables(const TLogFN& log = {});

    // ---- work entries ----
    QString CMod() const; ///< the payment mode in force ("M", "O"; empty when unset)
    void SetCMod(const QString& mode);
    /// Recomputes Value of piece-work entries dated d1..d2; returns how many changed.
    int Recalc(const QDate& d1, const QDate& d2);
    /// Sets mtWork's start-up filter from Param "FiltM"; true when filtered.
    bool FilterWorkIfSet();
    TOperationRec GetOperationData(qlonglong OperationID);
    TDateRange GetWorkDateRange();
    QString GetWorkerFullName(const QVariant& WorkerID);
    TProductData GetProductData(qlonglong ProductID);
    QString GetProductName(qlonglong ProductID);
    TWorkerDayStats GetWorkerDayStats(qlonglong w, const QDate& d);
    TBaseData GetBaseData();

    // ---- master data ----
    /// Returns when `dataSet` has a current record with an ID; otherwise shows
    /// the comment (or "Nie wybrano rekordu") as an error and throws TAbort.
    void AbortIfNoRecordSelected(const TDataSet& dataSet, const QString& comment = {});
    bool AdditionalFieldsEnabled();
    int CountWorkForProduct(qlonglong productID);
    int CountWorkForWorker(qlonglong workerID);
    int CountProductOps(qlonglong productID);
    int CountOperatorsWithRight(const QString& right);
    int RenumWorkers();
    /// 32 lowercase hex digits of the MD5 digest of the text's cp1250 bytes.
    static QString MD5Hex(const QString& text);

    // Row colours of the work register.
    QColor clBelowNorm {0xFF, 0x7F, 0x50}; ///< productivity below 100
    QColor clIllness {0xFF, 0xFF, 0x00}; ///< state "C"
    QColor clHoliday {0xBC, 0x8F, 0x8F}; ///< state "U"
    QColor clDayWage {0xD8, 0xBF, 0xD8}; ///< state "D"

    /// Whether the INI file moves the program to a MariaDB server: "server" of a
    /// [connect] section read as a boolean. Throws TError naming the file and the
    /// setting when the section is there but "server" is missing or unreadable.
    static bool UsesServer(const TIniFile& ini);
    /// Where the server settings come from and what they say, password left out.
    static QString ServerSettingsText(const TIniFile& ini);

private:
    void openDatabase(const TOptions& options);
    /// Makes the six datasets (closed, bound to nothing) and hangs the rules on their events.
    void createDataSets();
    void createParam();
    void createWorker();
    void createProduct();
    void createOperation();
    void createOperator();
    void createWork();

    QString m_programFile;
    std::unique_ptr<TWorkRules> m_workRules;
    std::unique_ptr<TMasterDataRules> m_masterDataRules;
};
