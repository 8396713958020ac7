/*
 * Builds the statements and the generators of the function, subfunction, program and
 * project/activity files. Each statement lambda passes the run's reference, year and entity to a
 * sql function that picks by reference: "00" unites the codes that DESORC budget lines use with
 * those of the plan's actions in force, while any other reference lists the codes of the DESDIS
 * lines under the chosen entity. Each row lambda copies the aliased code and C.NOME into the
 * record. Programs also carry objective and target public and are logged when either is empty;
 * projects/activities add an identifier and have their own statement outside "00".
 */
#include "files/registry/ClassificacaoProgramatica.h"

#include "generation/FileGenerator.h"
#include "generation/GeneratorSupport.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// One kind of code: its table, its column (the same name in the code table and in the
// budget lines), the alias the generator reads it by, and any further columns of the
// code table (the code table is aliased C).
struct Classe {
    const char* tabela;
    const char* coluna;
    const char* apelido;
    // Either empty or a text that starts with a comma, so it can follow C.NOME in the select list
    // unchanged.
    const char* extras;
};

constexpr Classe kFuncao{"TABFUNCAO", "FUNCAO", "CODFUNCAO", ""};
constexpr Classe kSubFuncao{"TABSUBFUNCAO", "SUBFUNCAO", "CODSUBFUNCAO", ""};
// PUBLICO is renamed PUBLICOALVO, the column the Programa row lambda reads.
constexpr Classe kPrograma{"TABPROGRAMA", "PROGRAMA", "CODPROGRAMA",
                           ", C.OBJETIVO, C.PUBLICO AS PUBLICOALVO"};

// A scalar subselect, so every row carries the same year from CADCLI whatever line it came from.
const char* const kExercicio = "(SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO";
// Projects and activities of a fund (entity type 8) are identified as "01".
const char* const kIdentificador =
    "CASE WHEN B.TIPO = '8' THEN '01' ELSE '02' END AS IDENTIFICADOR";

// The plan's actions in force on the first day of the year.
QString acoesVigentes(const QString& ano) {
    // The year is pasted into a day.month.year literal: ano "2024" gives '01.01.2024'. Rows of
    // type 'NV' always pass; rows of type 'IN' pass only when DTINIALT is on or before that day.
    return " WHERE (A.TIPO_LANC = 'NV' OR (A.TIPO_LANC = 'IN' AND P.DTINIALT <= '01.01." + ano +
           "'))";
}

// The extras are a parameter rather than read from c so that sqlProjAtiv can put its identifier
// column in their place; the trailing space lets the caller append FROM directly.
QString colunasOrcamento(const Classe& c, const QString& extras) {
    return QString("SELECT DISTINCT B.EMPRESA, B.CGC AS CODUNDGESTORA, ") + kExercicio + ", C." +
           c.coluna + " AS " + c.apelido + ", C.NOME" + extras + " ";
}

// Reference "00": the codes of the budget's lines and of the plan's actions.
QString orcamento(const Classe& c, const QString& ano, const QString& extras) {
    // Programs are reached from an action through PPA_PROGRAMA by CODPROG; the other classes join
    // the code table on the column of the same name in PPA_ACOES.
    const QString porAcao =
        QString(c.tabela) == "TABPROGRAMA"
            ? QString(
                  " INNER JOIN PPA_PROGRAMA G ON G.CODPROG = A.CODPROG"
                  " INNER JOIN TABPROGRAMA C ON C.PROGRAMA = G.PROGRAMA")
            : QString(" INNER JOIN ") + c.tabela + " C ON C." + c.coluna + " = A." + c.coluna;
    // UNION without ALL drops duplicate rows, so a code used both on a budget line and on an
    // action of the same entity is written once. The WHERE of acoesVigentes binds only to the
    // second branch, so every DESORC line counts.
    return colunasOrcamento(c, extras) + "FROM DESORC A INNER JOIN " + c.tabela + " C ON C." +
           c.coluna + " = A." + c.coluna +
           " INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA UNION " +
           colunasOrcamento(c, extras) +
           "FROM PPA_ACOES A INNER JOIN PPA_CADASTRO P ON P.CODLEI = A.CODLEI" + porAcao +
           " INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA" + acoesVigentes(ano);
}

// Other references: the codes of every expense line of the database, under the chosen
// entity.
QString exercicioCorrente(const Classe& c, QString entidade) {
    // Without this, an empty entity would leave "EMPRESA = )" in both subselects; with "0" the
    // statement stays well formed.
    if (entidade.isEmpty()) entidade = "0";
    // EMPRESA and CODUNDGESTORA come from the chosen entity, not from the line's own entity, so
    // every code of the database is reported under that one entity.
    return "SELECT DISTINCT (SELECT T.EMPRESA FROM TABEMPRESA T WHERE T.EMPRESA = " + entidade +
           ") AS EMPRESA, (SELECT T.CGC FROM TABEMPRESA T WHERE T.EMPRESA = " + entidade +
           ") AS CODUNDGESTORA, " + kExercicio + ", C." + c.coluna + " AS " + c.apelido +
           ", C.NOME" + c.extras + " FROM DESDIS A INNER JOIN " + c.tabela + " C ON C." + c.coluna +
           " = A." + c.coluna;
}

// Any reference other than "00" takes the bimester path; either statement is converted to
// Windows-1252 before it is returned.
QByteArray sqlClasse(const Classe& c, const QString& bim, const QString& ano,
                     const QString& entidade) {
    return toWindows1252(bim == "00" ? orcamento(c, ano, c.extras)
                                     : exercicioCorrente(c, entidade));
}

}  // namespace

