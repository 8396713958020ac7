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
    CONTA        VARCHAR(12),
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
    FICHA_EXTRA  INTEGER,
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
    NOME         VARCHAR(100),
    INEST        VARCHAR(20),
    INSCIM       VARCHAR(20),
    DTCAD        DATE,
    ENDER        VARCHAR(100),
    CEPCI        VARCHAR(50),
    UF           VARCHAR(2),
    CEP          VARCHAR(10),
    TELEF        VARCHAR(20),
    FAX          VARCHAR(20)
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
    BALCO_TCE    VARCHAR(21),
    CONTA        VARCHAR(20),
    BANCO        VARCHAR(5),
    AGENCIA      VARCHAR(10),
    CONTA_XML    VARCHAR(20),
    EMPRESA      INTEGER,
    TIPO_AL      VARCHAR(1),
    CLASS_AL     VARCHAR(1),
    SALDOINICIAL NUMERIC(18,2),
    SALDO        NUMERIC(18,2),
    VINGRUPO     VARCHAR(3),
    VINCODIGO    VARCHAR(3)
);
CREATE INDEX DESCON_CONTA ON DESCON (CONTA);

CREATE TABLE CONPLA_TCE_MES (
    UG           INTEGER,
    MES          INTEGER
);
CREATE INDEX CONPLA_TCE_MES_UG ON CONPLA_TCE_MES (UG, MES);

CREATE TABLE ORDPAG (
    ORDPG        INTEGER NOT NULL PRIMARY KEY,
    COMP         VARCHAR(1),
    DTPAG        DATE,
    EMPRESA      INTEGER,
    ORDPGSEQ     INTEGER,
    PRODU        BLOB SUB_TYPE TEXT
);

CREATE TABLE RATEIO_PAGAMENTO (
    ID           INTEGER NOT NULL PRIMARY KEY,
    ORDPG        INTEGER,
    EMPRESA      INTEGER,
    PKEMP        INTEGER,
    NUMSUB       INTEGER,
    NEMPG        INTEGER,
    ORDPGSEQ     INTEGER,
    DTLAN        DATE,
    VALOR        NUMERIC(18,2),
    CONTA        VARCHAR(20),
    CHEQN        VARCHAR(20),
    TIPODOCFINAN VARCHAR(1)
);
CREATE INDEX RATEIO_PAGAMENTO_ORDPG ON RATEIO_PAGAMENTO (ORDPG);
CREATE INDEX RATEIO_PAGAMENTO_DTLAN ON RATEIO_PAGAMENTO (DTLAN);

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
    FICHA_EXTRA  INTEGER,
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
    FICHADEDUZ   INTEGER,
    CONTA        VARCHAR(12),
    CHEQUE       VARCHAR(20),
    TIPODOCFINAN VARCHAR(1)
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

-- Expense items, masked 9.9.99.99.99.99.99.99.99.
CREATE TABLE TABCATEC_SUB (
    CATECSUB     VARCHAR(24) NOT NULL PRIMARY KEY,
    NOME         VARCHAR(255),
    TIPO_CAT     VARCHAR(1),
    VALIDO       VARCHAR(1)
);

