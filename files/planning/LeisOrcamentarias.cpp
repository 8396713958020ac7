/*
 * Builds the planning files on budget laws. LeiOrcamentaria.xml gets the plan, guidelines and
 * budget law row, AlteracaoLei.xml the laws behind the period's changes, and
 * DecretoAlteracaoOrcamentaria.xml each allocation change. Each generator pairs a statement
 * builder with a function of the query, the record and the file. That function copies columns by
 * name and logs Impeditivo problems for required values left empty. faltasDoDecreto is also handed
 * to rowCheck with the same statement builder and filter.
 */
#include "files/planning/LeisOrcamentarias.h"

#include <algorithm>
#include <array>

#include "generation/FileGenerator.h"
#include "generation/GateTable.h"
#include "generation/GeneratorSupport.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The period condition on a date column: the months of the bimester in the fiscal year,
// or, for the remittances, the dates from dtini to dtfim.
QString periodo(const RunContext& run, const QString& coluna) {
    // For Bim "07" or "08" the condition is "<coluna> BETWEEN <dtini> AND <dtfim>", with no year
    // test. Any other bimester matches the months Mes1 and Mes2 within the exercise year.
    if (run.Bim == "07" || run.Bim == "08")
        return coluna + " BETWEEN " + dataSql(run.dtini) + " AND " + dataSql(run.dtfim);
    return "EXTRACT(MONTH FROM " + coluna + ") IN (" + mesSql(run.Mes1) + ", " + mesSql(run.Mes2) +
           ") AND EXTRACT(YEAR FROM " + coluna + ") = (SELECT CADCLI.MEXER FROM CADCLI)";
}

// One column of the law of a kind ('PPA', 'LDO', 'ALT') in the plan register; several
// laws of a kind give the one registered last.
QString daLei(const char* coluna, const char* modulo) {
    // Column and module are constants from this file, pasted into the text. FIRST 1 keeps the
    // subquery scalar when a kind has several laws.
    return QString("(SELECT FIRST 1 P.") + coluna + " FROM PPA_CADASTRO P WHERE P.MODULO = '" +
           modulo + "' ORDER BY P.CODLEI DESC)";
}

QString daLoa(const char* coluna) {
    // FIRST 1 with no ORDER BY: the first row of PARAMORC as the database returns it.
    return QString("(SELECT FIRST 1 L.") + coluna + " FROM PARAMORC L)";
}

const QString kCorrecaoPpa = QStringLiteral(
    "Entre no Módulo PPA/LDO, em \"Programas PPA\" acesse \"Lei do PPA\"> Preencha os Campo "
    "Necessários!");
const QString kCorrecaoLdo = QStringLiteral(
    "Entre no Módulo PPA/LDO, em \"Programas LDO\" acesse \"Lei LDO\"> Preencha os Campo "
    "Necessários!");

// The law dates the court cannot do without: the column, the problem and the correction.
struct DataExigida {
    // Result column whose trimmed text must not be empty.
    const char* coluna;
    // The name shown in the log message.
    const char* campo;
    // Points to one of the correction texts of this file; only its address is stored.
    const QString* correcao;
};

const QString kCorrecaoLoa = QStringLiteral(
    "Entre no Módulo Orçamento, em \"Parâmetros\" acesse \"Orçamentário\"> Preencha os Campo "
    "Necessários!");
const QString kCorrecaoAlteracaoPpa = QStringLiteral(
    "Entre no Módulo PPA/LDO, em \"Alterações\" acesse \"Cad. Lei\"> Preencha os Campo "
    "Necessários!");

// Checked in this order, each empty date with its own log entry. An empty LDO row therefore yields
// two messages with the same correction.
const std::array<DataExigida, 6> kDatasExigidas{{
    {"DATALEIPPA", "Data Lei PPA", &kCorrecaoPpa},
    {"DATALDO", "Data LDO", &kCorrecaoLdo},
    {"DATAPUBLDO", "Data de Publicação LDO", &kCorrecaoLdo},
    {"DATALOA", "Data LOA", &kCorrecaoLoa},
    {"DATAPUBLEIALTERACAOPPA", "Data de Publicação da Alteração do PPA", &kCorrecaoAlteracaoPpa},
    {"DATAPUBLEIPPA", "Data de Publicação da Lei PPA", &kCorrecaoPpa},
}};

