-- Set-up script of the BrenvikS database.
--
-- Creates the tables, the report tables and every stored function and
-- procedure the program calls, in the current database. Runs in the mariadb
-- command-line client as it stands and through the program's own script
-- runner (DELIMITER lines, comments and quoted delimiters only).
-- Tables are created only when missing and the routines are replaced, so the
-- script may be run again over an existing database to refresh the routines.
--
-- The file is UTF-8 whatever the terminal's locale: the command-line client
-- reads it so, and the program's runner reads it as characters anyway.
SET NAMES utf8mb4;

-- ---------------------------------------------------------------------------
-- Tables
-- ---------------------------------------------------------------------------

-- Named settings shared by everyone who uses the database; written with
-- REPLACE, hence the primary key on Symbol.
CREATE TABLE IF NOT EXISTS Param (
  Symbol VARCHAR(32)  NOT NULL PRIMARY KEY,
  Flo    DOUBLE       NULL,
  Str    VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci;

CREATE TABLE IF NOT EXISTS Worker (
  ID        INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  FirstName VARCHAR(32)  NULL,
  LastName  VARCHAR(64)  NULL,
  Active    TINYINT(1)   NOT NULL DEFAULT 1,
  KEY ixWorkerName (LastName, FirstName)
) ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci;

CREATE TABLE IF NOT EXISTS Product (
  ID     INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Name   VARCHAR(128) NULL,
  Symbol VARCHAR(12)  NULL,
  Date   DATE         NULL,
  Active TINYINT(1)   NOT NULL DEFAULT 1
) ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci;

-- Time is the norm time of one execution, Rate the money per minute of it.
CREATE TABLE IF NOT EXISTS Operation (
  ID         INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Product_ID INT UNSIGNED NULL,
  Numer      INT UNSIGNED NULL,
  Name       VARCHAR(128) NULL,
  Time       TIME         NULL,
  Rate       DOUBLE       NULL,
  KEY ixOperationProduct (Product_ID, Numer)
) ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci;

CREATE TABLE IF NOT EXISTS Operator (
  ID     INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Login  VARCHAR(32)  NULL,
  Pass   VARCHAR(32)  NULL,
  Rights VARCHAR(8)   NULL,
  Active TINYINT(1)   NOT NULL DEFAULT 1,
  KEY ixOperatorLogin (Login)
) ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci;

-- Quantity stays signed: the program itself refuses values below 1 with its
-- own message instead of a server error.
CREATE TABLE IF NOT EXISTS Work (
  ID           INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Date         DATE         NULL,
  Worker_ID    INT UNSIGNED NULL,
  State        CHAR(1)      NULL,
  Operation_ID INT UNSIGNED NULL,
  Time         TIME         NULL,
  Rate         DOUBLE       NULL,
  Quantity     INT          NULL,
  Info         VARCHAR(255) NULL,
  DefTime      TIME         NULL,
  ExpTime      TIME         NULL,
  Productivity INT          NULL,
  Value        DOUBLE       NULL,
  CMod         CHAR(1)      NULL,
  KEY ixWorkWorker (Worker_ID, Date),
  KEY ixWorkOperation (Operation_ID, Date),
  -- The work grid sorts by cost; its pages and exports walk this index.
  KEY ixWorkValue (Value),
  -- Sorted by the worker's or the operation's name, the grid reads each
  -- name's entries in ID order through these (InnoDB appends the ID).
  KEY ixWorkWorkerID (Worker_ID),
  KEY ixWorkOperationID (Operation_ID),
  -- Date ranges (filters, reports) and the footer sums of a date range read
  -- this index alone, not the rows.
  KEY ixWorkDateSums (Date, Time, Quantity, Value)
) ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci;

-- A database made before an index existed gets it when the script runs again
-- (a start that finds an older SchemaVer runs it).
CREATE INDEX IF NOT EXISTS ixWorkValue ON Work (Value);
CREATE INDEX IF NOT EXISTS ixWorkWorkerID ON Work (Worker_ID);
CREATE INDEX IF NOT EXISTS ixWorkOperationID ON Work (Operation_ID);
CREATE INDEX IF NOT EXISTS ixWorkDateSums ON Work (Date, Time, Quantity, Value);
-- The index on the date alone is the beginning of the one above: one less to write and cache.
DROP INDEX IF EXISTS ixWorkDate ON Work;

-- Sums of Work per day, kept by Work's triggers: the work register's footer
-- reads a few hundred of these rows instead of every entry. Day and NoDate
-- key a day (an entry without a date has one of its own); Date is the entry's
-- own date, so a condition on Date picks whole days here exactly as there.
-- Each sum has its count of non-null values: a sum over nothing but NULLs is
-- NULL. Value is a DOUBLE shown to the grosz; its sum is the sum of the shown
-- amounts, each rounded half away from zero in decimal
-- (ROUND(CAST(Value AS DECIMAL(65,30)), 2), as the grid's footer sums the
-- rows), kept exactly, so that adding and taking away never drift. A day may
-- stay with a count of 0.
CREATE TABLE IF NOT EXISTS WorkDaySum (
  Day      DATE          NOT NULL,
  NoDate   TINYINT(1)    NOT NULL,
  Date     DATE          NULL,
  cnt      BIGINT        NOT NULL DEFAULT 0,
  timeCnt  BIGINT        NOT NULL DEFAULT 0,
  timeSum  BIGINT        NOT NULL DEFAULT 0,
  qtyCnt   BIGINT        NOT NULL DEFAULT 0,
  qtySum   BIGINT        NOT NULL DEFAULT 0,
  valCnt   BIGINT        NOT NULL DEFAULT 0,
  valSum   DECIMAL(24,6) NOT NULL DEFAULT 0,
  PRIMARY KEY (Day, NoDate)
) ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci;

-- Operations whose product was deleted before products took theirs along
-- are seen in no window and would attach to a later product given the same
-- ID: those no entry uses go. Entries keep theirs.
DELETE FROM Operation
 WHERE Product_ID IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM Product p WHERE p.ID = Operation.Product_ID)
   AND NOT EXISTS (SELECT 1 FROM Work w WHERE w.Operation_ID = Operation.ID);