-- Sub-commitments: the liquidations of a commitment (TIPO 'L', negative VADEM for an
-- annulled liquidation) and the annulments of its payments (TIPO 'E', NUMSUBA the
-- sub-commitment whose payment they annul). NUMLIQ is the liquidation a payment of the
-- sub-commitment pays (a liquidation's own number on its own row).
CREATE TABLE DESSUB (
    PKEMP        INTEGER NOT NULL,
    NUMSUB       INTEGER NOT NULL,
    TIPO         VARCHAR(1),
    DATAE        DATE,
    VADEM        NUMERIC(18,2),
    PRODU        BLOB SUB_TYPE TEXT,
    DOC          VARCHAR(40),
    NUMLIQ       INTEGER,
    NUMSUBA      INTEGER,
    PRIMARY KEY (PKEMP, NUMSUB)
);
CREATE INDEX DESSUB_DATAE ON DESSUB (DATAE);

-- The liquidation movements.
CREATE VIEW VIEWLIQ (PKEMP, NUMSUB, DATAE, VADEM, PRODU, DOC) AS SELECT PKEMP, NUMSUB, DATAE, VADEM, PRODU, DOC FROM DESSUB WHERE TIPO = 'L';

-- Ticket data of a liquidation.
CREATE TABLE DESPESAD (
    PKEMP        INTEGER NOT NULL,
    NUMSUB       INTEGER NOT NULL,
    NUMBILH      VARCHAR(20),
    VALORBILH    NUMERIC(18,2),
    PRIMARY KEY (PKEMP, NUMSUB)
);

-- Invoices of a liquidation.
CREATE TABLE NOTA (
    ID           INTEGER NOT NULL PRIMARY KEY,
    PKEMP        INTEGER,
    NUMSUB       INTEGER,
    NOTA         VARCHAR(20),
    SERIE        VARCHAR(15),
    AUTORIZANF   VARCHAR(60),
    VALOR        NUMERIC(18,2)
);
CREATE INDEX NOTA_LIQUIDACAO ON NOTA (PKEMP, NUMSUB);

-- Which sub-commitments a payment order pays.
CREATE TABLE SUBORD (
    ORDPG        INTEGER NOT NULL,
    PKEMP        INTEGER NOT NULL,
    NUMSUB       INTEGER NOT NULL,
    PRIMARY KEY (ORDPG, PKEMP, NUMSUB)
);
CREATE INDEX SUBORD_SUB ON SUBORD (PKEMP, NUMSUB);

-- ---------------------------------------------------------------------------------------
-- Accounting files: revenue and expense balances, accounting movements.
-- Tables read by BalanceteReceita, BalanceteDespesa and MovimentoContabil (and the
-- posting-number sequence MovimentoContabil draws from).
-- ---------------------------------------------------------------------------------------

-- The revenue budget of each entity, by revenue account.

-- Changes of the revenue budget: on a revenue sheet (FICHA) or on a deduction sheet
-- (FICHA_DEDUZ).
CREATE TABLE RECALP (
    ID           INTEGER NOT NULL PRIMARY KEY,
    FICHA        INTEGER,
    FICHA_DEDUZ  INTEGER,
    DTLAN        DATE,
    VALOR        NUMERIC(15,2)
);
CREATE INDEX RECALP_FICHA ON RECALP (FICHA);
CREATE INDEX RECALP_FICHA_DEDUZ ON RECALP (FICHA_DEDUZ);

-- The liquidations of the commitments (a view in the suite).
CREATE INDEX RATEIO_PAGAMENTO_PKEMP ON RATEIO_PAGAMENTO (PKEMP);
CREATE INDEX DESALD_DTLAN ON DESALD (DTLAN);

-- The posting numbers of the journal for the court.
CREATE SEQUENCE GEN_CONPLA_SAGRES_ID;

-- ---------------------------------------------------------------------------------------
-- Treasury, fixed assets and extra-budget files.
-- Tables read by ContaDisponibilidade, BemAtivoImobilizado, RecDespExtraOrcamentarias
-- and Transferencias.
-- ---------------------------------------------------------------------------------------

-- Cash and bank movements (the treasury book); a transfer between the entity's own
-- accounts is one movement per account, sharing NTRANSF.
CREATE TABLE ORDCAI (
    SEQUENCIA    INTEGER NOT NULL PRIMARY KEY,
    CONTA        VARCHAR(12),
    DTLAN        DATE,
    NTRANSF      INTEGER,
    DEBIT        NUMERIC(18,2),
    CREDI        NUMERIC(18,2),
    NOME         VARCHAR(100)
);
CREATE INDEX ORDCAI_CONTA ON ORDCAI (CONTA);
CREATE INDEX ORDCAI_NTRANSF ON ORDCAI (NTRANSF);

CREATE TABLE TRANSFERENCIA (
    NTRANSF      INTEGER NOT NULL PRIMARY KEY,
    DATA         DATE
);

-- The court journal's lines of one cash or bank account.
CREATE INDEX CONDIA_TCE_CONTA ON CONDIA_TCE (CONTA);

-- Extra-budget record kinds (deposits, retentions...), with the court's type TIPO_TCE.
CREATE TABLE EXTRA (
    EMPRESA        INTEGER,
    EXTRA          INTEGER NOT NULL PRIMARY KEY,
    CODIF          INTEGER,
    BALCO          VARCHAR(20),
    BALCO_TCE      VARCHAR(21),
    DESCRICAO      VARCHAR(100),
    SALDO_INICIAL  NUMERIC(18,2),
    CREDIT         NUMERIC(18,2),
    DEBIT          NUMERIC(18,2),
    SALDO          NUMERIC(18,2),
    SEQ_TCE        INTEGER,
    VINGRUPO       VARCHAR(3),
    VINCODIGO      VARCHAR(3),
    FUNDO          VARCHAR(1),
    EXTRA_ANT      INTEGER,
    RPROC          VARCHAR(1),
    TIPO_TCE       VARCHAR(1),
    SUBTIPO_TCE    VARCHAR(2),
    CREDI_INDEPEND NUMERIC(18,2),
    DEBIT_INDEPEND NUMERIC(18,2),
    LICITA         VARCHAR(1)
);

-- Fixed assets: departments, sectors, assets, their commitments and their movements.
CREATE TABLE PT_CADPATD (
    CODIGO_DES   INTEGER NOT NULL PRIMARY KEY,
    EMPRESA_DES  INTEGER,
    PODER_DES    VARCHAR(2),
    ORGAO_DES    VARCHAR(2),
    UNIDADE_DES  VARCHAR(2)
);

CREATE TABLE PT_CADPATS (
    CODIGO_SET     INTEGER NOT NULL PRIMARY KEY,
    CODIGO_DES_SET INTEGER,
    NOSET_SET      VARCHAR(100)
);

CREATE TABLE PT_CADPAT (
    CODIGO_PAT     INTEGER NOT NULL PRIMARY KEY,
    CODIGO_GRU_PAT VARCHAR(4),
    CHAPA_PAT      VARCHAR(10),
    DISCR_PAT      VARCHAR(255)
);

CREATE TABLE PT_CADPAT_EMPEN (
    CODIGO_PTE     INTEGER NOT NULL PRIMARY KEY,
    CODIGO_PAT_PTE INTEGER,
    PKEMP_PTE      INTEGER
);
CREATE INDEX PT_CADPAT_EMPEN_PAT ON PT_CADPAT_EMPEN (CODIGO_PAT_PTE);

CREATE TABLE PT_MOVBEM (
    CODIGO_MOV      INTEGER NOT NULL PRIMARY KEY,
    CODIGO_PAT_MOV  INTEGER,
    CODIGO_SET_MOV  INTEGER,
    TIPO_MOV        VARCHAR(1),
    DEPRECIACAO_MOV VARCHAR(1),
    DATA_MOV        DATE,
    VALOR_MOV       NUMERIC(18,2),
    PERCENTUAL_MOV  NUMERIC(9,4),
    CODIGO_CPL_MOV  VARCHAR(20)
);
CREATE INDEX PT_MOVBEM_DATA ON PT_MOVBEM (DATA_MOV);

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

-- The suite's names of its links.
ALTER TABLE VINCODIGO ADD VINCODIGONOME VARCHAR(40), ADD CLASSE VARCHAR(1);

-- The court chart's detail, origin and function texts the account search shows.
ALTER TABLE CONPLA_TCE ADD ESPECIFIC VARCHAR(30), ADD USUARIO VARCHAR(30), ADD FUNCAO VARCHAR(1000);

-- Who locked the database for maintenance, and why.
ALTER TABLE CADCLI ADD BLOQNOME VARCHAR(60), ADD BLOQMSG VARCHAR(255);

-- The declarations of publication of the fiscal reports (RGF, RREO): one per report,
-- bimester and year.
CREATE TABLE TCEAL_PUBL (
    TIPO         VARCHAR(4) NOT NULL,
    BIMESTRE     VARCHAR(1) NOT NULL,
    EXERCICIO    VARCHAR(4) NOT NULL,
    LOCAL        VARCHAR(255),
    DATA         DATE,
    TEXTO        BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_TCEAL_PUBL PRIMARY KEY (TIPO, BIMESTRE, EXERCICIO)
);
