#include "files/accounting/MovimentoContabil.h"

#include <QDate>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "app/DatabaseSession.h"
#include "generation/GeneratorSupport.h"
#include "generation/Generators.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

QByteArray latin(const QString& text) { return toWindows1252(text); }

// The highest entry type reported: the closing entries (32 to 34) only in "07".
int limiteTipo(const RunContext& run) { return run.Bim == "07" ? 34 : 30; }

QByteArray noPeriodo(const RunContext& run) {
    return "A.DATAE >= " + latin(dataSql(run.dtini)) +
           " AND A.DATAE <= " + latin(dataSql(run.dtfim));
}

// The lines the numbering numbers: those of the period with an account of the chart that
// are cleared ("07": the closing entries of types 33 and 34) or have no number.
QByteArray numeradas(const RunContext& run) {
    // The cheap tests first: the database stops at the first that fails.
    return "(A.DATAE IS NOT NULL AND " + noPeriodo(run) +
           (run.Bim == "07" ? " AND (A.SEQ_SAGRES IS NULL OR A.IE = 33 OR A.IE = 34)" : "") +
           " AND A.BALCO IS NOT NULL AND EXISTS (SELECT 1 FROM CONPLA_TCE P WHERE P.BALCO = "
           "A.BALCO))";
}

// The lines whose number is cleared unless the numbering numbers them again: every line
// of the period ("07": the closing entries of types 33 and 34, whatever their date).
QByteArray limpas(const RunContext& run) {
    return run.Bim == "07" ? QByteArray("(A.IE = 33 OR A.IE = 34)") : "(" + noPeriodo(run) + ")";
}

QByteArray sqlNumeraLancamentos(const RunContext& run) {
    // One walk of the lines in posting order gives each line to number the rank of its
    // posting in that order, and each line to clear (one with a number that is not
    // numbered again) no rank: the database compares the keys, so a posting is what it
    // is for its own equality (a key's trailing blanks do not count). With each line goes
    // its record's key, for the write.
    return "EXECUTE BLOCK RETURNS (LINHA TYPE OF COLUMN CONDIA_TCE.SEQUENCIA, "
           "REGISTRO CHAR(8) CHARACTER SET OCTETS, POSTAGEM BIGINT) AS "
           "DECLARE NUMERO INTEGER; DECLARE NUMERA SMALLINT; DECLARE ULTIMA BIGINT = 0; "
           "DECLARE TIPO CHAR(1); DECLARE DIA DATE; DECLARE EVENTO INTEGER; "
           "DECLARE CHAVE VARCHAR(30); DECLARE TIPO_ANT CHAR(1); DECLARE DIA_ANT DATE; "
           "DECLARE EVENTO_ANT INTEGER; DECLARE CHAVE_ANT VARCHAR(30); "
           "BEGIN "
           "FOR SELECT A.SEQUENCIA, A.RDB$DB_KEY, A.SEQ_SAGRES, CASE WHEN " +
           numeradas(run) +
           " THEN 1 ELSE 0 END, "
           "CASE WHEN A.IE < 4 THEN '1' WHEN A.IE >= 4 AND A.IE < 32 THEN '2' "
           "WHEN A.IE >= 32 THEN '3' ELSE '0' END, "
           "A.DATAE, COALESCE(A.EVENTO, 0), COALESCE(A.CHAVE, '0') "
           "FROM CONDIA_TCE A WHERE " +
           (run.Bim == "07" ? limpas(run) + " OR " + numeradas(run) : limpas(run)) +
           " ORDER BY 5, 6, 7, 8 "
           "INTO :LINHA, :REGISTRO, :NUMERO, :NUMERA, :TIPO, :DIA, :EVENTO, :CHAVE DO BEGIN "
           "IF (NUMERA = 1) THEN BEGIN "
           "IF (ULTIMA = 0 OR TIPO IS DISTINCT FROM TIPO_ANT OR DIA IS DISTINCT FROM DIA_ANT "
           "OR EVENTO IS DISTINCT FROM EVENTO_ANT OR CHAVE IS DISTINCT FROM CHAVE_ANT) THEN BEGIN "
           "ULTIMA = ULTIMA + 1; "
           "TIPO_ANT = TIPO; DIA_ANT = DIA; EVENTO_ANT = EVENTO; CHAVE_ANT = CHAVE; END "
           "POSTAGEM = ULTIMA; SUSPEND; "
           "END ELSE IF (NUMERO IS NOT NULL) THEN BEGIN POSTAGEM = NULL; SUSPEND; END "
           "END "
           "END";
}