// Fills the record from the single row of sqlLeisOrcamentarias. It copies fourteen fields by
// column text, passes the additional-credit percentage through numeroSemZeros, then checks the six
// required dates. The checks come after the copies, so empty dates are still written to the
// record.
void leisOrcamentarias(const GeneralQuery& q, SicapRecord& r, SicapFile& file) {
    static constexpr std::array<std::pair<const char*, const char*>, 14> kCampos{{
        {"numeroLeiPpa", "NUMLEIPPA"},
        {"dataLeiPpa", "DATALEIPPA"},
        {"numeroLdo", "NUMLDO"},
        {"dataLdo", "DATALDO"},
        {"dataPublicacaoLdo", "DATAPUBLDO"},
        {"numeroLoa", "NUMLOA"},
        {"dataLoa", "DATALOA"},
        {"dataPublicacaoLoa", "DATAPUBLOA"},
        {"percentualCreditoAntecipacao", "PERCOPCREDITOANTECIPACAO"},
        {"percentualCreditoInterno", "PERCOPCREDITOINTERNO"},
        {"percentualCreditoExterno", "PERCOPCREDITOEXTERNO"},
        {"numeroLeiAlteracaoPpa", "NUMLEIALTERACAOPPA"},
        {"dataPublicacaoLeiAlteracaoPpa", "DATAPUBLEIALTERACAOPPA"},
        {"dataPublicacaoLeiPpa", "DATAPUBLEIPPA"},
    }};
    // complementacao stays empty.
    for (const auto& [campo, coluna] : kCampos) r.set(campo, q.text(coluna));
    // A PERCE text of "25.00" is written as "25".
    r.set("percentualCreditoAdicional", numeroSemZeros(q.text("PERCCREDITOADICIONAL")));
    for (const DataExigida& d : kDatasExigidas)
        if (q.text(d.coluna).trimmed().isEmpty())
            file.LOG(Severity::Impeditivo,
                     QStringLiteral("O Campo ") + QString::fromUtf8(d.campo) +
                         QStringLiteral(" não foi preenchido corretamente!, Inválido!!!"),
                     *d.correcao);
}

void alteracoesLeis(const GeneralQuery& q, SicapRecord& r, SicapFile& file) {
    const QString correcao = QStringLiteral(
        "Entre no Módulo Contas, em \"Despesa\" acesse \"Manutenção de Dotação\" sub-item "
        "\"Suplementação/Remanejamento\"> Preencha os Campo Necessários!");
    // Both checks run before the copies; an empty number or date is logged and still written.
    if (q.text("NUMLEIALTERACAO").trimmed().isEmpty())
        file.LOG(Severity::Impeditivo,
                 QStringLiteral("Lei de Alteração Orçamentária Não Preenchida!"), correcao);
    if (q.text("DATAPUBLEIALTERACAO").trimmed().isEmpty())
        file.LOG(Severity::Impeditivo,
                 QStringLiteral("Data da Lei de Alteração Orçamentária Não Preenchida!"), correcao);
    r.set("numeroLeiAlteracao", q.text("NUMLEIALTERACAO"));
    r.set("dataPublicacaoLeiAlteracao", q.text("DATAPUBLEIALTERACAO"));
    // No table gives the percentage of a law change: the court receives the law's kind.
    r.set("lei", q.text("LEI"));
    r.set("percentualCreditoAdicional", q.text("LEI"));
}

void decretoAlteracao(const GeneralQuery& q, SicapRecord& r, SicapFile& file) {
    static constexpr std::array<std::pair<const char*, const char*>, 13> kCampos{{
        {"idOrgao", "CODORGAO"},
        {"idUnidadeOrcamentaria", "CODUNDORCAMENTARIA"},
        {"idFuncao", "CODFUNCAO"},
        {"idSubFuncao", "CODSUBFUNCAO"},
        {"idPrograma", "CODPROGRAMA"},
        {"idProjetoAtividade", "CODPROJATIVIDADE"},
        {"idRubricaDespesa", "CODRUBRICA"},
        {"idRecursoVinculado", "CODRECVINCULADO"},
        {"numeroDocumento", "NUMDOCUMENTO"},
        {"dataDocumento", "DATADOCUMENTO"},
        {"dataAlteracao", "DATAALTERACAO"},
        {"numeroAlteracao", "NUMALTERACAO"},
        {"valorAlteracao", "VALORALTERACAO"},
    }};
    // Thirteen fields take the column text as read.
    for (const auto& [campo, coluna] : kCampos) r.set(campo, q.text(coluna));
    // The database pads the kind's text to its longest code: a change of no known kind is
    // empty.
    r.set("tipoAlteracao", q.text("TIPOALTERACAO").trimmed());
    // The missing resource link is reported for each decree row through the file's relataFalta.
    faltasDoDecreto(q, file.relataFalta());
}

}  // namespace

