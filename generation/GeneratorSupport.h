#pragma once

// What several file generators share: the run context's period as SQL literals, and the
// frame of a file written one record per row of one statement.

#include <QDate>
#include <QString>

#include "generation/GenerationRun.h"
#include "sicap/FieldFormatter.h"

namespace kumba {

// A date of the run context (dd/mm/yyyy). Throws std::invalid_argument for a text that is
// no date.
QDate dataDoPeriodo(const QString& data);

// A date of the run context (dd/mm/yyyy) as an SQL date literal: a typed literal is
// read once, where a date text compared with a column is converted again on every row.
// Throws std::invalid_argument for a text that is no date.
QString dataSql(const QString& data);

// A month of the run context ("03") as a number, as EXTRACT gives it.
QString mesSql(const QString& mes);

// The entity filter of a registry file whose run-wide switch may be off: the budget
// remittance always speaks of the chosen entity alone.
inline bool filtroDeCadastro(const GenerationRun& run) {
    return run.Bim == "00" || run.FILTRA_ENTIDADE;
}

// A file of one record per row of `sql` (run with the entity filter `filtro`): the
// managing unit, reference and year first, then what `preencher` sets from the row.
template <typename Preencher>
void gerarArquivo(GenerationRun& run, const QString& arquivo, const QByteArray& sql, bool filtro,
                  Preencher preencher) {
    run.CRIAR_ARQ(run.Tipo_Arq, arquivo);
    SicapRecordSet cds(run, arquivo);
    const SicapLayout& layout = cds.layout();
    const int fUg = layout.fieldIndex("idUnidadeGestora");
    const int fBimestre = layout.fieldIndex("bimestre");
    const int fExercicio = layout.fieldIndex("exercicio");
    GeneralQuery& q = run.SQL(sql, filtro);
    const int cUg = q.column("CODUNDGESTORA");
    const QByteArray bimestre = FORMATA_CAMPO('I', run.Bim.toLatin1(), 1);
    const QByteArray exercicio = FORMATA_CAMPO('I', run.Ano.toLatin1(), 4);
    while (!q.eof()) {
        SicapRecord& r = cds.append();
        r.set(fUg, FORMATA_CAMPO('I', q.text(cUg), 14));
        r.set(fBimestre, bimestre);
        r.set(fExercicio, exercicio);
        preencher(q, r);
        cds.post();
        q.next();
        if (!run.AVANCA()) return;
    }
    run.Fecha_arq(run.Tipo_Arq, arquivo, cds.recordCount(), cds);
}

}  // namespace kumba
