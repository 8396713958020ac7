/*
 * Builds the creditor file: sqlCredor writes a UNION of two selects over the suppliers named by
 * commitments, one for the year's own commitments of the period and one for carried-over
 * commitments, and credores walks the resulting rows. Each row yields at most one record, keyed by
 * the shaped document number. Each written record has its document checked against its type code,
 * and an impeditive message is logged when the document is empty or invalid before the record is
 * posted. The loop ends at the last row or as soon as the file refuses to advance.
 */
#include "files/execution/Credor.h"

#include <QSet>

#include "generation/FileGenerator.h"
#include "generation/GeneratorSupport.h"
#include "generation/SicapFile.h"
#include "sicap/DocumentoFiscal.h"
#include "sicap/FieldFormatter.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// Both halves of the union share this text and differ only in `where`. `ano` is inlined as a
// literal, so EXERCICIO holds the same year in every row, and TIPO is always '2'.
QString selectCredores(const QString& ano, const QString& where) {
    return "SELECT DISTINCT A.CODIF, C.EMPRESA, D.CGC AS CODUNDGESTORA, " + ano +
           " AS EXERCICIO, A.CODTIP, A.INSMF AS CODCREDOR, A.NOME, "
           "A.INEST AS INSCRICAOESTADUAL, A.INSCIM AS INSCRICAOMUNICIPAL, A.DTCAD AS DATA, "
           "A.ENDER AS ENDERECO, A.CEPCI AS CIDADE, A.UF, A.CEP, A.TELEF AS FONE, A.FAX, "
           "'2' AS TIPO FROM DESFOR A INNER JOIN DESPES B ON B.CODIF = A.CODIF"
           " INNER JOIN DESDIS C ON C.FICHA = B.FICHA"
           " INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA WHERE " +
           where;
}

const QString kCorrecao = QStringLiteral(
    "Entre no Módulo Contas, clique no menu Cadastros Auxiliares > 3 - \"Fornecedores\" e "
    "efetue o acerto.");

void credores(SicapFile& file) {
    const RunContext& run = file.context();
    GeneralQuery& q = file.SQL(
        sqlCredor(run.Bim, run.Ano, run.Mes1, run.Mes2, run.dtini, run.dtfim), run.FILTRA_ENTIDADE);
    const SicapLayout& layout = file.layout();
    const int fCredor = layout.requireField("idCredor");
    // The document numbers already written: the first code of a number wins.
    QSet<QByteArray> vistos;
    while (!q.eof()) {
        const QByteArray codtip = q.text("CODTIP").trimmed();
        const QByteArray documento = q.text("CODCREDOR");
        // A person's CPF has 11 digits, any other document 14.
        const QByteArray numero = codtip == "02" || codtip == "01"
                                      ? documentoCredor(codtip, documento)
                                      : layout.shape(fCredor, documento);
        if (!vistos.contains(numero)) {
            vistos.insert(numero);
            SicapRecord& r = file.append();
            r.set("idUnidadeGestora", q.text("CODUNDGESTORA"));
            r.setShaped(fCredor, numero);
            r.set("data", q.text("DATA"));
            const QByteArray nome = q.text("NOME");
            r.set("nome", nome);
            r.set("endereco", q.text("ENDERECO"));
            r.set("cidade", q.text("CIDADE"));
            r.set("uf", q.text("UF"));
            for (const auto& [campo, coluna] :
                 {std::pair{"cep", "CEP"}, std::pair{"fone", "FONE"}, std::pair{"fax", "FAX"}}) {
                const QByteArray valor = q.text(coluna);
                if (!valor.isEmpty()) r.set(campo, valor);
            }
            r.set("tipo", q.text("TIPO"));
            r.set("numeroRegistro", q.text("CODIF"));

            const QString quem = fromWindows1252(nome) +
                                 " (Cod:" + fromWindows1252(q.text("CODIF").trimmed()) + ") ";
            // The checks stop at the first failure. A type other than 01 or 02 is always reported,
            // whatever its document. The record is posted whether or not a message was logged.
            if (documento.trimmed().isEmpty())
                file.LOG(Severity::Impeditivo,
                         "CPF/CNPJ do Fornecedor " + quem + QStringLiteral("não pode ser vazio!!!"),
                         kCorrecao);
            else if (codtip == "01" && !cnpjValido(numero))
                file.LOG(Severity::Impeditivo,
                         "CNPJ do Fornecedor " + quem + QStringLiteral("Inválido!!!"), kCorrecao);
            else if (codtip == "02" && !cpfValido(numero))
                file.LOG(Severity::Impeditivo,
                         "CPF do Fornecedor " + quem + QStringLiteral("Inválido!!!"), kCorrecao);
            else if (codtip != "01" && codtip != "02")
                file.LOG(Severity::Impeditivo,
                         "CPF/CPNJ do Fornecedor " + quem + QStringLiteral("Inválido!!!"),
                         kCorrecao);
            file.post();
        }
        q.next();
        // A false from advance ends the file early, and the remaining rows are not read.
        if (!file.advance()) return;
    }
}

}  // namespace

QByteArray sqlCredor(const QString& bim, const QString& ano, const QString& mes1,
                     const QString& mes2, const QString& dtini, const QString& dtfim) {
    const QString exercicio = QString::number(ano.toInt());
    const QString anterior = QString::number(ano.toInt() - 1);
    QString proprio;
    QString restos;
    // Bimesters 07 and 08 use the run's dates and take only commitments carried over from the
    // immediately preceding year. Other references use two months of the year and every earlier
    // year. Example: ano "2024" gives anterior "2023", so restos is YEAR = 2023 in 07/08 and YEAR
    // <= 2023 otherwise.
    if (bim == "07" || bim == "08") {
        proprio = "C.EXTRA = 'N' AND CAST(B.DATAE AS DATE) BETWEEN " + dataSql(dtini) + " AND " +
                  dataSql(dtfim);
        restos = "C.EXTRA = 'S' AND EXTRACT(YEAR FROM B.DATAE) = " + anterior;
    } else {
        proprio = "C.EXTRA = 'N' AND EXTRACT(MONTH FROM B.DATAE) IN (" + mesSql(mes1) + ", " +
                  mesSql(mes2) + ")";
        restos = "C.EXTRA = 'S' AND EXTRACT(YEAR FROM B.DATAE) <= " + anterior;
    }
    // UNION rather than UNION ALL, so a supplier whose columns come out identical in both halves
    // is returned once.
    return toWindows1252(selectCredores(exercicio, proprio) + " UNION " +
                         selectCredores(exercicio, restos));
}

const FileGenerator& Credor() {
    static const FileGenerator generator{
        "Credor", QStringLiteral("Credor.xml"), {}, {}, EntityFilter::Run, {}, credores};
    return generator;
}

}  // namespace kumba
