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
    GRUPO        VARCHAR(1),
    TITCO        VARCHAR(255),
    TIPO         VARCHAR(1),
    D_C          VARCHAR(1),
    IDENTIFICADOR_SUP_FINAN VARCHAR(1),
    N1           VARCHAR(20),
    N2           VARCHAR(20),
    N3           VARCHAR(20),
    N4           VARCHAR(20),
    N5           VARCHAR(20),
    N6           VARCHAR(20),
    N7           VARCHAR(20),
    N8           VARCHAR(20),
    N9           VARCHAR(20),
    N10          VARCHAR(20),
    N11          VARCHAR(20)
);

-- Budget units, programmatic classification, budget and plan lines ----------------------

CREATE TABLE TABUNIDADE (
    PODER        VARCHAR(2) NOT NULL,
    ORGAO        VARCHAR(3) NOT NULL,
    UNIDADE      VARCHAR(2) NOT NULL,
    CODLO        VARCHAR(8),
    NOME         VARCHAR(60),
    CODAUDESP    INTEGER,
    PRIMARY KEY (PODER, ORGAO, UNIDADE)
);

CREATE TABLE TABFUNCAO (
    FUNCAO       VARCHAR(2) NOT NULL PRIMARY KEY,
    NOME         VARCHAR(100)
);

CREATE TABLE TABSUBFUNCAO (
    SUBFUNCAO    VARCHAR(3) NOT NULL PRIMARY KEY,
    NOME         VARCHAR(100)
);

CREATE TABLE TABPROGRAMA (
    PROGRAMA     VARCHAR(4) NOT NULL PRIMARY KEY,
    NOME         VARCHAR(100),
    OBJETIVO     VARCHAR(1000),
    PUBLICO      VARCHAR(1000)
);

CREATE TABLE TABPROJATIV (
    PROJATIV     VARCHAR(4) NOT NULL,
    NOME         VARCHAR(100),
    UNIDADE      VARCHAR(10)
);
CREATE INDEX TABPROJATIV_PROJATIV ON TABPROJATIV (PROJATIV);

CREATE TABLE DESORC (
    ID           INTEGER NOT NULL PRIMARY KEY,
    EMPRESA      INTEGER,
    PODER        VARCHAR(2),
    ORGAO        VARCHAR(3),
    UNIDADE      VARCHAR(2),
    FUNCAO       VARCHAR(2),
    SUBFUNCAO    VARCHAR(3),
    PROGRAMA     VARCHAR(4),
    PROJATIV     VARCHAR(4),
    CATEC        VARCHAR(20),
    VINGRUPO     VARCHAR(3),
    VINCODIGO    VARCHAR(3),
    DOTAC        NUMERIC(18,2)
);

CREATE TABLE PPA_CADASTRO (
    CODLEI       INTEGER NOT NULL PRIMARY KEY,
    DTINIALT     DATE,
    MODULO       VARCHAR(3),
    LEI          VARCHAR(20),
    DTLEI        DATE,
    DTPUBL       DATE
);

CREATE TABLE PPA_PROGRAMA (
    CODPROG      INTEGER NOT NULL PRIMARY KEY,
    PROGRAMA     VARCHAR(4)
);

CREATE TABLE PPA_ACOES (
    CODACAO      INTEGER NOT NULL PRIMARY KEY,
    CODLEI       INTEGER,
    CODPROG      INTEGER,
    TIPO_LANC    VARCHAR(2),
    EMPRESA      INTEGER,
    PODER        VARCHAR(2),
    ORGAO        VARCHAR(3),
    UNIDADE      VARCHAR(2),
    FUNCAO       VARCHAR(2),
    SUBFUNCAO    VARCHAR(3),
    PROJATIV     VARCHAR(4),
    META1        NUMERIC(15,2),
    META2        NUMERIC(15,2),
    META3        NUMERIC(15,2),
    META4        NUMERIC(15,2),
    ANO1         NUMERIC(15,2),
    ANO2         NUMERIC(15,2),
    ANO3         NUMERIC(15,2),
    ANO4         NUMERIC(15,2)
);

-- Expense budget lines, commitments and what a commitment refers to ---------------------

CREATE TABLE DESDIS (
    FICHA        INTEGER NOT NULL PRIMARY KEY,
    EMPRESA      INTEGER,
    PODER        VARCHAR(2),
    ORGAO        VARCHAR(3),
    UNIDADE      VARCHAR(2),
    FUNCAO       VARCHAR(2),
    SUBFUNCAO    VARCHAR(3),
    PROGRAMA     VARCHAR(4),
    PROJATIV     VARCHAR(4),
    BALCO        VARCHAR(20),
    VINGRUPO     VARCHAR(3),
    VINCODIGO    VARCHAR(3),
    DOTAC        NUMERIC(18,2),
    EXTRA        VARCHAR(1),
    CATEGORIA    VARCHAR(1),
    GRUPO        VARCHAR(1),
    MODALIDADE   VARCHAR(2),
    ELEMENTO     VARCHAR(2),
    DESDOBRO     VARCHAR(2),
    CREDITO      VARCHAR(2)
);
CREATE INDEX DESDIS_EMPRESA ON DESDIS (EMPRESA);