// Returns without a report as soon as CODRECVINCULADO has text. Otherwise the message names group
// and code: VINGRUPO 2 and VINCODIGO 15 give "Vinculo 2.15 sem ...".
void faltasDoDecreto(const GeneralQuery& q, const RelataFalta& relata) {
    if (!q.text("CODRECVINCULADO").trimmed().isEmpty()) return;
    relata({Severity::Impeditivo,
            "Vinculo " + fromWindows1252(q.text("VINGRUPO")) + "." +
                fromWindows1252(q.text("VINCODIGO")) +
                QStringLiteral(" sem informação do vinculo do TCE-TO!!!"),
            QStringLiteral("Entre no Módulo TCE-TO, clique no botão \"Classif.Vinculo\" e "
                           "efetue o acerto.")});
}

// Only zeros after the separator are dropped, and the separator goes too when nothing is left
// behind it. "12.500" becomes "12.5", "12.000" becomes "12", and "100" is kept whole. With both
// '.' and ',', the later one counts, so "1.234,50" becomes "1.234,5".
QByteArray numeroSemZeros(const QByteArray& texto) {
    QByteArray n = texto.trimmed();
    const qsizetype ponto = std::max(n.indexOf('.'), n.indexOf(','));
    if (ponto < 0) return n;
    while (n.size() > ponto + 1 && n.endsWith('0')) n.chop(1);
    if (n.size() == ponto + 1) n.chop(1);
    return n;
}

// One row per CADCLI row. The three credit-operation percentages are fixed at 0.
QByteArray sqlLeisOrcamentarias() {
    const QString sql =
        "SELECT A.EMPRESA, (SELECT T.CGC FROM TABEMPRESA T WHERE T.EMPRESA = A.EMPRESA) AS "
        "CODUNDGESTORA, A.MEXER AS EXERCICIO, " +
        daLei("LEI", "PPA") + " AS NUMLEIPPA, " + daLei("DTLEI", "PPA") + " AS DATALEIPPA, " +
        daLei("DTPUBL", "PPA") + " AS DATAPUBLEIPPA, " + daLei("LEI", "LDO") + " AS NUMLDO, " +
        daLei("DTLEI", "LDO") + " AS DATALDO, " + daLei("DTPUBL", "LDO") + " AS DATAPUBLDO, " +
        daLoa("LEI") + " AS NUMLOA, " + daLoa("DTLEI") + " AS DATALOA, " + daLoa("DTPUBLICACAO") +
        " AS DATAPUBLOA, " + daLoa("PERCE") +
        " AS PERCCREDITOADICIONAL, 0 AS PERCOPCREDITOANTECIPACAO, 0 AS PERCOPCREDITOINTERNO, "
        "0 AS PERCOPCREDITOEXTERNO, " +
        daLei("LEI", "ALT") + " AS NUMLEIALTERACAOPPA, " + daLei("DTPUBL", "ALT") +
        " AS DATAPUBLEIALTERACAOPPA FROM CADCLI A";
    return toWindows1252(sql);
}

// DISTINCT applies only to the first branch, where several decrees or allocation entries of one
// law would repeat the same row. The first branch tags its rows '03', the second '01'. periodo is
// applied to DTLAN in the first branch and to DTINIALT in the second. The second branch takes its
// entity from CADCLI.EMPRESA.
QByteArray sqlAlteracoesLeis(const RunContext& run) {
    const QString sql =
        // The laws of the decrees of the period, but the budget law itself; a law is
        // published on the date of its first decree's publication (or of the law).
        "SELECT DISTINCT C.EMPRESA, D.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS "
        "EXERCICIO, A.LEI AS NUMLEIALTERACAO, (SELECT FIRST 1 COALESCE(CAST(K.DATAPUB AS DATE), "
        "CAST(K.DTLEI AS DATE)) FROM CADDECRETO K WHERE K.LEI = A.LEI ORDER BY K.DTLAN, "
        "K.DECRETO) AS DATAPUBLEIALTERACAO, '03' AS LEI "
        "FROM CADDECRETO A INNER JOIN DESALD B ON B.DECRETO = A.DECRETO "
        "INNER JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN TABEMPRESA D ON D.EMPRESA = "
        "C.EMPRESA "
        "WHERE NOT EXISTS (SELECT P.LEI FROM PARAMORC P WHERE P.LEI = A.LEI AND "
        "EXTRACT(YEAR FROM P.DTLEI) = EXTRACT(YEAR FROM A.DTLEI)) AND " +
        periodo(run, "A.DTLAN") +
        " UNION ALL "
        // The laws that changed the plan, from the day they take effect.
        "SELECT B.EMPRESA, B.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS "
        "EXERCICIO, A.LEI AS NUMLEIALTERACAO, A.DTPUBL AS DATAPUBLEIALTERACAO, '01' AS LEI "
        "FROM PPA_CADASTRO A INNER JOIN TABEMPRESA B ON B.EMPRESA = (SELECT CADCLI.EMPRESA FROM "
        "CADCLI) WHERE A.MODULO = 'ALT' AND " +
        periodo(run, "A.DTINIALT");
    return toWindows1252(sql);
}