// The numbers of `linhas` lines written, each through its record key.
QByteArray sqlGravaNumeros(int linhas) {
    QByteArray parametros;
    QByteArray corpo;
    for (int i = 0; i < linhas; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i) parametros += ", ";
        parametros += "R" + n + " CHAR(8) CHARACTER SET OCTETS = ?, N" + n + " INTEGER = ?";
        corpo += "UPDATE CONDIA_TCE SET SEQ_SAGRES = :N" + n + " WHERE RDB$DB_KEY = :R" + n + "; ";
    }
    return "EXECUTE BLOCK (" + parametros + ") AS BEGIN " + corpo + "END";
}

}  // namespace

QByteArray sqlMovimentoContabil(const RunContext& run) {
    QByteArray where = " AND A.IE > 1 AND A.IE <= " + QByteArray::number(limiteTipo(run)) +
                       " AND (NOT A.BALCO IS NULL) AND ";
    if (run.Bim == "07")
        where +=
            "A.DATAE BETWEEN " + latin(dataSql(run.dtini)) + " AND " + latin(dataSql(run.dtfim));
    else
        where += "EXTRACT(MONTH FROM A.DATAE) IN (" + latin(mesSql(run.Mes1)) + ", " +
                 latin(mesSql(run.Mes2)) + ")";
    // The run keeps the chosen entity's lines; asking for them alone spares reading the
    // others.
    const qint64 entidade = run.Entidade.toLongLong();
    if (entidade != 0) where += " AND A.UG = " + QByteArray::number(entidade);
    // Each line once, with what decides its debit and its credit record (an amount that
    // rounds to zero makes none): the file's records are the debit before the credit of
    // each line, by posting and then by line, the same bytes on every run. Reading each
    // line once halves the rows the database sorts.
    auto temValor = [](const char* valor) {
        return "IIF(CAST(" + QByteArray(valor) + " AS NUMERIC(14,2)) <> 0, 1, 0)";
    };
    return "SELECT A.UG AS EMPRESA, E.CGC AS CODUNDGESTORA, A.SEQ_SAGRES AS NUMEROLANCAMENTO, "
           "A.SEQUENCIA AS NUMEROREGISTRO, A.BALCO AS CONTACONTABIL, A.DATAE AS "
           "DATALANCAMENTO, A.DEBIT AS DEBITO, A.CREDI AS CREDITO, " +
           temValor("A.DEBIT") + " AS TEMDEBITO, " + temValor("A.CREDI") +
           " AS TEMCREDITO, A.DISCRI AS HISTORICO FROM CONDIA_TCE A INNER JOIN TABEMPRESA E ON "
           "E.EMPRESA = A.UG WHERE (CAST(A.DEBIT AS NUMERIC(14,2)) <> 0 OR CAST(A.CREDI AS "
           "NUMERIC(14,2)) <> 0)" +
           where + " ORDER BY 3, 4";
}

namespace {

// The numbers of the lines fetched so far, written in the order the lines are stored in
// (roughly their line numbers): in posting order nearly every write would land on another
// page. The lines are held a bounded batch at a time, so memory does not grow with the
// journal; each batch draws the numbers of its new postings from the sequence at once.
class Numeracao {
  public:
    Numeracao(ChangeTransaction& changes, const std::function<bool()>& cancelado,
              std::size_t linhasPorLote)
        : changes_(changes), cancelado_(cancelado), linhasPorLote_(linhasPorLote) {}

    // False when the cancel came: every few thousand lines (a cancel that comes while
    // this side handles a line finds no statement to interrupt), or while a full batch
    // was written.
    bool add(std::int64_t linha, QByteArrayView registro, std::int64_t postagem) {
        if ((++lidas_ & 4095) == 0 && cancelado_ && cancelado_()) return false;
        // The batch's room is reserved once: it never grows by copying itself.
        if (lote_.capacity() < linhasPorLote_) lote_.reserve(linhasPorLote_);
        Linha l{0, static_cast<std::int32_t>(linha), static_cast<std::int32_t>(postagem)};
        std::memcpy(&l.registro, registro.data(), std::min<qsizetype>(registro.size(), 8));
        lote_.push_back(l);
        return lote_.size() < linhasPorLote_ || grava();
    }