CREATE TABLE DESPES (
    PKEMP        INTEGER NOT NULL PRIMARY KEY,
    PKEMPA       INTEGER,
    FICHA        INTEGER,
    NEMPG        INTEGER,
    DATAE        TIMESTAMP,
    VADEM        NUMERIC(18,2),
    REFORCO      VARCHAR(1),
    TPEM         VARCHAR(2),
    TPEM_RESTO   VARCHAR(2),
    ANO_RESTO    INTEGER,
    CODLO_ANT    VARCHAR(10),
    CFPRO_ANT    VARCHAR(20),
    CATEC        VARCHAR(20),
    CATEC_ANT    VARCHAR(20),
    VINGRUPO     VARCHAR(3),
    VINCODIGO    VARCHAR(3),
    CODIF        INTEGER,
    PRODU        BLOB SUB_TYPE TEXT,
    LICIT        VARCHAR(60),
    NUMLIC       INTEGER,
    CONTRATO     VARCHAR(20),
    CONVENIO     INTEGER,
    CODOBRA      INTEGER
);
CREATE INDEX DESPES_FICHA ON DESPES (FICHA);
CREATE INDEX DESPES_PKEMPA ON DESPES (PKEMPA);
CREATE INDEX DESPES_DATAE ON DESPES (DATAE);

CREATE TABLE VINCODIGO (
    VINGRUPO     VARCHAR(3) NOT NULL,
    VINCODIGO    VARCHAR(3) NOT NULL,
    VINCULO_TCE  VARCHAR(15),
    PRIMARY KEY (VINGRUPO, VINCODIGO)
);

CREATE TABLE DESFOR (
    CODIF        INTEGER NOT NULL PRIMARY KEY,
    CODTIP       VARCHAR(2),
    INSMF        VARCHAR(20),
    NOME         VARCHAR(100)
);

CREATE TABLE CADLIC (
    NUMLIC        INTEGER NOT NULL PRIMARY KEY,
    REGISTROPRECO VARCHAR(1)
);

CREATE TABLE CONTRATOS (
    CODIGO       VARCHAR(20) NOT NULL PRIMARY KEY,
    ANO          INTEGER,
    DTASSI       DATE
);

CREATE TABLE CADCONV (
    CONVENIO     INTEGER NOT NULL PRIMARY KEY,
    NUMCONV      VARCHAR(20)
);