QByteArray sqlFuncao(const QString& bim, const QString& ano, const QString& entidade) {
    return sqlClasse(kFuncao, bim, ano, entidade);
}

QByteArray sqlSubFuncao(const QString& bim, const QString& ano, const QString& entidade) {
    return sqlClasse(kSubFuncao, bim, ano, entidade);
}

QByteArray sqlPrograma(const QString& bim, const QString& ano, const QString& entidade) {
    return sqlClasse(kPrograma, bim, ano, entidade);
}

QByteArray sqlProjAtiv(const QString& bim, const QString& ano) {
    const Classe projativ{"TABPROJATIV", "PROJATIV", "CODPROJATIVIDADE", ""};
    const QString extras = QString(", ") + kIdentificador;
    // Reference "00" reuses the shared budget statement; the identifier then follows each row's
    // entity type.
    if (bim == "00") return toWindows1252(orcamento(projativ, ano, extras));
    // The year's lines of every entity, and the actions of commitments carried over from
    // earlier years, named by the code they had when they were made.
    const QString sql =
        QString("SELECT DISTINCT B.EMPRESA, B.CGC AS CODUNDGESTORA, ") + kExercicio +
        ", C.PROJATIV AS CODPROJATIVIDADE, C.NOME" + extras +
        " FROM DESDIS A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA"
        " INNER JOIN TABPROJATIV C ON C.PROJATIV = A.PROJATIV UNION "
        "SELECT DISTINCT B.EMPRESA, B.CGC AS CODUNDGESTORA, " +
        kExercicio + ", SUBSTRING(D.CFPRO_ANT FROM 13 FOR 4) AS CODPROJATIVIDADE, C.NOME" + extras +
        " FROM DESPES D INNER JOIN DESDIS A ON A.FICHA = D.FICHA"
        " INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA"
        " INNER JOIN TABPROJATIV C ON C.PROJATIV = SUBSTRING(D.CFPRO_ANT FROM 13 FOR 4)"
        " WHERE D.ANO_RESTO IS NOT NULL";
    // Carried-over lines whose characters 13 to 16 of CFPRO_ANT match no TABPROJATIV row are
    // dropped by the inner join.
    return toWindows1252(sql);
}

const FileGenerator& Funcao() {
    // A function-local static: built once on the first call and shared by every later caller.
    static const FileGenerator generator{
        "Funcao",
        QStringLiteral("Funcao.xml"),
        {},
        [](const RunContext& run) { return sqlFuncao(run.Bim, run.Ano, run.Entidade); },
        EntityFilter::Always,
        [](const GeneralQuery& q, SicapRecord& r, SicapFile&) {
            r.set("idFuncao", q.text("CODFUNCAO"));
            r.set("nome", q.text("NOME"));
        }};
    return generator;
}

const FileGenerator& SubFuncao() {
    static const FileGenerator generator{
        "SubFuncao",
        QStringLiteral("SubFuncao.xml"),
        {},
        [](const RunContext& run) { return sqlSubFuncao(run.Bim, run.Ano, run.Entidade); },
        EntityFilter::Always,
        [](const GeneralQuery& q, SicapRecord& r, SicapFile&) {
            r.set("idSubFuncao", q.text("CODSUBFUNCAO"));
            r.set("nome", q.text("NOME"));
        }};
    return generator;
}

const FileGenerator& Programa() {
    static const FileGenerator generator{
        "Programa",
        QStringLiteral("Programa.xml"),
        {},
        [](const RunContext& run) { return sqlPrograma(run.Bim, run.Ano, run.Entidade); },
        EntityFilter::Always,
        [](const GeneralQuery& q, SicapRecord& r, SicapFile& file) {
            // Read once: the raw bytes go into the record and, converted from Windows-1252, into
            // both messages.
            const QByteArray programa = q.text("CODPROGRAMA");
            const QString correcao = QStringLiteral(
                "Entre no Módulo PPA/LDO, clique no Menu Tabelas Auxiliares > 05 - Programas.");
            r.set("idPrograma", programa);
            r.set("nome", q.text("NOME"));
            r.set("objetivo", q.text("OBJETIVO"));
            // An empty objective is only logged; the lambda carries on and still sets the target
            // public.
            if (r.value("objetivo").isEmpty())
                file.LOG(Severity::Indicativo,
                         QStringLiteral("Objetivo do Programa ") + fromWindows1252(programa) +
                             QStringLiteral(" vazio!!!"),
                         correcao);
            r.set("publicoAlvo", q.text("PUBLICOALVO"));
            if (r.value("publicoAlvo").isEmpty())
                file.LOG(Severity::Indicativo,
                         QStringLiteral("Público Alvo do Programa ") + fromWindows1252(programa) +
                             QStringLiteral(" vazio!!!"),
                         correcao);
        }};
    return generator;
}

const FileGenerator& ProjAtiv() {
    // Unlike the other three, this generator uses EntityFilter::Registry and its statement
    // receives no entity.
    static const FileGenerator generator{
        "ProjAtiv",
        QStringLiteral("ProjetoAtividade.xml"),
        {},
        [](const RunContext& run) { return sqlProjAtiv(run.Bim, run.Ano); },
        EntityFilter::Registry,
        [](const GeneralQuery& q, SicapRecord& r, SicapFile&) {
            r.set("idProjetoAtividade", q.text("CODPROJATIVIDADE"));
            r.set("identificador", q.text("IDENTIFICADOR"));
            r.set("nome", q.text("NOME"));
        }};
    return generator;
}

}  // namespace kumba
