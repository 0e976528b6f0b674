-- Sample workers, products and operations.
--
-- Plain statements, safe to run again (it then adds the same rows once more).
-- Operations find their product by symbol: the newest product with that
-- symbol, i.e. the one inserted just before them.
-- Rates are in zł per minute of norm time.
-- The file is UTF-8 whatever the terminal's locale.

SET NAMES utf8mb4;

INSERT INTO Worker (FirstName, LastName, Active) VALUES
  ('Łukasz',     'Wiśniewski',  1),
  ('Małgorzata', 'Wójcik',      1),
  ('Józef',      'Kamiński',    1),
  ('Zofia',      'Lewandowska', 1),
  ('Stanisław',  'Zieliński',   1),
  ('Agnieszka',  'Szymańska',   1),
  ('Grzegorz',   'Woźniak',     1),
  ('Bożena',     'Dąbrowska',   1),
  ('Mirosław',   'Kozłowski',   1),
  ('Halina',     'Jankowska',   1),
  ('Jarosław',   'Mazur',       1),
  ('Elżbieta',   'Kwiatkowska', 1);

-- Krzesło kuchenne

INSERT INTO Product (Name, Symbol, Date, Active)
  VALUES ('Krzesło kuchenne bukowe', 'KRZ-01', CURDATE(), 1);

INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate)
  SELECT p.ID, o.Numer, o.Name, o.Time, o.Rate
  FROM (SELECT MAX(ID) AS ID FROM Product WHERE Symbol = 'KRZ-01') AS p
  JOIN (          SELECT 1 AS Numer, 'Przycięcie nóg na wymiar' AS Name, '00:00:45' AS Time, 0.45 AS Rate
        UNION ALL SELECT 2, 'Frezowanie czopów',        '00:01:30', 0.50
        UNION ALL SELECT 3, 'Wiercenie otworów',        '00:00:20', 0.40
        UNION ALL SELECT 4, 'Klejenie stelaża',         '00:04:00', 0.55
        UNION ALL SELECT 5, 'Szlifowanie',              '00:03:00', 0.35
        UNION ALL SELECT 6, 'Lakierowanie',             '00:02:30', 0.60
        UNION ALL SELECT 7, 'Montaż siedziska',         '00:01:15', 0.45) AS o
  WHERE p.ID IS NOT NULL;

-- Stół dębowy

INSERT INTO Product (Name, Symbol, Date, Active)
  VALUES ('Stół dębowy rozkładany', 'STO-02', CURDATE(), 1);

INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate)
  SELECT p.ID, o.Numer, o.Name, o.Time, o.Rate
  FROM (SELECT MAX(ID) AS ID FROM Product WHERE Symbol = 'STO-02') AS p
  JOIN (          SELECT 1 AS Numer, 'Sklejanie blatu z lameli' AS Name, '00:06:00' AS Time, 0.65 AS Rate
        UNION ALL SELECT 2, 'Formatowanie blatu',       '00:03:30', 0.70
        UNION ALL SELECT 3, 'Toczenie nóg',             '00:04:30', 0.80
        UNION ALL SELECT 4, 'Montaż prowadnic',         '00:02:00', 0.55
        UNION ALL SELECT 5, 'Szlifowanie blatu',        '00:05:00', 0.40
        UNION ALL SELECT 6, 'Olejowanie',               '00:03:00', 0.50
        UNION ALL SELECT 7, 'Kontrola jakości',         '00:01:00', 0.60
        UNION ALL SELECT 8, 'Pakowanie',                '00:02:30', 0.30) AS o
  WHERE p.ID IS NOT NULL;

-- Taboret

INSERT INTO Product (Name, Symbol, Date, Active)
  VALUES ('Taboret łazienkowy', 'TAB-03', CURDATE(), 1);

INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate)
  SELECT p.ID, o.Numer, o.Name, o.Time, o.Rate
  FROM (SELECT MAX(ID) AS ID FROM Product WHERE Symbol = 'TAB-03') AS p
  JOIN (          SELECT 1 AS Numer, 'Cięcie siedziska' AS Name, '00:00:30' AS Time, 0.40 AS Rate
        UNION ALL SELECT 2, 'Fazowanie krawędzi',       '00:00:15', 0.35
        UNION ALL SELECT 3, 'Wkręcanie nóg',            '00:00:07', 0.30
        UNION ALL SELECT 4, 'Lakierowanie',             '00:01:45', 0.60) AS o
  WHERE p.ID IS NOT NULL;

-- Szafka nocna

INSERT INTO Product (Name, Symbol, Date, Active)
  VALUES ('Szafka nocna z szufladą', 'SZN-04', CURDATE(), 1);

INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate)
  SELECT p.ID, o.Numer, o.Name, o.Time, o.Rate
  FROM (SELECT MAX(ID) AS ID FROM Product WHERE Symbol = 'SZN-04') AS p
  JOIN (          SELECT 1 AS Numer, 'Rozkrój płyty' AS Name, '00:02:00' AS Time, 0.45 AS Rate
        UNION ALL SELECT 2, 'Oklejanie obrzeży',        '00:01:40', 0.50
        UNION ALL SELECT 3, 'Wiercenie pod zawiasy',    '00:00:25', 0.45
        UNION ALL SELECT 4, 'Składanie korpusu',        '00:03:20', 0.55
        UNION ALL SELECT 5, 'Montaż szuflady',          '00:02:10', 0.60
        UNION ALL SELECT 6, 'Przykręcenie uchwytu',     '00:00:12', 0.35) AS o
  WHERE p.ID IS NOT NULL;

-- Ławka ogrodowa

INSERT INTO Product (Name, Symbol, Date, Active)
  VALUES ('Ławka ogrodowa sosnowa', 'LAW-05', CURDATE(), 1);

INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate)
  SELECT p.ID, o.Numer, o.Name, o.Time, o.Rate
  FROM (SELECT MAX(ID) AS ID FROM Product WHERE Symbol = 'LAW-05') AS p
  JOIN (          SELECT 1 AS Numer, 'Struganie desek' AS Name, '00:01:10' AS Time, 0.40 AS Rate
        UNION ALL SELECT 2, 'Impregnacja',              '00:02:45', 0.35
        UNION ALL SELECT 3, 'Skręcanie boków',          '00:03:00', 0.50
        UNION ALL SELECT 4, 'Montaż oparcia',           '00:02:20', 0.55
        UNION ALL SELECT 5, 'Malowanie',                '00:04:10', 0.45) AS o
  WHERE p.ID IS NOT NULL;