    // The lines walked so far.
    std::size_t linhas() const { return lidas_; }

    // False when the cancel came before every number was written.
    bool grava() {
        if (lote_.empty()) return true;
        // The batch's postings are consecutive ranks; the first may be the previous
        // batch's last, which keeps its number. A line without a rank is cleared.
        std::int64_t primeira = 0;
        std::int64_t ultima = 0;
        for (const Linha& l : lote_) {
            if (!l.postagem) continue;
            if (!primeira) primeira = l.postagem;
            ultima = l.postagem;
        }
        // A line's number: the previous batch's last for a posting that began there, the
        // drawn range for the batch's new postings.
        const std::int64_t numeroAnterior = ultimoNumero_;
        std::int64_t primeiroNumero = 0;
        if (ultima) {
            if (primeira == ultimaPostagem_) ++primeira;
            const std::int64_t novas = ultima - primeira + 1;
            // One draw advances the sequence by one per posting, as drawing them one by one.
            if (novas > 0)
                primeiroNumero = changes_
                                     .scalar("SELECT GEN_ID(GEN_CONPLA_SAGRES_ID, " +
                                             QByteArray::number(novas) + ") FROM RDB$DATABASE")
                                     .toInt() -
                                 novas + 1;
            ultimoNumero_ =
                ultima < primeira ? numeroAnterior : primeiroNumero + (ultima - primeira);
            ultimaPostagem_ = ultima;
        }
        auto numero = [&](const Linha& l) -> std::int64_t {
            return l.postagem < primeira ? numeroAnterior
                                         : primeiroNumero + (l.postagem - primeira);
        };
        std::sort(lote_.begin(), lote_.end(),
                  [](const Linha& a, const Linha& b) { return a.linha < b.linha; });
        if (!bloco_.statement)
            bloco_ = changes_.prepare(sqlGravaNumeros(static_cast<int>(kLinhasPorBloco)));
        std::vector<FieldValue> parametros(2 * kLinhasPorBloco);
        for (std::size_t i = 0; i < lote_.size(); i += kLinhasPorBloco) {
            if (cancelado_ && cancelado_()) return false;
            for (std::size_t j = 0; j < kLinhasPorBloco; ++j) {
                // A null record key matches no line.
                FieldValue registro;
                FieldValue novo;
                if (i + j < lote_.size()) {
                    const Linha& l = lote_[i + j];
                    registro =
                        FieldValue::text(QByteArray(reinterpret_cast<const char*>(&l.registro), 8));
                    if (l.postagem) novo = FieldValue::integer(numero(l));
                }
                parametros[2 * j] = std::move(registro);
                parametros[2 * j + 1] = std::move(novo);
            }
            changes_.execute(bloco_, parametros);
        }
        lote_.clear();
        return true;
    }

  private:
    // Each update of a block takes two of the 256 contexts a statement may use.
    static constexpr std::size_t kLinhasPorBloco = 120;
    // 16 bytes a line: a batch takes 4 MB.
    struct Linha {
        std::uint64_t registro;  // the record's key in the database, for the write
        std::int32_t linha;
        std::int32_t postagem;  // its posting's rank; 0: a number cleared
    };
    ChangeTransaction& changes_;
    const std::function<bool()>& cancelado_;
    const std::size_t linhasPorLote_;
    std::vector<Linha> lote_;
    ChangeTransaction::Prepared bloco_;
    std::int64_t ultimaPostagem_ = 0;
    std::int64_t ultimoNumero_ = 0;
    std::size_t lidas_ = 0;
};

// At most one page a line: below this many the commit writes for less than about 60 ms.
constexpr std::size_t kLinhasAntesDeEscoar = 500;

// Whether the engine's cache holds every page of the database (unknown: no).
bool cacheHoldsDatabase(DatabaseSession& session) {
    try {
        return session.attachment().cache().holdsDatabase().value_or(false);
    } catch (const fb::Error&) {
        return false;
    }
}

}  // namespace