// One row per non-zero allocation change of the period, in NLANC order, with its absolute value. A
// missing VINCODIGO row gives the default '001000000'. In the CASE, CREDITO 'EX' gives '11'
// whatever IE is, and DOTAC 500 with IE 2 gives '02'. DOTAC 0, IE 1 and a negative VALOR pass '07'
// and fall to '09'.
QByteArray sqlDecretoAlteracaoOrcamentaria(const RunContext& run) {
    const QString sql =
        "SELECT B.EMPRESA, C.CGC AS CODUNDGESTORA, B.VINGRUPO, B.VINCODIGO, "
        "(SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, B.EMPRESA AS CODORGAO, "
        "B.ORGAO||B.UNIDADE AS CODUNDORCAMENTARIA, B.FUNCAO AS CODFUNCAO, B.SUBFUNCAO AS "
        "CODSUBFUNCAO, B.PROGRAMA AS CODPROGRAMA, B.PROJATIV AS CODPROJATIVIDADE, "
        "B.CATEGORIA||B.GRUPO||B.MODALIDADE||B.ELEMENTO||B.DESDOBRO||'000000000' AS CODRUBRICA, "
        "COALESCE(D.VINCULO_TCE, '001000000') AS CODRECVINCULADO, A.DECRETO AS NUMDOCUMENTO, "
        "A.DTLAN AS DATADOCUMENTO, A.DTLAN AS DATAALTERACAO, A.NLANC AS NUMALTERACAO, "
        // The kind of change: the first line that holds.
        "CASE WHEN B.CREDITO = 'EX' THEN '11'"
        " WHEN B.DOTAC > 0 AND A.IE IN (3, 5) THEN '01'"
        " WHEN B.DOTAC > 0 AND A.IE = 2 THEN '02'"
        " WHEN B.DOTAC > 0 AND A.VALOR > 0 AND A.IE = 1 THEN '03'"
        " WHEN B.DOTAC > 0 AND A.IE = 4 THEN '04'"
        " WHEN B.DOTAC = 0 AND A.IE IN (3, 5) THEN '05'"
        " WHEN B.DOTAC = 0 AND A.IE = 2 THEN '06'"
        " WHEN B.DOTAC = 0 AND A.VALOR > 0 AND A.IE = 1 THEN '07'"
        " WHEN B.DOTAC = 0 AND A.IE = 4 THEN '08'"
        " WHEN A.VALOR < 0 THEN '09'"
        " WHEN A.IE IN (8, 9) THEN '13'"
        " ELSE '' END AS TIPOALTERACAO, ABS(A.VALOR) AS VALORALTERACAO "
        "FROM DESALD A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
        "INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA "
        "LEFT JOIN VINCODIGO D ON D.VINGRUPO = B.VINGRUPO AND D.VINCODIGO = B.VINCODIGO "
        "INNER JOIN CADDECRETO E ON E.DECRETO = A.DECRETO "
        "WHERE " +
        periodo(run, "A.DTLAN") + " AND A.VALOR <> 0 ORDER BY A.NLANC";
    return toWindows1252(sql);
}

const FileGenerator& LeisOrcamentarias() {
    // This statement needs nothing from the run, so the lambda ignores its context.
    static const FileGenerator generator{"LeisOrcamentarias",
                                         QStringLiteral("LeiOrcamentaria.xml"),
                                         {},
                                         [](const RunContext&) { return sqlLeisOrcamentarias(); },
                                         EntityFilter::Always,
                                         leisOrcamentarias};
    return generator;
}

const FileGenerator& AlteracoesLeis() {
    static const FileGenerator generator{"AlteracoesLeis",
                                         QStringLiteral("AlteracaoLei.xml"),
                                         {},
                                         sqlAlteracoesLeis,
                                         EntityFilter::Always,
                                         alteracoesLeis};
    return generator;
}

const FileGenerator& DecretoAlteracaoOrcamentaria() {
    // Built by an immediately called lambda so that g.codes can be set from g.filter once g
    // exists. EntityFilter::Run is used here, where the other two generators use Always.
    static const FileGenerator generator = [] {
        FileGenerator g{"DecretoAlteracaoOrcamentaria",
                        QStringLiteral("DecretoAlteracaoOrcamentaria.xml"),
                        {},
                        sqlDecretoAlteracaoOrcamentaria,
                        EntityFilter::Run,
                        decretoAlteracao};
        g.codes = rowCheck(janela::kVinculoTce, sqlDecretoAlteracaoOrcamentaria, g.filter,
                           faltasDoDecreto);
        return g;
    }();
    return generator;
}

}  // namespace kumba