-- Who works on the database now: one row per running program, kept fresh by
-- its heartbeat. A row whose heartbeat stopped belongs to a program that
-- ended without saying so (a kill, a power cut); Node and ConnectionId tell
-- whether its connection still lives on the server the row was written on.
CREATE TABLE IF NOT EXISTS Session (
  ID           INT UNSIGNED    NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Login        VARCHAR(32)     NULL,
  Host         VARCHAR(64)     NULL,
  Node         VARCHAR(64)     NULL,
  ConnectionId BIGINT UNSIGNED NULL,
  Started      DATETIME        NOT NULL,
  Heartbeat    DATETIME        NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci;

-- The function that must run alone, while it runs: a row written in a
-- transaction (it replicates on a Galera cluster, where GET_LOCK does not),
-- held while its session lives.
CREATE TABLE IF NOT EXISTS FunctionLock (
  Name       VARCHAR(16)  NOT NULL PRIMARY KEY,
  Session_ID INT UNSIGNED NOT NULL,
  Operation  VARCHAR(128) NULL,
  Since      DATETIME     NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci;

-- Catalogue of the report procedures, filled by CacheListReports().
CREATE TABLE IF NOT EXISTS ReportsList (
  name    CHAR(64)     NOT NULL PRIMARY KEY,
  comment CHAR(64)     NULL,
  params  VARCHAR(255) NULL,
  body    TEXT         NULL
) ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci;

-- Labels, choice lists and last used values of report parameters, by name.
CREATE TABLE IF NOT EXISTS ReportsHelper (
  Symbol  VARCHAR(16)  NOT NULL PRIMARY KEY,
  Name    VARCHAR(32)  NULL,
  Lookup  VARCHAR(255) NULL,
  LastVal VARCHAR(128) NULL
) ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci;

-- ---------------------------------------------------------------------------
-- Starting rows
-- ---------------------------------------------------------------------------

INSERT IGNORE INTO ReportsHelper (Symbol, Name, Lookup, LastVal) VALUES
  ('d',   'Dzień',    NULL, NULL),
  ('d1',  'Od dnia',  NULL, NULL),
  ('d2',  'Do dnia',  NULL, NULL),
  ('wr',  'Pracownik',
          'SELECT ID, CONCAT(LastName, '' '', FirstName, IF(Active, '''', '' (nieaktywny)'')) FROM Worker ORDER BY Active DESC, LastName, FirstName',
          NULL),
  ('w',   'Pracownik',
          'SELECT ID, CONCAT(LastName, '' '', FirstName, IF(Active, '''', '' (nieaktywny)'')) FROM Worker ORDER BY Active DESC, LastName, FirstName',
          NULL),
  ('pr',  'Produkt',
          'SELECT ID, CONCAT(IFNULL(Symbol, ''<symbol?>''), '': '', Name, IF(Active, '''', '' (nieaktywny)'')) FROM Product ORDER BY Active DESC, Symbol, Name',
          NULL),
  ('p',   'Produkt',
          'SELECT ID, CONCAT(IFNULL(Symbol, ''<symbol?>''), '': '', Name, IF(Active, '''', '' (nieaktywny)'')) FROM Product ORDER BY Active DESC, Symbol, Name',
          NULL),
  ('akt', 'Tylko aktywne produkty', NULL, NULL);

-- Reports cover past years too: the lists of workers and products offer the
-- inactive ones, marked. A database made with the older lists gets the new ones.
UPDATE ReportsHelper SET Lookup = 'SELECT ID, CONCAT(LastName, '' '', FirstName, IF(Active, '''', '' (nieaktywny)'')) FROM Worker ORDER BY Active DESC, LastName, FirstName'
 WHERE Symbol IN ('wr', 'w') AND Lookup = 'SELECT ID, CONCAT(LastName, '' '', FirstName) FROM Worker WHERE Active ORDER BY LastName, FirstName';
UPDATE ReportsHelper SET Lookup = 'SELECT ID, CONCAT(IFNULL(Symbol, ''<symbol?>''), '': '', Name, IF(Active, '''', '' (nieaktywny)'')) FROM Product ORDER BY Active DESC, Symbol, Name'
 WHERE Symbol IN ('pr', 'p') AND Lookup = 'SELECT ID, CONCAT(IFNULL(Symbol, ''<symbol?>''), '': '', Name) FROM Product WHERE Active ORDER BY Symbol, Name';


-- ---------------------------------------------------------------------------
-- Functions
-- ---------------------------------------------------------------------------

DELIMITER $$

-- The payment mode in force, only read: a session of a read-only operator
-- may not even call a function that could write.
DROP FUNCTION IF EXISTS GetCMod $$
CREATE FUNCTION GetCMod()
RETURNS CHAR(1) CHARSET cp1250 COLLATE cp1250_polish_ci
READS SQL DATA
NOT DETERMINISTIC
COMMENT 'tryb naliczania zapłaty w mocy'
BEGIN
  DECLARE cur CHAR(1);
  SET cur = (SELECT Str FROM Param WHERE Symbol = 'CMod');
  RETURN IF(cur IS NULL OR cur = '', 'M', cur);
END $$

-- Payment mode of the whole database, kept in Param "CMod": NULL (or an
-- empty text) reads it, a letter stores it. "M" until anyone sets it.
DROP FUNCTION IF EXISTS CMod $$
CREATE FUNCTION CMod(m CHAR(1))
RETURNS CHAR(1) CHARSET cp1250 COLLATE cp1250_polish_ci
MODIFIES SQL DATA
NOT DETERMINISTIC
COMMENT 'tryb naliczania zapłaty: M lub O'
BEGIN
  IF m IS NULL OR m = '' THEN
    RETURN GetCMod();
  END IF;
  -- Only the two modes the program computes; anything else would leave every
  -- new entry without a value. Compared as bytes: the collation ignores case.
  IF BINARY UPPER(m) NOT IN (BINARY 'M', BINARY 'O') THEN
    SIGNAL SQLSTATE '45000'
      SET MESSAGE_TEXT = 'Nieznany tryb naliczania zapłaty: dozwolone są tylko „M” i „O”.';
  END IF;
  REPLACE INTO Param (Symbol, Str, Flo) VALUES ('CMod', UPPER(m), NULL);
  RETURN UPPER(m);
END $$

-- Same order as the program shows a worker: last name, blank, first name.
DROP FUNCTION IF EXISTS GetFullWrName $$
CREATE FUNCTION GetFullWrName(wr_id INT)
RETURNS VARCHAR(97) CHARSET cp1250 COLLATE cp1250_polish_ci
READS SQL DATA
NOT DETERMINISTIC
COMMENT 'nazwisko i imię pracownika'
RETURN (SELECT CONCAT(LastName, ' ', FirstName) FROM Worker WHERE ID = wr_id) $$

-- Same text as the FullName column of the program's Operation query.
DROP FUNCTION IF EXISTS GetFullOpName $$
CREATE FUNCTION GetFullOpName(op_id INT)
RETURNS VARCHAR(142) CHARSET cp1250 COLLATE cp1250_polish_ci
READS SQL DATA
NOT DETERMINISTIC
COMMENT 'symbol produktu i nazwa czynności'
RETURN (SELECT CONCAT(IFNULL(p.Symbol, '<symbol?>'), ': ', o.Name)
          FROM Operation o
          LEFT JOIN Product p ON o.Product_ID = p.ID
         WHERE o.ID = op_id) $$

DROP FUNCTION IF EXISTS GetOpProd $$
CREATE FUNCTION GetOpProd(op_id INT)
RETURNS INT UNSIGNED
READS SQL DATA
NOT DETERMINISTIC
COMMENT 'ID produktu czynności'
RETURN (SELECT Product_ID FROM Operation WHERE ID = op_id) $$

-- A time total as text "h:mm:ss" with as many hours as it takes: a TIME value
-- stops at 838:59:59, and a month of a whole plant's work goes past that.
DROP FUNCTION IF EXISTS SecToHMS $$
CREATE FUNCTION SecToHMS(s BIGINT)
RETURNS VARCHAR(24) CHARSET cp1250 COLLATE cp1250_polish_ci
NO SQL
DETERMINISTIC
COMMENT 'sekundy jako tekst gg:mm:ss bez górnej granicy'
RETURN IF(s IS NULL, NULL,
          CONCAT(IF(s < 0, '-', ''), IF(ABS(s) < 36000, '0', ''), ABS(s) DIV 3600, ':',
                 LPAD(ABS(s) DIV 60 MOD 60, 2, '0'), ':',
                 LPAD(ABS(s) MOD 60, 2, '0'))) $$

-- Productivity of an entry in percent, rounded as the program rounds it:
-- exactly, halves to the even number (4896 s against 3840 s is 127.5, so 128).
DROP FUNCTION IF EXISTS PieceProductivity $$
CREATE FUNCTION PieceProductivity(act BIGINT, expd BIGINT)
RETURNS INT
NO SQL
DETERMINISTIC
COMMENT 'wydajność wpisu w procentach'
BEGIN
  DECLARE q, r BIGINT;
  IF act IS NULL OR expd IS NULL OR expd = 0 THEN
    RETURN NULL;
  END IF;
  SET q = (act * 100) DIV expd;
  SET r = (act * 100) - q * expd;
  RETURN CASE
           WHEN 2 * r > expd THEN q + 1
           WHEN 2 * r = expd THEN q + (q MOD 2)
           ELSE q
         END;
END $$

DROP FUNCTION IF EXISTS WDayPL $$
CREATE FUNCTION WDayPL(d DATE)
RETURNS CHAR(2) CHARSET cp1250 COLLATE cp1250_polish_ci
NO SQL
DETERMINISTIC
COMMENT 'skrót dnia tygodnia'
RETURN ELT(WEEKDAY(d) + 1, 'Pn', 'Wt', 'Śr', 'Cz', 'Pi', 'So', 'Ni') $$

-- A count of work entries with the noun in the form the program's messages
-- give it (1 rekord, 2 rekordy, 5 rekordów, 1001 rekord).
DROP FUNCTION IF EXISTS RecordsText $$
CREATE FUNCTION RecordsText(n BIGINT)
RETURNS VARCHAR(32) CHARSET cp1250 COLLATE cp1250_polish_ci
NO SQL
DETERMINISTIC
COMMENT 'liczba rekordów z odmianą'
BEGIN
  DECLARE m INT DEFAULT ABS(n) MOD 1000;
  RETURN CONCAT(n, ' ',
                CASE
                  WHEN m = 1 THEN 'rekord'
                  WHEN m MOD 10 BETWEEN 2 AND 4 AND m DIV 10 MOD 10 <> 1 THEN 'rekordy'
                  ELSE 'rekordów'
                END);
END $$

-- Refuses a work entry whose worker or operation (when given) does not exist,
-- reading them with a shared lock held to the end of the transaction.
DROP PROCEDURE IF EXISTS RequireWorkOwners $$
CREATE PROCEDURE RequireWorkOwners(wr INT, op INT)
READS SQL DATA
COMMENT 'sprawdza pracownika i operację wpisu'
BEGIN
  DECLARE n INT DEFAULT 0;
  DECLARE msg VARCHAR(255) CHARSET cp1250;
  IF wr IS NOT NULL THEN
    SELECT COUNT(*) INTO n FROM Worker WHERE ID = wr LOCK IN SHARE MODE;
    IF n = 0 THEN
      SET msg = CONCAT('Nie ma pracownika o numerze ', wr, '.', CHAR(10 USING cp1250),
                       'Mógł zostać usunięty przez innego operatora. Wpis nie został zapisany.');
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = msg;
    END IF;
  END IF;
  IF op IS NOT NULL THEN
    SELECT COUNT(*) INTO n FROM Operation WHERE ID = op LOCK IN SHARE MODE;
    IF n = 0 THEN
      SET msg = CONCAT('Nie ma operacji o numerze ', op, '.', CHAR(10 USING cp1250),
                       'Mogła zostać usunięta przez innego operatora. Wpis nie został zapisany.');
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = msg;
    END IF;
  END IF;
END $$

-- ---------------------------------------------------------------------------
-- Triggers
-- ---------------------------------------------------------------------------

-- Whatever a work entry names stays while the entry does: deleting it is
-- refused here, where every way of deleting meets (the windows' functions,
-- the grids, the query window), with the texts of the windows' own checks.
-- A line break parts a message from its footer. Without the refusal the
-- entries would point at nothing, or after renumbering at another worker.
DROP TRIGGER IF EXISTS WorkerBeforeDelete $$
CREATE TRIGGER WorkerBeforeDelete BEFORE DELETE ON Worker
FOR EACH ROW
BEGIN
  DECLARE n BIGINT DEFAULT 0;
  DECLARE msg VARCHAR(255) CHARSET cp1250;
  -- A locking read: an entry another operator is saving for this worker makes
  -- the deletion wait for it and then refuse, and none can follow meanwhile.
  SELECT COUNT(*) INTO n FROM Work WHERE Worker_ID = OLD.ID LOCK IN SHARE MODE;
  IF n > 0 THEN
    SET msg = CONCAT('Zaznaczony pracownik posiada ', RecordsText(n), '.', CHAR(10 USING cp1250),
                     'Nie można usunąć tego pracownika.');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = msg;
  END IF;
END $$

DROP TRIGGER IF EXISTS OperationBeforeDelete $$
CREATE TRIGGER OperationBeforeDelete BEFORE DELETE ON Operation
FOR EACH ROW
BEGIN
  DECLARE n BIGINT DEFAULT 0;
  DECLARE msg VARCHAR(255) CHARSET cp1250;
  SELECT COUNT(*) INTO n FROM Work WHERE Operation_ID = OLD.ID LOCK IN SHARE MODE;
  IF n > 0 THEN
    SET msg = CONCAT('Zaznaczona operacja posiada ', RecordsText(n), '.', CHAR(10 USING cp1250),
                     'Nie można usunąć tej operacji.');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = msg;
  END IF;
END $$

-- A product goes with its operations: left behind, they would be seen in no
-- window and attach to a later product given the same ID.
DROP TRIGGER IF EXISTS ProductBeforeDelete $$
CREATE TRIGGER ProductBeforeDelete BEFORE DELETE ON Product
FOR EACH ROW
BEGIN
  DECLARE n BIGINT DEFAULT 0;
  DECLARE msg VARCHAR(255) CHARSET cp1250;
  SELECT COUNT(*) INTO n FROM Work w JOIN Operation o ON w.Operation_ID = o.ID
    WHERE o.Product_ID = OLD.ID LOCK IN SHARE MODE;
  IF n > 0 THEN
    SET msg = CONCAT('Zaznaczony produkt posiada ', RecordsText(n), '.', CHAR(10 USING cp1250),
                     'Nie można usunąć tego produktu.');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = msg;
  END IF;
  DELETE FROM Operation WHERE Product_ID = OLD.ID;
END $$

-- The other half of the refusals above: an entry is saved only for a worker
-- and an operation that exist, read with a lock, so a deletion by another
-- operator either waits for the entry (and is then refused) or has happened
-- (and the entry is refused). Entries left from before keep their numbers
-- while edited; only a changed worker or operation is checked.
DROP TRIGGER IF EXISTS WorkBeforeInsert $$
CREATE TRIGGER WorkBeforeInsert BEFORE INSERT ON Work
FOR EACH ROW
BEGIN
  CALL RequireWorkOwners(NEW.Worker_ID, NEW.Operation_ID);
END $$

DROP TRIGGER IF EXISTS WorkBeforeUpdate $$
CREATE TRIGGER WorkBeforeUpdate BEFORE UPDATE ON Work
FOR EACH ROW
BEGIN
  CALL RequireWorkOwners(IF(NEW.Worker_ID <=> OLD.Worker_ID, NULL, NEW.Worker_ID),
                         IF(NEW.Operation_ID <=> OLD.Operation_ID, NULL, NEW.Operation_ID));
END $$

-- Entries whose worker was deleted before the refusal above keep the number
-- he had: renumbering must not give it to another worker, who would take over
-- those entries (and his pay).
DROP TRIGGER IF EXISTS WorkerBeforeUpdate $$
CREATE TRIGGER WorkerBeforeUpdate BEFORE UPDATE ON Worker
FOR EACH ROW
BEGIN
  DECLARE n BIGINT DEFAULT 0;
  DECLARE msg VARCHAR(255) CHARSET cp1250;
  IF NEW.ID <> OLD.ID AND NOT EXISTS (SELECT 1 FROM Worker WHERE ID = NEW.ID) THEN
    SET n = (SELECT COUNT(*) FROM Work WHERE Worker_ID = NEW.ID);
    IF n > 0 THEN
      SET msg = CONCAT('Usunięty pracownik nr ', NEW.ID, ' posiada ', RecordsText(n), '.',
                       CHAR(10 USING cp1250), 'Tego numeru nie można nadać innemu pracownikowi.');
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = msg;
    END IF;
  END IF;
END $$

-- Renumbering workers changes their IDs; the work entries move along so they
-- never point at a missing or, worse, a different worker.
DROP TRIGGER IF EXISTS WorkerAfterUpdate $$
CREATE TRIGGER WorkerAfterUpdate AFTER UPDATE ON Worker
FOR EACH ROW
BEGIN
  IF NEW.ID <> OLD.ID THEN
    UPDATE Work SET Worker_ID = NEW.ID WHERE Worker_ID = OLD.ID;
  END IF;
END $$

-- Every entry written, changed or deleted moves its share of the day sums.
-- The key of a day is repeated in each statement: IFNULL(Date, '1000-01-01')
-- with NoDate telling an entry without a date from that day. A bulk statement
-- of the program's own that brings the sums up to date in one go (deleting
-- whole days, inserting sample work) sets @WorkDaySumsOff for its duration.
DROP TRIGGER IF EXISTS WorkAfterInsert $$
CREATE TRIGGER WorkAfterInsert AFTER INSERT ON Work
FOR EACH ROW
BEGIN
  IF @WorkDaySumsOff IS NULL THEN
    INSERT INTO WorkDaySum (Day, NoDate, Date, cnt, timeCnt, timeSum, qtyCnt, qtySum, valCnt, valSum)
    VALUES (IFNULL(NEW.Date, DATE '1000-01-01'), NEW.Date IS NULL, NEW.Date, 1,
            NEW.Time IS NOT NULL, IFNULL(TIME_TO_SEC(NEW.Time), 0),
            NEW.Quantity IS NOT NULL, IFNULL(NEW.Quantity, 0),
            NEW.Value IS NOT NULL, IFNULL(ROUND(CAST(NEW.Value AS DECIMAL(65,30)), 2), 0))
    ON DUPLICATE KEY UPDATE
      cnt = cnt + 1,
      timeCnt = timeCnt + VALUES(timeCnt), timeSum = timeSum + VALUES(timeSum),
      qtyCnt = qtyCnt + VALUES(qtyCnt), qtySum = qtySum + VALUES(qtySum),
      valCnt = valCnt + VALUES(valCnt), valSum = valSum + VALUES(valSum);
  END IF;
END $$

DROP TRIGGER IF EXISTS WorkAfterUpdate $$
CREATE TRIGGER WorkAfterUpdate AFTER UPDATE ON Work
FOR EACH ROW
t: BEGIN
  IF @WorkDaySumsOff IS NOT NULL THEN
    LEAVE t;
  END IF;
  IF NEW.Date <=> OLD.Date THEN
    IF NOT (NEW.Time <=> OLD.Time AND NEW.Quantity <=> OLD.Quantity AND NEW.Value <=> OLD.Value) THEN
      UPDATE WorkDaySum SET
        timeCnt = timeCnt + (NEW.Time IS NOT NULL) - (OLD.Time IS NOT NULL),
        timeSum = timeSum + IFNULL(TIME_TO_SEC(NEW.Time), 0) - IFNULL(TIME_TO_SEC(OLD.Time), 0),
        qtyCnt = qtyCnt + (NEW.Quantity IS NOT NULL) - (OLD.Quantity IS NOT NULL),
        qtySum = qtySum + IFNULL(NEW.Quantity, 0) - IFNULL(OLD.Quantity, 0),
        valCnt = valCnt + (NEW.Value IS NOT NULL) - (OLD.Value IS NOT NULL),
        valSum = valSum + IFNULL(ROUND(CAST(NEW.Value AS DECIMAL(65,30)), 2), 0)
                        - IFNULL(ROUND(CAST(OLD.Value AS DECIMAL(65,30)), 2), 0)
      WHERE Day = IFNULL(OLD.Date, DATE '1000-01-01') AND NoDate = (OLD.Date IS NULL);
    END IF;
  ELSE
    UPDATE WorkDaySum SET
      cnt = cnt - 1,
      timeCnt = timeCnt - (OLD.Time IS NOT NULL), timeSum = timeSum - IFNULL(TIME_TO_SEC(OLD.Time), 0),
      qtyCnt = qtyCnt - (OLD.Quantity IS NOT NULL), qtySum = qtySum - IFNULL(OLD.Quantity, 0),
      valCnt = valCnt - (OLD.Value IS NOT NULL),
      valSum = valSum - IFNULL(ROUND(CAST(OLD.Value AS DECIMAL(65,30)), 2), 0)
    WHERE Day = IFNULL(OLD.Date, DATE '1000-01-01') AND NoDate = (OLD.Date IS NULL);
    INSERT INTO WorkDaySum (Day, NoDate, Date, cnt, timeCnt, timeSum, qtyCnt, qtySum, valCnt, valSum)
    VALUES (IFNULL(NEW.Date, DATE '1000-01-01'), NEW.Date IS NULL, NEW.Date, 1,
            NEW.Time IS NOT NULL, IFNULL(TIME_TO_SEC(NEW.Time), 0),
            NEW.Quantity IS NOT NULL, IFNULL(NEW.Quantity, 0),
            NEW.Value IS NOT NULL, IFNULL(ROUND(CAST(NEW.Value AS DECIMAL(65,30)), 2), 0))
    ON DUPLICATE KEY UPDATE
      cnt = cnt + 1,
      timeCnt = timeCnt + VALUES(timeCnt), timeSum = timeSum + VALUES(timeSum),
      qtyCnt = qtyCnt + VALUES(qtyCnt), qtySum = qtySum + VALUES(qtySum),
      valCnt = valCnt + VALUES(valCnt), valSum = valSum + VALUES(valSum);
  END IF;
END $$

DROP TRIGGER IF EXISTS WorkAfterDelete $$
CREATE TRIGGER WorkAfterDelete AFTER DELETE ON Work
FOR EACH ROW
BEGIN
  IF @WorkDaySumsOff IS NULL THEN
    UPDATE WorkDaySum SET
      cnt = cnt - 1,
      timeCnt = timeCnt - (OLD.Time IS NOT NULL), timeSum = timeSum - IFNULL(TIME_TO_SEC(OLD.Time), 0),
      qtyCnt = qtyCnt - (OLD.Quantity IS NOT NULL), qtySum = qtySum - IFNULL(OLD.Quantity, 0),
      valCnt = valCnt - (OLD.Value IS NOT NULL),
      valSum = valSum - IFNULL(ROUND(CAST(OLD.Value AS DECIMAL(65,30)), 2), 0)
    WHERE Day = IFNULL(OLD.Date, DATE '1000-01-01') AND NoDate = (OLD.Date IS NULL);
  END IF;
END $$

-- Counts the day sums afresh from Work, for whatever wrote Work without its
-- triggers (emptying it, a restore) and for a database older than them. In
-- one transaction whose read of Work locks what it reads: entries written
-- meanwhile wait and are then counted by their triggers, once.
DROP PROCEDURE IF EXISTS RebuildWorkDaySum $$
CREATE PROCEDURE RebuildWorkDaySum()
MODIFIES SQL DATA
BEGIN
  START TRANSACTION;
  DELETE FROM WorkDaySum;
  INSERT INTO WorkDaySum (Day, NoDate, Date, cnt, timeCnt, timeSum, qtyCnt, qtySum, valCnt, valSum)
    SELECT IFNULL(Date, DATE '1000-01-01'), Date IS NULL, Date, COUNT(*),
           COUNT(Time), IFNULL(SUM(TIME_TO_SEC(Time)), 0),
           COUNT(Quantity), IFNULL(SUM(Quantity), 0),
           COUNT(Value), IFNULL(SUM(ROUND(CAST(Value AS DECIMAL(65,30)), 2)), 0)
      FROM Work
     GROUP BY Date;
  COMMIT;
END $$

-- ---------------------------------------------------------------------------
-- Reports of the fixed report window (also listed in the report browser)
-- ---------------------------------------------------------------------------
-- Amounts are summed as they are shown: each entry's value rounded to the
-- grosz, half away from zero, in decimal (ROUND(CAST(v AS DECIMAL(65,30)), 2);
-- ROUND of a DOUBLE would take 1.125 to 1.12), and the rounded values added.
-- The grids' footers and the printed totals add the same way, so every total
-- equals the amounts listed above it. The sums come back as DOUBLE, as they
-- did: the report browser shows and groups them as before.

DROP PROCEDURE IF EXISTS Raport21 $$
CREATE PROCEDURE Raport21(d DATE, wr INT)
COMMENT 'dzienny raport pracownika'
READS SQL DATA
BEGIN
  SELECT
    w.State    Status,
    CONCAT(IFNULL(p.Symbol, '<symbol?>'), ': ', o.Name) Czynnosc,
    w.Time     Czas,
    w.Quantity Ilosc,
    w.Rate     Stawka,
    w.Value    Kwota,
    w.Info     Uwagi
  FROM Work w
  LEFT JOIN Operation o ON w.Operation_ID = o.ID
  LEFT JOIN Product p ON o.Product_ID = p.ID
  WHERE w.Worker_ID = wr
    AND w.Date = d
  ORDER BY w.ID;
END $$

DROP PROCEDURE IF EXISTS Raport22 $$
CREATE PROCEDURE Raport22(d1 DATE, d2 DATE, wr INT)
COMMENT 'miesięczny raport pracownika (zakres dat)'
READS SQL DATA
BEGIN
  SELECT
    w.Date       Data,
    WDayPL(w.Date) DTyg,
    w.State      Status,
    CONCAT(IFNULL(p.Symbol, '<symbol?>'), ': ', o.Name) Czynnosc,
    w.Time       Czas,
    w.Quantity   Ilosc,
    w.Rate       Stawka,
    w.Value      Kwota,
    w.Info       Uwagi
  FROM Work w
  LEFT JOIN Operation o ON w.Operation_ID = o.ID
  LEFT JOIN Product p ON o.Product_ID = p.ID
  WHERE w.Worker_ID = wr
    AND w.Date BETWEEN d1 AND d2
  ORDER BY w.Date, w.ID;
END $$

DROP PROCEDURE IF EXISTS Raport23 $$

CREATE PROCEDURE Raport23(pr  INT)
COMMENT 'karta pracy produktu'
READS SQL DATA
BEGIN
  SELECT
        Numer,
        Name Operacja,
        Time Czas,
        TIME_TO_SEC(Time)            CzasS,        
        Rate Stawka,
        CAST(ROUND(CAST(TIME_TO_SEC(Time) * Rate / 60 AS DECIMAL(65,30)), 2) AS DOUBLE) Kwota
  FROM  Operation
  WHERE Product_ID = pr;
END $$

-- Every entry of the worker in the range is a row of its own (UNION ALL: two
-- identical entries of a day are two rows), followed by the total of its
-- operation. Totals go by the operation itself, not by its name: a copied
-- product keeps its symbol, and its operations their names. A total row
-- carries sums only: the time as text without an upper bound (a TIME stops
-- at 838:59:59), the quantity and the value; a rate or a note belongs to an
-- entry, so the total has none.
DROP PROCEDURE IF EXISTS Raport24 $$
CREATE PROCEDURE Raport24(d1 DATE, d2 DATE, wr INT)
COMMENT 'praca pracownika dla zakresu dat'
READS SQL DATA
BEGIN
  SELECT Ord, Data, DTyg, Status, Czynnosc, Czas, Ilosc, Stawka, Kwota, Uwagi
  FROM (
    SELECT
      0        Ord,
      Date     Data,
      WDayPL(Date) DTyg,
      State    Status,
      GetFullOpName(Operation_ID) Czynnosc,
      Time     Czas,
      Quantity Ilosc,
      Rate     Stawka,
      Value    Kwota,
      Info     Uwagi,
      Operation_ID OpID,
      ID       EntryID
    FROM Work
    WHERE Worker_ID = wr
    AND Date BETWEEN d1 AND d2
  UNION ALL
    SELECT
      1        Ord,
      NULL     Data,
      NULL     DTyg,
      NULL     Status,
      GetFullOpName(Operation_ID) Czynnosc,
      SecToHMS(SUM(TIME_TO_SEC(Time))) Czas,
      CAST(SUM(Quantity) AS SIGNED) Ilosc,
      NULL     Stawka,
      SUM(ROUND(CAST(Value AS DECIMAL(65,30)), 2)) Kwota,
      NULL     Uwagi,
      Operation_ID OpID,
      NULL     EntryID
    FROM Work
    WHERE Worker_ID = wr
    AND Date BETWEEN d1 AND d2
    GROUP BY Operation_ID
  ) t
  ORDER BY Czynnosc, OpID, Ord, Data, EntryID;
END$$

-- One row per worker with entries in the range. Times, norm times and
-- productivity come from piece-work entries; the amount covers every entry,
-- day wages included. Wydajnosc is time over norm time in percent, the same
-- direction as the Productivity of a single entry.
DROP PROCEDURE IF EXISTS Raport03 $$
CREATE PROCEDURE Raport03(d1 DATE, d2 DATE)
COMMENT 'dzienny (wielodniowy) raport zbiorczy pracowników'
READS SQL DATA
BEGIN
  SELECT
    Pracownik,
    SecToHMS(CzasS)  Czas,
    SecToHMS(ZNormS) ZNorm,
    CAST(ROUND(CzasS / NULLIF(ZNormS, 0) * 100, 2) AS DOUBLE) Wydajnosc,
    kwota,
    CzasS,
    ZNormS
  FROM (
    SELECT
      IFNULL(CONCAT(k.LastName, ' ', k.FirstName),
             CONCAT('<ID ', IFNULL(w.Worker_ID, '?'), '>')) Pracownik,
      CAST(IFNULL(SUM(IF(w.State = 'P', TIME_TO_SEC(w.Time), 0)), 0) AS SIGNED)    CzasS,
      CAST(IFNULL(SUM(IF(w.State = 'P', TIME_TO_SEC(w.ExpTime), 0)), 0) AS SIGNED) ZNormS,
      CAST(IFNULL(SUM(ROUND(CAST(w.Value AS DECIMAL(65,30)), 2)), 0) AS DOUBLE) kwota
    FROM Work w
    LEFT JOIN Worker k ON w.Worker_ID = k.ID
    WHERE w.Date BETWEEN d1 AND d2
    GROUP BY w.Worker_ID
  ) t
  ORDER BY Pracownik;
END $$

-- One row per operation of the product, including operations nobody did in
-- the range (zero totals). Wydajność as in Raport03.
DROP PROCEDURE IF EXISTS Raport15 $$
CREATE PROCEDURE Raport15(d1 DATE, d2 DATE, pr INT)
COMMENT 'wykonanie produktu w zakresie dat'
READS SQL DATA
BEGIN
  SELECT
    Produkt,
    Numer,
    `Czynność`,
    `Ilość`,
    SecToHMS(CzasS)  Czas,
    SecToHMS(ZNormS) ZNorm,
    CAST(ROUND(CzasS / NULLIF(ZNormS, 0) * 100, 2) AS DOUBLE) `Wydajność`,
    Kwota,
    CzasS,
    ZNormS
  FROM (
    SELECT
      p.Name  Produkt,
      o.Numer Numer,
      o.Name  `Czynność`,
      CAST(IFNULL(SUM(w.Quantity), 0) AS SIGNED)              `Ilość`,
      CAST(IFNULL(SUM(TIME_TO_SEC(w.Time)), 0) AS SIGNED)     CzasS,
      CAST(IFNULL(SUM(TIME_TO_SEC(w.ExpTime)), 0) AS SIGNED)  ZNormS,
      CAST(IFNULL(SUM(ROUND(CAST(w.Value AS DECIMAL(65,30)), 2)), 0) AS DOUBLE) Kwota,
      o.ID    OpID
    FROM Operation o
    LEFT JOIN Product p ON o.Product_ID = p.ID
    LEFT JOIN Work w ON w.Operation_ID = o.ID
                    AND w.State = 'P'
                    AND w.Date BETWEEN d1 AND d2
    WHERE o.Product_ID = pr
    GROUP BY o.ID
  ) t
  ORDER BY Numer, OpID;
END $$

-- ---------------------------------------------------------------------------
-- Further reports for the report browser
-- ---------------------------------------------------------------------------

DROP PROCEDURE IF EXISTS RaportPlacMiesieczne $$
CREATE PROCEDURE RaportPlacMiesieczne(d1 DATE, d2 DATE)
COMMENT 'płace pracowników w kolejnych miesiącach'
READS SQL DATA
BEGIN
  SELECT
    IFNULL(CONCAT(k.LastName, ' ', k.FirstName),
           CONCAT('<ID ', IFNULL(w.Worker_ID, '?'), '>'))          `Pracownik`,
    DATE_FORMAT(w.Date, '%Y-%m')                                   `Miesiąc`,
    COUNT(DISTINCT IF(w.State = 'P', w.Date, NULL))                `Dni akordu`,
    SecToHMS(IFNULL(SUM(IF(w.State = 'P', TIME_TO_SEC(w.Time), 0)), 0)) `Czas akordu`,
    CAST(IFNULL(SUM(ROUND(CAST(IF(w.State = 'P', w.Value, 0) AS DECIMAL(65,30)), 2)), 0) AS DOUBLE) `Akord [zł]`,
    COUNT(DISTINCT IF(w.State = 'D', w.Date, NULL))                `Dniówki`,
    CAST(IFNULL(SUM(ROUND(CAST(IF(w.State = 'D', w.Value, 0) AS DECIMAL(65,30)), 2)), 0) AS DOUBLE) `Dniówki [zł]`,
    COUNT(DISTINCT IF(w.State = 'U', w.Date, NULL))                `Urlop [dni]`,
    COUNT(DISTINCT IF(w.State = 'C', w.Date, NULL))                `Choroba [dni]`,
    CAST(IFNULL(SUM(ROUND(CAST(w.Value AS DECIMAL(65,30)), 2)), 0) AS DOUBLE)      `Razem [zł]`
  FROM Work w
  LEFT JOIN Worker k ON w.Worker_ID = k.ID
  WHERE w.Date BETWEEN d1 AND d2
  GROUP BY w.Worker_ID, DATE_FORMAT(w.Date, '%Y-%m')
  ORDER BY `Pracownik`, `Miesiąc`;
END $$

-- Productivity in the same direction as a single entry: time worked over
-- time by norm, in percent (below 100: faster than the norm).
DROP PROCEDURE IF EXISTS RaportWydajnosc $$
CREATE PROCEDURE RaportWydajnosc(d1 DATE, d2 DATE)
COMMENT 'wydajność pracowników w kolejnych miesiącach'
READS SQL DATA
BEGIN
  SELECT
    `Pracownik`,
    `Miesiąc`,
    `Wpisów`,
    `Wykonań`,
    SecToHMS(CzasS)  `Czas pracy`,
    SecToHMS(ZNormS) `Czas wg normy`,
    CAST(ROUND(CzasS / NULLIF(ZNormS, 0) * 100, 2) AS DOUBLE) `Wydajność [%]`,
    `Kwota [zł]`
  FROM (
    SELECT
      IFNULL(CONCAT(k.LastName, ' ', k.FirstName),
             CONCAT('<ID ', IFNULL(w.Worker_ID, '?'), '>'))    `Pracownik`,
      DATE_FORMAT(w.Date, '%Y-%m')                             `Miesiąc`,
      COUNT(*)                                                 `Wpisów`,
      CAST(IFNULL(SUM(w.Quantity), 0) AS SIGNED)               `Wykonań`,
      CAST(IFNULL(SUM(TIME_TO_SEC(w.Time)), 0) AS SIGNED)      CzasS,
      CAST(IFNULL(SUM(TIME_TO_SEC(w.ExpTime)), 0) AS SIGNED)   ZNormS,
      CAST(IFNULL(SUM(ROUND(CAST(w.Value AS DECIMAL(65,30)), 2)), 0) AS DOUBLE) `Kwota [zł]`
    FROM Work w
    LEFT JOIN Worker k ON w.Worker_ID = k.ID
    WHERE w.State = 'P'
      AND w.Date BETWEEN d1 AND d2
    GROUP BY w.Worker_ID, DATE_FORMAT(w.Date, '%Y-%m')
  ) t
  ORDER BY `Pracownik`, `Miesiąc`;
END $$

DROP PROCEDURE IF EXISTS RaportProdukcja $$
CREATE PROCEDURE RaportProdukcja(d1 DATE, d2 DATE, akt BOOL)
COMMENT 'produkcja według produktów i miesięcy'
READS SQL DATA
BEGIN
  SELECT
    IFNULL(p.Name, '<produkt?>')                              `Produkt`,
    p.Symbol                                                  `Symbol`,
    DATE_FORMAT(w.Date, '%Y-%m')                              `Miesiąc`,
    COUNT(DISTINCT w.Worker_ID)                               `Pracowników`,
    CAST(IFNULL(SUM(w.Quantity), 0) AS SIGNED)                `Wykonań`,
    SecToHMS(IFNULL(SUM(TIME_TO_SEC(w.Time)), 0))          `Czas pracy`,
    SecToHMS(IFNULL(SUM(TIME_TO_SEC(w.ExpTime)), 0))       `Czas wg normy`,
    CAST(IFNULL(SUM(ROUND(CAST(w.Value AS DECIMAL(65,30)), 2)), 0) AS DOUBLE)  `Kwota [zł]`
  FROM Work w
  JOIN Operation o ON w.Operation_ID = o.ID
  LEFT JOIN Product p ON o.Product_ID = p.ID
  WHERE w.State = 'P'
    AND w.Date BETWEEN d1 AND d2
    AND (NOT akt OR akt IS NULL OR p.Active)
  GROUP BY o.Product_ID, DATE_FORMAT(w.Date, '%Y-%m')
  ORDER BY `Produkt`, `Miesiąc`;
END $$

-- Day by day for one worker: every day with an entry, its states, time,
-- amount and the share of the daily working time (Param "DTime", minutes).
DROP PROCEDURE IF EXISTS RaportDniPracownika $$
CREATE PROCEDURE RaportDniPracownika(d1 DATE, d2 DATE, wr INT)
COMMENT 'dni pracy pracownika z udziałem w czasie dnia'
READS SQL DATA
BEGIN
  DECLARE dayMin INT DEFAULT
    (SELECT FLOOR(Flo) FROM Param WHERE Symbol = 'DTime');
  SELECT
    w.Date                                                    `Data`,
    WDayPL(w.Date)                                            `Dzień`,
    GROUP_CONCAT(DISTINCT w.State ORDER BY w.State SEPARATOR '') `Status`,
    COUNT(*)                                                  `Wpisów`,
    SecToHMS(IFNULL(SUM(TIME_TO_SEC(w.Time)), 0))          `Czas`,
    SecToHMS(IFNULL(SUM(TIME_TO_SEC(w.ExpTime)), 0))       `Czas wg normy`,
    CAST(ROUND(IFNULL(SUM(TIME_TO_SEC(w.Time)), 0) / 60
               / NULLIF(dayMin, 0) * 100, 0) AS SIGNED)       `Udział w dniu [%]`,
    CAST(IFNULL(SUM(ROUND(CAST(w.Value AS DECIMAL(65,30)), 2)), 0) AS DOUBLE)  `Kwota [zł]`
  FROM Work w
  WHERE w.Worker_ID = wr
    AND w.Date BETWEEN d1 AND d2
  GROUP BY w.Date
  ORDER BY w.Date;
END $$

-- ---------------------------------------------------------------------------
-- Procedures the program calls
-- ---------------------------------------------------------------------------

-- Copies the product (name marked as a copy, dated today) with all its
-- operations. Returns the new product ID, or NULL when the product is missing.
DROP PROCEDURE IF EXISTS CopyProduct $$
CREATE PROCEDURE CopyProduct(pr INT)
COMMENT 'kopiuje produkt wraz z czynnościami'
MODIFIES SQL DATA
BEGIN
  DECLARE newId INT UNSIGNED DEFAULT NULL;
  IF EXISTS (SELECT 1 FROM Product WHERE ID = pr) THEN
    INSERT INTO Product (Name, Symbol, Date, Active)
      SELECT CONCAT(LEFT(IFNULL(Name, ''), 120), ' (kopia)'), Symbol, CURDATE(), Active
        FROM Product
       WHERE ID = pr;
    SET newId = LAST_INSERT_ID();
    INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate)
      SELECT newId, Numer, Name, Time, Rate
        FROM Operation
       WHERE Product_ID = pr
       ORDER BY Numer, ID;
  END IF;
  SELECT newId AS ID;
