/*
 * Builds the statements and generators of the court's resource links and of the expense items,
 * both under the chosen entity's CNPJ and run without the entity filter, and computes an item's
 * level from its masked code. The link generator logs an empty purpose as indicative and an empty
 * type as impeditive.
 */
#include "files/registry/RecursosRubricas.h"

#include <array>

#include "generation/FileGenerator.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The entity's CNPJ, for a select of a table that does not name the entity.
QString cnpjDaEntidade(const QString& entidade) {
    // The entity goes through toLongLong, so only digits reach the statement; an empty or
    // non-numeric entity becomes 0.
    return "(SELECT E.CGC FROM TABEMPRESA E WHERE E.EMPRESA = " +
           QString::number(entidade.toLongLong()) + ")";
}

const QString kCorrecaoVinculo =
    QStringLiteral("Clique no botão Cadatro de Vinculos e efetue o acerto.");

}  // namespace

QByteArray sqlRecursoVinculado(const QString& ano, const QString& entidade) {
    const QString cnpj = cnpjDaEntidade(entidade);
    // The synthetic source closes the list, so a year without links still has one.
    return toWindows1252(
        "SELECT DISTINCT " + cnpj +
        " AS CODUNDGESTORA, A.ANO AS EXERCICIO, A.VINCULO_TCE AS CODRECVINCULADO, "
        "A.DESCRICAO AS NOME, A.FINALIDADE, SUBSTRING(A.TIPO FROM 1 FOR 1) AS TIPO "
        "FROM TCEAL_VINCULO A WHERE A.ANO = " +
        QString::number(ano.toInt()) + " UNION SELECT " + cnpj +
        " AS CODUNDGESTORA, CADCLI.MEXER AS EXERCICIO, '000000000' AS CODRECVINCULADO, "
        "'Fonte Sintética do TCE/TO' AS NOME, 'RECUROS AO MUNICPIO' AS FINALIDADE, '1' AS TIPO "
        "FROM CADCLI");
}

QByteArray sqlRubricaDespesa(const QString& entidade) {
    // RUBRICA drops the dots of the masked code: "3.1.90.11.00.00.00.00.00" gives
    // "3190110000000000". CATECSUB is kept masked for NIVEL_RUBRICA.
    return toWindows1252("SELECT   " + cnpjDaEntidade(entidade) +
                         " AS UNIDADEGESTORA, REPLACE(C.CATECSUB, '.', '') AS RUBRICA, "
                         "C.CATECSUB, C.NOME, C.TIPO_CAT FROM TABCATEC_SUB C WHERE C.VALIDO = 'S'");
}

QString NIVEL_RUBRICA(const QString& code) {
    // The groups' first characters (1-based positions 1, 3, 5, 8 ... 23) and widths.
    static constexpr std::array<std::pair<int, int>, 9> kGrupos{
        {{1, 1}, {3, 1}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}, {20, 2}, {23, 2}}};
    auto zero = [&](std::size_t g) {
        // mid takes a 0-based position, hence the 1-based start minus one.
        const QString grupo = code.mid(kGrupos[g].first - 1, kGrupos[g].second);
        return grupo == QString(kGrupos[g].second, QLatin1Char('0'));
    };
    // The last group that is not zero, every group after it zero.
    for (std::size_t g = kGrupos.size(); g-- > 0;) {
        // Scanning from the ninth group down: "3.1.90.11.00.00.00.00.00" has groups 5 to 9 equal
        // to "00", so the first group that is not zero is the fourth and the result is "04".
        if (!zero(g)) return QString::number(g + 1).rightJustified(2, QLatin1Char('0'));
    }
    return {};
}

const FileGenerator& RecursoVinculado() {
    static const FileGenerator generator{
        "RecursoVinculado",
        QStringLiteral("RecursoVinculado.xml"),
        {},
        [](const RunContext& run) { return sqlRecursoVinculado(run.Ano, run.Entidade); },
        EntityFilter::Never,
        [](const GeneralQuery& q, SicapRecord& r, SicapFile& file) {
            // Only the code is trimmed for the record; purpose and type are written as read and
            // trimmed just for the emptiness tests.
            const QByteArray codigo = q.text("CODRECVINCULADO").trimmed();
            const QByteArray finalidade = q.text("FINALIDADE");
            const QByteArray tipo = q.text("TIPO");
            r.set("idRecursoVinculado", codigo);
            r.set("nome", q.text("NOME"));
            r.set("finalidade", finalidade);
            r.set("tipo", tipo);
            if (finalidade.trimmed().isEmpty())
                file.LOG(
                    Severity::Indicativo,
                    "Finalidade do Vinculo do TCE-TO (" + fromWindows1252(codigo) + ") vazio!!!",
                    kCorrecaoVinculo);
            if (tipo.trimmed().isEmpty())
                file.LOG(Severity::Impeditivo,
                         "Tipo do Vinculo do TCE-TO (" + fromWindows1252(codigo) +
                             QStringLiteral(") não pode ser vazio!!!"),
                         kCorrecaoVinculo);
        }};
    return generator;
}

// Lists only items with VALIDO = 'S'.
const FileGenerator& RubricaDespesa() {
    static const FileGenerator generator{
        "RubricaDespesa",
        QStringLiteral("RubricaDespesa.xml"),
        {},
        [](const RunContext& run) { return sqlRubricaDespesa(run.Entidade); },
        EntityFilter::Never,
        [](const GeneralQuery& q, SicapRecord& r, SicapFile&) {
            r.set("idUnidadeGestora", q.text("UNIDADEGESTORA"));
            r.set("idRubricaDespesa", q.text("RUBRICA"));
            r.set("nome", q.text("NOME"));
            r.set("tipoNivel", q.text("TIPO_CAT"));
            // An item whose groups are all zero has no level: written "0".
            r.set("numeroNivel", NIVEL_RUBRICA(fromWindows1252(q.text("CATECSUB"))).toLatin1());
        }};
    return generator;
}

}  // namespace kumba
