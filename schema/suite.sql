-- The tables and columns of the accounting suite's year database that this module reads
-- or writes. The suite owns its schema; this file recreates only what the module touches,
-- so tests and the demo installation have a database to run against.
-- Statements end with ";" at the end of a line. Character set of the database: WIN1252.

-- Entities and the installation ---------------------------------------------------------

CREATE TABLE TABEMPRESA (
    EMPRESA      INTEGER NOT NULL PRIMARY KEY,
    NOME         VARCHAR(100),
    CGC          VARCHAR(18),
    TIPO         VARCHAR(2),
    CODLO_TCE    VARCHAR(10),
    TRAVADIARIO  DATE
);

CREATE TABLE CADCLI (
    EMPRESA      INTEGER,
    MEXER        INTEGER,
    CLNT1        VARCHAR(100),
    BLOQBANCO    VARCHAR(1)
);

-- Journal for the court ------------------------------------------------------------------

CREATE TABLE CONDIA_TCE (
    SEQUENCIA    INTEGER NOT NULL PRIMARY KEY,
    IE           INTEGER,
    DATAE        DATE,
    EVENTO       INTEGER,
    CHAVE        VARCHAR(30),
    BALCO        VARCHAR(20),
    DEBIT        NUMERIC(18,2),
    CREDI        NUMERIC(18,2),
    DISCRI       VARCHAR(250),
    UG           INTEGER,
    SEQ_SAGRES   INTEGER
);
CREATE INDEX CONDIA_TCE_DATAE ON CONDIA_TCE (DATAE);

CREATE TABLE CONPLA_TCE (
    BALCO        VARCHAR(20) NOT NULL PRIMARY KEY,
    GRUPO        VARCHAR(1)
);

-- Generation run: the checks before a run, the account-code repair and the diary lock --

CREATE TABLE DESCON (
    BALCO        VARCHAR(20),
    BALCO_TCE    VARCHAR(21)
);

CREATE TABLE CONPLA_TCE_MES (
    UG           INTEGER,
    MES          INTEGER
);
CREATE INDEX CONPLA_TCE_MES_UG ON CONPLA_TCE_MES (UG, MES);

CREATE TABLE ORDPAG (
    ORDPG        INTEGER NOT NULL PRIMARY KEY,
    COMP         VARCHAR(1),
    DTPAG        DATE
);

CREATE TABLE RATEIO_PAGAMENTO (
    ID           INTEGER NOT NULL PRIMARY KEY,
    ORDPG        INTEGER
);
CREATE INDEX RATEIO_PAGAMENTO_ORDPG ON RATEIO_PAGAMENTO (ORDPG);

CREATE TABLE DESALD (
    FICHA        INTEGER
);
CREATE INDEX DESALD_FICHA ON DESALD (FICHA);

-- Revenue: accounts, revenue sheets, postings and deductions ------------------------------

CREATE TABLE RECTAB (
    CODRE        VARCHAR(25) NOT NULL PRIMARY KEY,
    NOMRE        VARCHAR(60),
    TIPO         VARCHAR(1),
    NIVEL        INTEGER,
    CODRE_ORIGEM VARCHAR(25),
    IMPORTADO    VARCHAR(1),
    VALIDO       VARCHAR(1),
    ENVIADO_TCE  VARCHAR(1)
);
CREATE INDEX RECTAB_CODRE_ORIGEM ON RECTAB (CODRE_ORIGEM);

CREATE TABLE RECDIS (
    FICHA        INTEGER NOT NULL PRIMARY KEY,
    CODRE        VARCHAR(25),
    EMPRESA      INTEGER,
    EXTRA        VARCHAR(1)
);
CREATE INDEX RECDIS_CODRE ON RECDIS (CODRE);
CREATE INDEX RECDIS_EMPRESA ON RECDIS (EMPRESA);

CREATE TABLE RECEIT (
    NLANC        INTEGER NOT NULL PRIMARY KEY,
    FICHA        INTEGER,
    DTLAN        DATE,
    VAREC        NUMERIC(15,2),
    FICHADEDUZ   INTEGER
);
CREATE INDEX RECEIT_FICHA ON RECEIT (FICHA);
CREATE INDEX RECEIT_FICHADEDUZ ON RECEIT (FICHADEDUZ);

CREATE TABLE RECORC_DEDUCOES (
    CODRE_REF    VARCHAR(25) NOT NULL,
    FICHA        INTEGER NOT NULL,
    CODRE        VARCHAR(25),
    COD_TCE      VARCHAR(25),
    VALOR        NUMERIC(15,2),
    PRIMARY KEY (CODRE_REF, FICHA)
);