END $$

-- Inserts n invented piece-work entries in one INSERT ... SELECT: active
-- workers, operations of active products with a norm time, working days of
-- the last three months, quantities worth a quarter of an hour to three
-- hours by norm, times 70-130 % of that; values and productivity as the
-- program computes them for the payment mode in force. Entries are dealt to
-- worker-days in turn and each gets at most its share of a working day
-- (Param "DTime", minutes; 8 hours when unset), so that a worker's day never
-- holds more than a working day at any count. Random picks go through
-- numbered temporary tables, as RAND() inside a join condition is drawn per
-- row pair. Without an active worker or an operation to draw it refuses with
-- an error instead of inserting nothing.
DROP PROCEDURE IF EXISTS RandomWork $$
CREATE PROCEDURE RandomWork(n INT)
COMMENT 'wstawia n losowych wpisów pracy akordowej'
MODIFIES SQL DATA
proc: BEGIN
  DECLARE cw, co, cd INT DEFAULT 0;
  DECLARE perSlot, share, wOff, dOff INT DEFAULT 0;
  DECLARE dayMin INT DEFAULT
    (SELECT FLOOR(Flo) FROM Param WHERE Symbol = 'DTime');
  DECLARE payMode CHAR(1);
  DECLARE modeNum INT;
  DECLARE sqlText TEXT;
  DECLARE firstId, added BIGINT DEFAULT 0;
  -- One insert of many rows takes consecutive IDs unless the server
  -- interleaves them; then the rows' own triggers count them.
  DECLARE byRange BOOL DEFAULT @@innodb_autoinc_lock_mode < 2;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    SET @WorkDaySumsOff = NULL;
    RESIGNAL;
  END;
  IF n IS NULL OR n < 1 THEN
    LEAVE proc;
  END IF;

  DROP TEMPORARY TABLE IF EXISTS tmpRandWorker;
  DROP TEMPORARY TABLE IF EXISTS tmpRandOper;
  DROP TEMPORARY TABLE IF EXISTS tmpRandDay;
  CREATE TEMPORARY TABLE tmpRandWorker (
    k  INT UNSIGNED NOT NULL PRIMARY KEY,
    ID INT UNSIGNED NOT NULL
  ) ENGINE=MEMORY;
  CREATE TEMPORARY TABLE tmpRandOper (
    k    INT UNSIGNED NOT NULL PRIMARY KEY,
    ID   INT UNSIGNED NOT NULL,
    Norm INT NOT NULL,
    Time TIME NOT NULL,
    Rate DOUBLE NOT NULL
  ) ENGINE=MEMORY;
  CREATE TEMPORARY TABLE tmpRandDay (
    k INT UNSIGNED NOT NULL PRIMARY KEY,
    d DATE NOT NULL
  ) ENGINE=MEMORY;

  INSERT INTO tmpRandWorker (k, ID)
    SELECT ROW_NUMBER() OVER (ORDER BY ID), ID FROM Worker WHERE Active;
  -- Norm times of 0 would give no expected time; a norm of a day or more
  -- cannot give a valid expected time of day.
  INSERT INTO tmpRandOper (k, ID, Norm, Time, Rate)
    SELECT ROW_NUMBER() OVER (ORDER BY o.ID), o.ID, TIME_TO_SEC(o.Time), o.Time,
           IFNULL(o.Rate, 0)
      FROM Operation o
      JOIN Product p ON o.Product_ID = p.ID
     WHERE p.Active
       AND TIME_TO_SEC(o.Time) BETWEEN 1 AND 86399;
  INSERT INTO tmpRandDay (k, d)
    SELECT ROW_NUMBER() OVER (ORDER BY seq), CURDATE() - INTERVAL seq DAY
      FROM seq_1_to_92
     WHERE WEEKDAY(CURDATE() - INTERVAL seq DAY) < 5;

  SET cw = (SELECT COUNT(*) FROM tmpRandWorker);
  SET co = (SELECT COUNT(*) FROM tmpRandOper);
  SET cd = (SELECT COUNT(*) FROM tmpRandDay);

  IF cw = 0 OR co = 0 THEN
    DROP TEMPORARY TABLE IF EXISTS tmpRandWorker;
    DROP TEMPORARY TABLE IF EXISTS tmpRandOper;
    DROP TEMPORARY TABLE IF EXISTS tmpRandDay;
    IF cw = 0 THEN
      SIGNAL SQLSTATE '45000'
        SET MESSAGE_TEXT = 'Nie można wstawić losowych wpisów: brak aktywnego pracownika.';
    END IF;
    SIGNAL SQLSTATE '45000'
      SET MESSAGE_TEXT = 'Nie można wstawić losowych wpisów: brak aktywnego produktu z czynnościami o czasie normy.';
  END IF;

  IF dayMin IS NULL OR dayMin < 1 OR dayMin > 1440 THEN
    SET dayMin = 480;
  END IF;
  -- Entry i goes to worker-day (i - 1) mod (cw * cd): no worker-day gets more
  -- than perSlot entries, so perSlot shares of the day fit in it.
  SET perSlot = CEIL(n / (cw * cd));
  SET share = GREATEST(1, FLOOR(dayMin * 60 / perSlot));
  -- Random starting points keep a small batch from always landing on the
  -- first worker and the most recent days.
  SET wOff = FLOOR(RAND() * cw);
  SET dOff = FLOOR(RAND() * cd);

  SET payMode = CMod(NULL);
  -- The mode goes into the statement as a number: letters compared inside
  -- dynamic SQL could meet literals of another collation.
  SET modeNum = CASE payMode WHEN 'M' THEN 1 WHEN 'O' THEN 2 ELSE 0 END;
  -- r draws the random numbers once per entry (a derived table with LIMIT
  -- is materialised, never merged into the joins), q fixes the quantity
  -- within the entry's share of the day, a the time spent; the outer SELECT
  -- computes the entry as the program does on saving.
  SET sqlText = CONCAT(
    'INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Rate, ',
    'Quantity, Info, DefTime, ExpTime, Productivity, Value, CMod) ',
    'SELECT d.d, wk.ID, ''P'', a.ID, SEC_TO_TIME(a.Act), a.Rate, a.Qty, NULL, ',
    'a.Time, SEC_TO_TIME(a.Qty * a.Norm), ',
    'PieceProductivity(a.Act, a.Qty * a.Norm), ',
    'CASE ? WHEN 1 THEN a.Norm * a.Rate / 60 * a.Qty ',
    'WHEN 2 THEN ROUND(a.Norm * a.Rate / 60 * 100 + 0.00000001) / 100 * a.Qty ',
    'ELSE 0 END, ? ',
    'FROM (SELECT q.*, LEAST(', share, ', 86399, ROUND(q.Qty * q.Norm * q.tf)) Act ',
    'FROM (SELECT r.wk, r.dk, r.tf, o.ID, o.Norm, o.Time, o.Rate, ',
    'LEAST(GREATEST(1, ROUND(LEAST(r.tgt, ', share, ' / 1.3) / o.Norm)), ',
    'GREATEST(1, FLOOR(', share, ' / 1.3 / o.Norm)), FLOOR(86399 / o.Norm)) Qty ',
    'FROM (SELECT MOD(seq - 1 + ', wOff, ', ', cw, ') + 1 wk, ',
    'FLOOR(RAND() * ', co, ') + 1 ok, ',
    'MOD((seq - 1) DIV ', cw, ' + ', dOff, ', ', cd, ') + 1 dk, ',
    '900 + RAND() * 9900 tgt, ',
    '0.7 + RAND() * 0.6 tf ',
    'FROM seq_1_to_', n, ' LIMIT ', n, ') r ',
    'JOIN tmpRandOper o ON o.k = r.ok) q) a ',
    'JOIN tmpRandWorker wk ON wk.k = a.wk ',
    'JOIN tmpRandDay d ON d.k = a.dk');
  PREPARE rwStmt FROM sqlText;
  -- The day sums take the new rows in one statement, not row by row.
  IF byRange THEN
    SET @WorkDaySumsOff = 1;
  END IF;
  EXECUTE rwStmt USING modeNum, payMode;
  SET added = ROW_COUNT(), firstId = LAST_INSERT_ID();
  SET @WorkDaySumsOff = NULL;
  DEALLOCATE PREPARE rwStmt;
  IF byRange AND added > 0 THEN
    INSERT INTO WorkDaySum (Day, NoDate, Date, cnt, timeCnt, timeSum, qtyCnt, qtySum, valCnt, valSum)
      SELECT IFNULL(Date, DATE '1000-01-01'), Date IS NULL, Date, COUNT(*),
             COUNT(Time), IFNULL(SUM(TIME_TO_SEC(Time)), 0),
             COUNT(Quantity), IFNULL(SUM(Quantity), 0),
             COUNT(Value), IFNULL(SUM(ROUND(CAST(Value AS DECIMAL(65,30)), 2)), 0)
        FROM Work
       WHERE ID BETWEEN firstId AND firstId + added - 1
       GROUP BY Date
    ON DUPLICATE KEY UPDATE
      cnt = cnt + VALUES(cnt),
      timeCnt = timeCnt + VALUES(timeCnt), timeSum = timeSum + VALUES(timeSum),
      qtyCnt = qtyCnt + VALUES(qtyCnt), qtySum = qtySum + VALUES(qtySum),
      valCnt = valCnt + VALUES(valCnt), valSum = valSum + VALUES(valSum);
  END IF;

  DROP TEMPORARY TABLE IF EXISTS tmpRandWorker;
  DROP TEMPORARY TABLE IF EXISTS tmpRandOper;
  DROP TEMPORARY TABLE IF EXISTS tmpRandDay;
