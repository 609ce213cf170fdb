-- A table whose columns rest on what a rebuilding server may lack: a domain
-- of a collation, a column of its own collation, one with a default, and
-- one of a character set outside those built into every server. The test
-- makes one of them fail by renaming its collation in a copy of the file;
-- a column of that domain has a name that quotes itself.
create database 'column_gap.fdb' default character set UTF8;
CREATE DOMAIN D_CZECH VARCHAR(12) CHARACTER SET WIN1250 COLLATE PXW_CSY;
CREATE DOMAIN D_CODE INTEGER NOT NULL;
CREATE TABLE PEOPLE (ID INTEGER NOT NULL PRIMARY KEY, NAME D_CZECH, CODE D_CODE,
  TITLE VARCHAR(10) CHARACTER SET WIN1252 COLLATE PXW_INTL, NOTE VARCHAR(20) DEFAULT 'none', SEEN TIMESTAMP);
CREATE TABLE ONLY_DOMAINS (NAME D_CZECH, CODE D_CODE, "it's ""odd""" D_CZECH);
CREATE INDEX PEOPLE_NAME ON PEOPLE (NAME);
SET TERM ^;
EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN
  WHILE (I < 2500) DO BEGIN
    INSERT INTO PEOPLE VALUES (:I, 'Říha ' || :I, :I * 3, 'Dr ' || MOD(:I, 7), 'n' || :I, TIMESTAMP '2020-01-01 10:00:00');
    IF (MOD(I, 100) = 0) THEN INSERT INTO ONLY_DOMAINS VALUES ('Žák ' || :I, :I, 'x');
    I = I + 1;
  END
END^
SET TERM ;^
COMMIT;