bool numerarLancamentos(DatabaseSession& session, const RunContext& run,
                        const std::function<bool()>& cancelado, std::size_t linhasPorLote) {
    ChangeTransaction changes(session);
    // The entity's journal lock is lifted while the numbers are written and restored in
    // the same transaction, so no one ever sees the journal unlocked.
    std::optional<QDate> trava;
    const std::vector<FieldValue> chave{FieldValue::integer(run.Entidade.toLongLong())};
    if (!run.Entidade.isEmpty()) {
        const RecordSet CdsEntidade =
            changes.query("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = ?", chave);
        if (!CdsEntidade.isEmpty()) {
            const QDate data = CdsEntidade.value("TRAVADIARIO").toDate();
            if (data.isValid()) {
                trava = data;
                changes.execute("UPDATE TABEMPRESA SET TRAVADIARIO = NULL WHERE EMPRESA = ?",
                                chave);
            }
        }
    }
    Numeracao numeracao(changes, cancelado, std::max<std::size_t>(linhasPorLote, 1));
    {
        const auto linhas = changes.cursor(sqlNumeraLancamentos(run));
        while (linhas->fetch()) {
            if (!numeracao.add(linhas->value(0).toInt(), linhas->textView(1),
                               linhas->value(2).toInt()))
                return false;
        }
    }
    if (!numeracao.grava()) return false;
    if (trava)
        changes.execute("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?",
                        {FieldValue::date(*trava), chave[0]});
    // A commit writes every page the transaction left changed in the engine's cache, each
    // write forced to disk, and cannot be interrupted: after many lines Cancel waited for
    // it (0.2-0.3 s for a bimester of a million-line journal). A read through the journal
    // first makes the engine write those pages to make room, while the read can still be
    // cancelled; the commit then has almost nothing left to write (1 ms). A cache that
    // holds the whole database (a server a DBA sized) makes no room, and the read would
    // only cost its time (0.35 s there).
    if (numeracao.linhas() > kLinhasAntesDeEscoar && !cacheHoldsDatabase(session))
        changes.scalar("SELECT COUNT(*) FROM CONDIA_TCE");
    changes.commit();
    return true;
}

namespace {

void movimentoContabil(SicapFile& file) {
    const RunContext& run = file.context();
    file.showWait(QStringLiteral("Aguarde\rPreparando Movimento..."));
    // The numbers cover every entity's lines of the period: the runs of one command for
    // several entities number them once.
    file.changeShared("numeracao " + run.Bim.toLatin1() + " " + run.dtini.toLatin1(), [&] {
        // A cancel rolls the numbering back whole; the run then stops as after any cancel
        // (and a later run of the same command numbers the period).
        if (!numerarLancamentos(file.DM(), run, [&] { return file.cancelled(); }))
            throw RunCancelled();
    });
    file.hideWait();

    GeneralQuery& q = file.SQL(sqlMovimentoContabil(run), true);
    const SicapLayout& layout = file.layout();
    const CampoColuna pares[] = {
        campoColuna(layout, q, "idUnidadeGestora", "CODUNDGESTORA"),
        campoColuna(layout, q, "numeroRegistro", "NUMEROREGISTRO"),
        campoColuna(layout, q, "numeroLancamento", "NUMEROLANCAMENTO"),
        campoColuna(layout, q, "contaContabil", "CONTACONTABIL"),
        campoColuna(layout, q, "dataLancamento", "DATALANCAMENTO"),
        campoColuna(layout, q, "historico", "HISTORICO"),
    };
    const int fIdentificador = layout.requireField("identificador");
    const int fValor = layout.requireField("valor");
    struct Lado {
        const char* identificador;
        int tem;
        int valor;
    };
    const Lado lados[] = {{"D", q.column("TEMDEBITO"), q.column("DEBITO")},
                          {"C", q.column("TEMCREDITO"), q.column("CREDITO")}};
    while (!q.eof()) {
        for (const Lado& lado : lados) {
            if (q.text(lado.tem) != "1") continue;
            SicapRecord& r = file.append();
            for (const CampoColuna& p : pares) r.set(p.campo, q.text(p.coluna));
            r.set(fIdentificador, lado.identificador);
            r.set(fValor, q.text(lado.valor));
            file.post();
        }
        q.next();
        if (!file.advance()) return;
    }
}

}  // namespace

const FileGenerator& MovimentoContabil() {
    static const FileGenerator generator{"MovimentoContabil",
                                         QStringLiteral("MovimentoContabil.xml"),
                                         {},
                                         {},
                                         EntityFilter::Always,
                                         {},
                                         movimentoContabil};
    return generator;
}

}  // namespace kumba