END $$

-- Rebuilds the report browser's catalogue from the procedures named Raport*
-- of this database. Parameters become "name type" pairs joined by commas;
-- BOOL is stored by the server as tinyint(1) and is named back, and integer
-- types lose their display width, so the browser recognises every type.
DROP PROCEDURE IF EXISTS CacheListReports $$
CREATE PROCEDURE CacheListReports()
COMMENT 'odświeża listę raportów ReportsList'
MODIFIES SQL DATA
BEGIN
  DELETE FROM ReportsList;
  INSERT INTO ReportsList (name, comment, params, body)
    SELECT
      r.ROUTINE_NAME,
      LEFT(r.ROUTINE_COMMENT, 64),
      LEFT(IFNULL((
        SELECT GROUP_CONCAT(
                 CONCAT(pa.PARAMETER_NAME, ' ',
                        CASE
                          WHEN pa.DTD_IDENTIFIER LIKE 'tinyint(1)%' THEN 'bool'
                          WHEN pa.DATA_TYPE IN ('tinyint', 'smallint', 'mediumint', 'int', 'bigint')
                            THEN pa.DATA_TYPE
                          ELSE pa.DTD_IDENTIFIER
                        END)
                 ORDER BY pa.ORDINAL_POSITION SEPARATOR ',')
          FROM information_schema.PARAMETERS pa
         WHERE pa.SPECIFIC_SCHEMA = r.ROUTINE_SCHEMA
           AND pa.SPECIFIC_NAME = r.SPECIFIC_NAME
           AND pa.ROUTINE_TYPE = 'PROCEDURE'
           AND pa.ORDINAL_POSITION > 0), ''), 255),
      LEFT(r.ROUTINE_DEFINITION, 65535)
    FROM information_schema.ROUTINES r
    WHERE r.ROUTINE_SCHEMA = DATABASE()
      AND r.ROUTINE_TYPE = 'PROCEDURE'
      AND r.ROUTINE_NAME LIKE 'Raport%'
    ORDER BY r.ROUTINE_NAME;
END $$

DELIMITER ;

CALL CacheListReports();
-- The day sums start exact from whatever Work holds now.
CALL RebuildWorkDaySum();