CREATE TABLE CADOBRA (
    SEQUENCIAL   INTEGER NOT NULL PRIMARY KEY,
    NUMERO       VARCHAR(20)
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
    FICHA        INTEGER,
    DECRETO      VARCHAR(10),
    DTLAN        DATE,
    NLANC        INTEGER,
    IE           INTEGER,
    VALOR        NUMERIC(18,2)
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
    EXTRA        VARCHAR(1),
    VINGRUPO     VARCHAR(3),
    VINCODIGO    VARCHAR(3)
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

-- ---------------------------------------------------------------------------------------
-- Execution files: creditors, liquidations and their vouchers, payments.
-- Tables read by Credor, Liquidacao, ComprovanteLiquidacao, Pagamento,
-- DepositoPagamento and PagamentoFinanceiro.
-- ---------------------------------------------------------------------------------------

-- ---------------------------------------------------------------------------------------
-- Accounting files: revenue and expense balances, accounting movements.
-- Tables read by BalanceteReceita, BalanceteDespesa and MovimentoContabil (and the
-- posting-number sequence MovimentoContabil draws from).
-- ---------------------------------------------------------------------------------------

-- ---------------------------------------------------------------------------------------
-- Treasury, fixed assets and extra-budget files.
-- Tables read by ContaDisponibilidade, BemAtivoImobilizado, RecDespExtraOrcamentarias
-- and Transferencias.
-- ---------------------------------------------------------------------------------------

-- ---------------------------------------------------------------------------------------
-- Planning files: budget laws and their changes, multi-year plan, annual budget.
-- Tables read by LeisOrcamentarias, AlteracoesLeis, DecretoAlteracaoOrcamentaria, PPA,
-- LOAReceita and LOADespesa.
-- ---------------------------------------------------------------------------------------

-- The annual budget law (one row).
CREATE TABLE PARAMORC (
    LEI          VARCHAR(20),
    DTLEI        DATE,
    DTPUBLICACAO DATE,
    PERCE        NUMERIC(5,2)
);

-- Budget-change decrees and the law each one rests on.
CREATE TABLE CADDECRETO (
    DECRETO      VARCHAR(10) NOT NULL PRIMARY KEY,
    LEI          VARCHAR(20),
    DTLEI        DATE,
    DATAPUB      DATE,
    DTLAN        DATE
);

-- Changes of the plan's actions made by a plan-changing law.
CREATE TABLE PPA_ACAOALT (
    CODACAO      INTEGER NOT NULL,
    CODLEI       INTEGER NOT NULL,
    META1        NUMERIC(15,2),
    META2        NUMERIC(15,2),
    META3        NUMERIC(15,2),
    META4        NUMERIC(15,2),
    ANO1         NUMERIC(15,2),
    ANO2         NUMERIC(15,2),
    ANO3         NUMERIC(15,2),
    ANO4         NUMERIC(15,2),
    PRIMARY KEY (CODACAO, CODLEI)
);

-- The revenue forecast of the annual budget, by account and entity.
CREATE TABLE RECORC (
    CODRE        VARCHAR(25) NOT NULL,
    EMPRESA      INTEGER NOT NULL,
    TOTOR        NUMERIC(15,2),
    PRIMARY KEY (CODRE, EMPRESA)
);

-- ---------------------------------------------------------------------------------------
-- Parameter tables the maintenance windows keep: resource-link catalogue, groups and
-- subgroups, publications, and the court codes of units, bank accounts and extra-budget
-- kinds.
-- ---------------------------------------------------------------------------------------

CREATE TABLE TCEAL_GRUPO (
    GRUPO        VARCHAR(4) NOT NULL,
    DESCRICAO    VARCHAR(255),
    TCE          VARCHAR(1),
    DESDOBRA     VARCHAR(1),
    CONSTRAINT PK_TCEAL_GRUPO PRIMARY KEY (GRUPO)
);

CREATE TABLE TCEAL_SUBGRUPO (
    GRUPO        VARCHAR(4) NOT NULL,
    SUBGRUPO     VARCHAR(2) NOT NULL,
    DESCRICAO    VARCHAR(255),
    TCE          VARCHAR(1),
    DESDOBRA     VARCHAR(1),
    CONSTRAINT PK_TCEAL_SUBGRUPO PRIMARY KEY (GRUPO, SUBGRUPO),
    CONSTRAINT FK_TCEAL_SUBGRUPO_GRUPO FOREIGN KEY (GRUPO) REFERENCES TCEAL_GRUPO (GRUPO)
);

CREATE TABLE TCEAL_VINCULO (
    GRUPO        VARCHAR(4) NOT NULL,
    SUBGRUPO     VARCHAR(2) NOT NULL,
    DESDOBRO     VARCHAR(3) NOT NULL,
    DESCRICAO    VARCHAR(150),
    FINALIDADE   VARCHAR(255),
    TIPO         VARCHAR(20),
    VINCULO_TCE  VARCHAR(9),
    TCE          VARCHAR(1),
    BALCO_TCE    VARCHAR(21),
    ANO          VARCHAR(4) NOT NULL,
    CONSTRAINT PK_TCEAL_VINCULO PRIMARY KEY (GRUPO, SUBGRUPO, DESDOBRO, ANO),
    CONSTRAINT FK_TCEAL_VINCULO_SUBGRUPO FOREIGN KEY (GRUPO, SUBGRUPO)
        REFERENCES TCEAL_SUBGRUPO (GRUPO, SUBGRUPO)
);
CREATE INDEX TCEAL_VINCULO_ANO ON TCEAL_VINCULO (ANO);

-- The court publishes its catalogue per year. A link's court code is its group, subgroup
-- and unfolding together; a link created here belongs to the year of the database.
CREATE TRIGGER TCEAL_VINCULO_CODIGO FOR TCEAL_VINCULO ACTIVE BEFORE INSERT OR UPDATE AS
BEGIN NEW.VINCULO_TCE = NEW.GRUPO || NEW.SUBGRUPO || NEW.DESDOBRO; IF (NEW.ANO IS NULL OR NEW.ANO = '') THEN NEW.ANO = (SELECT FIRST 1 MEXER FROM CADCLI); END;

-- The suite's names of its links, and the links that revenue sheets and bank accounts use.
ALTER TABLE VINCODIGO ADD VINCODIGONOME VARCHAR(40), ADD CLASSE VARCHAR(1);
ALTER TABLE DESCON ADD VINGRUPO VARCHAR(3), ADD VINCODIGO VARCHAR(3);

-- The court chart's detail, origin and function texts the account search shows.
ALTER TABLE CONPLA_TCE ADD ESPECIFIC VARCHAR(30), ADD USUARIO VARCHAR(30), ADD FUNCAO VARCHAR(1000);

-- Who locked the database for maintenance, and why.
ALTER TABLE CADCLI ADD BLOQNOME VARCHAR(60), ADD BLOQMSG VARCHAR(255);
