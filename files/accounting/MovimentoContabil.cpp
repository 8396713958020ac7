#include "files/accounting/MovimentoContabil.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/DatabaseSession.h"
#include "generation/FileGenerator.h"
#include "generation/GeneratorSupport.h"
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
// are cleared ("07": the closing entries of types 33 and 34) or have no number. Without
// `comPlano`, whether the account is in the chart is left out (this side then tells).
QByteArray numeradas(const RunContext& run, bool comPlano) {
    // The cheap tests first: the database stops at the first that fails.
    return "(A.DATAE IS NOT NULL AND " + noPeriodo(run) +
           (run.Bim == "07" ? " AND (A.SEQ_SAGRES IS NULL OR A.IE = 33 OR A.IE = 34)" : "") +
           " AND A.BALCO IS NOT NULL" +
           (comPlano ? " AND EXISTS (SELECT 1 FROM CONPLA_TCE P WHERE P.BALCO = A.BALCO))" : ")");
}

// The lines whose number is cleared unless the numbering numbers them again: every line
// of the period ("07": the closing entries of types 33 and 34, whatever their date).
QByteArray limpas(const RunContext& run) {
    return run.Bim == "07" ? QByteArray("(A.IE = 33 OR A.IE = 34)") : "(" + noPeriodo(run) + ")";
}

// The chart's account codes, for this side to tell whether a line's account is in the
// chart: asking the database line by line took a third of the numbering. This side
// compares the codes' bytes, as the database does where both columns keep the character
// set's own collation (byte order; trailing blanks do not count); elsewhere (a collation
// that folds case or accents, say) the database keeps telling.
class ContasDoPlano {
  public:
    // Empty when the database must tell.
    static std::optional<ContasDoPlano> le(ChangeTransaction& changes) {
        const RecordSet colunas = changes.query(
            "SELECT F.RDB$CHARACTER_SET_ID, COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, "
            "0), F.RDB$FIELD_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
            "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$FIELD_NAME = 'BALCO' AND "
            "RF.RDB$RELATION_NAME IN ('CONDIA_TCE', 'CONPLA_TCE')");
        if (colunas.recordCount() != 2) return std::nullopt;
        const auto& a = colunas.rows()[0];
        const auto& b = colunas.rows()[1];
        // OCTETS pads with zero bytes, not blanks.
        constexpr int kOctets = 1;
        if (a[0].isNull() || a[0].toInt() != b[0].toInt() || a[0].toInt() == kOctets ||
            a[1].toInt() != 0 || b[1].toInt() != 0)
            return std::nullopt;
        ContasDoPlano plano;
        plano.bytes_ = std::max(a[2].toInt(), b[2].toInt());
        const auto contas = changes.cursor("SELECT " + plano.bytesDaConta("BALCO") +
                                           " FROM CONPLA_TCE WHERE BALCO IS NOT NULL");
        while (contas->fetch()) plano.contas_.emplace(semBrancosFinais(contas->textView(0)));
        return plano;
    }

    // The column's bytes as they are stored, whatever the connection's character set.
    QByteArray tipoDaConta() const {
        return "VARCHAR(" + QByteArray::number(bytes_) + ") CHARACTER SET OCTETS";
    }
    QByteArray bytesDaConta(const QByteArray& coluna) const {
        return "CAST(" + coluna + " AS " + tipoDaConta() + ")";
    }

    bool contem(QByteArrayView conta) const {
        return contas_.find(semBrancosFinais(conta)) != contas_.end();
    }

  private:
    static std::string_view semBrancosFinais(QByteArrayView bytes) {
        qsizetype n = bytes.size();
        while (n > 0 && bytes[n - 1] == ' ') --n;
        return {bytes.data(), static_cast<std::size_t>(n)};
    }
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> contas_;
    int bytes_ = 0;
};

// What the walk tells of each line it gives.
enum SituacaoDaLinha : int {
    kCandidata = 1,  // numbered if its account is in the chart (when this side tells)
    kTemNumero = 2,  // has a number, cleared unless numbered again
    kNovaChave = 4,  // its posting's key differs from the previous line given
};

QByteArray sqlNumeraLancamentos(const RunContext& run, const ContasDoPlano* plano) {
    // One walk of the lines in posting order gives each line to number or to clear (one
    // with a number) with its record's key, for the write, and whether its posting's key
    // differs from the previous line's: the database compares the keys, so a posting is
    // what it is for its own equality (a key's trailing blanks do not count). In posting
    // order the lines of one key come together, so a numbered line begins a new posting
    // when a key changed since the previous numbered line.
    return "EXECUTE BLOCK RETURNS (LINHA TYPE OF COLUMN CONDIA_TCE.SEQUENCIA, "
           "REGISTRO CHAR(8) CHARACTER SET OCTETS, CONTA " +
           (plano ? plano->tipoDaConta() : QByteArray("CHAR(1)")) +
           ", SITUACAO SMALLINT) AS "
           "DECLARE NUMERO INTEGER; DECLARE CANDIDATA SMALLINT; DECLARE PRIMEIRA SMALLINT = 1; "
           "DECLARE TIPO CHAR(1); DECLARE DIA DATE; DECLARE EVENTO INTEGER; "
           "DECLARE CHAVE VARCHAR(30); DECLARE TIPO_ANT CHAR(1); DECLARE DIA_ANT DATE; "
           "DECLARE EVENTO_ANT INTEGER; DECLARE CHAVE_ANT VARCHAR(30); "
           "BEGIN "
           "FOR SELECT A.SEQUENCIA, A.RDB$DB_KEY, " +
           (plano ? plano->bytesDaConta("A.BALCO") : QByteArray("NULL")) +
           ", A.SEQ_SAGRES, CASE WHEN " + numeradas(run, !plano) +
           " THEN 1 ELSE 0 END, "
           "CASE WHEN A.IE < 4 THEN '1' WHEN A.IE >= 4 AND A.IE < 32 THEN '2' "
           "WHEN A.IE >= 32 THEN '3' ELSE '0' END, "
           "A.DATAE, COALESCE(A.EVENTO, 0), COALESCE(A.CHAVE, '0') "
           "FROM CONDIA_TCE A WHERE " +
           (run.Bim == "07" ? limpas(run) + " OR " + numeradas(run, !plano) : limpas(run)) +
           " ORDER BY 6, 7, 8, 9 "
           "INTO :LINHA, :REGISTRO, :CONTA, :NUMERO, :CANDIDATA, :TIPO, :DIA, :EVENTO, :CHAVE "
           "DO IF (CANDIDATA = 1 OR NUMERO IS NOT NULL) THEN BEGIN "
           "SITUACAO = CANDIDATA + IIF(NUMERO IS NULL, 0, 2); "
           "IF (PRIMEIRA = 1 OR TIPO IS DISTINCT FROM TIPO_ANT OR DIA IS DISTINCT FROM DIA_ANT "
           "OR EVENTO IS DISTINCT FROM EVENTO_ANT OR CHAVE IS DISTINCT FROM CHAVE_ANT) THEN BEGIN "
           "SITUACAO = SITUACAO + 4; PRIMEIRA = 0; "
           "TIPO_ANT = TIPO; DIA_ANT = DIA; EVENTO_ANT = EVENTO; CHAVE_ANT = CHAVE; END "
           "SUSPEND; "
           "END "
           "END";
}

// The numbers of a block of at most `linhas` lines written, each through its record key:
// the keys side by side in one parameter, the numbers in another, 10 characters each
// (blank: cleared). Two parameters a block, not two a line: the database decodes them in
// one loop, where a statement of one update a line took at most 120 lines.
QByteArray sqlGravaNumeros(int linhas) {
    return "EXECUTE BLOCK (REGISTROS VARCHAR(" + QByteArray::number(8 * linhas) +
           ") CHARACTER SET OCTETS = ?, NUMEROS VARCHAR(" + QByteArray::number(10 * linhas) +
           ") CHARACTER SET ASCII = ?) AS "
           "DECLARE I INTEGER = 0; DECLARE LINHAS INTEGER; "
           "DECLARE REGISTRO CHAR(8) CHARACTER SET OCTETS; DECLARE NUMERO INTEGER; "
           "BEGIN LINHAS = OCTET_LENGTH(REGISTROS) / 8; "
           "WHILE (I < LINHAS) DO BEGIN "
           "REGISTRO = SUBSTRING(REGISTROS FROM I * 8 + 1 FOR 8); "
           "NUMERO = NULLIF(SUBSTRING(NUMEROS FROM I * 10 + 1 FOR 10), ''); "
           "UPDATE CONDIA_TCE SET SEQ_SAGRES = :NUMERO WHERE RDB$DB_KEY = :REGISTRO; "
           "I = I + 1; END "
           "END";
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
    // A dry run (`simulada`) draws nothing from the sequence, which no rollback gives back:
    // it counts on from the sequence's value as it stands.
    Numeracao(ChangeTransaction& changes, const std::function<bool()>& cancelado,
              const std::function<void(std::size_t)>& progresso, std::size_t linhasPorLote,
              bool simulada)
        : changes_(changes),
          cancelado_(cancelado),
          progresso_(progresso),
          linhasPorLote_(linhasPorLote) {
        if (simulada)
            proximoSimulado_ =
                changes_.scalar("SELECT GEN_ID(GEN_CONPLA_SAGRES_ID, 0) FROM RDB$DATABASE")
                    .toInt() +
                1;
    }

    // False when the cancel came: every few thousand lines (a cancel that comes while
    // this side handles a line finds no statement to interrupt), or while a full batch
    // was written.
    bool add(std::int64_t linha, QByteArrayView registro, std::int64_t postagem) {
        if ((++lidas_ & 4095) == 0) {
            if (progresso_) progresso_(lidas_);
            if (cancelado_ && cancelado_()) return false;
        }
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
            if (novas > 0) primeiroNumero = sorteia(novas);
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
        std::vector<FieldValue> parametros(2);
        QByteArray registros;
        QByteArray numeros;
        for (std::size_t i = 0; i < lote_.size(); i += kLinhasPorBloco) {
            if (cancelado_ && cancelado_()) return false;
            registros.clear();
            numeros.clear();
            const std::size_t fim = std::min(lote_.size(), i + kLinhasPorBloco);
            for (std::size_t j = i; j < fim; ++j) {
                const Linha& l = lote_[j];
                registros.append(reinterpret_cast<const char*>(&l.registro), 8);
                char texto[11];
                if (l.postagem)
                    std::snprintf(texto, sizeof texto, "%10lld", static_cast<long long>(numero(l)));
                else
                    std::memset(texto, ' ', 10);
                numeros.append(texto, 10);
            }
            parametros[0] = FieldValue::text(registros);
            parametros[1] = FieldValue::text(numeros);
            changes_.execute(bloco_, parametros);
        }
        lote_.clear();
        return true;
    }

  private:
    // The database interrupts a block only when it ends, and a block of 500 lines takes
    // about 3 ms: a Cancel that comes while one runs waits no longer than that.
    static constexpr std::size_t kLinhasPorBloco = 500;
    // 16 bytes a line: a batch takes 4 MB.
    struct Linha {
        std::uint64_t registro;  // the record's key in the database, for the write
        std::int32_t linha;
        std::int32_t postagem;  // its posting's rank; 0: a number cleared
    };
    // The first of `novas` numbers for new postings.
    std::int64_t sorteia(std::int64_t novas) {
        if (proximoSimulado_) {
            const std::int64_t primeiro = *proximoSimulado_;
            *proximoSimulado_ += novas;
            return primeiro;
        }
        return changes_
                   .scalar("SELECT GEN_ID(GEN_CONPLA_SAGRES_ID, " + QByteArray::number(novas) +
                           ") FROM RDB$DATABASE")
                   .toInt() -
               novas + 1;
    }

    ChangeTransaction& changes_;
    const std::function<bool()>& cancelado_;
    const std::function<void(std::size_t)>& progresso_;
    std::optional<std::int64_t> proximoSimulado_;
    const std::size_t linhasPorLote_;
    std::vector<Linha> lote_;
    ChangeTransaction::Prepared bloco_;
    std::int64_t ultimaPostagem_ = 0;
    std::int64_t ultimoNumero_ = 0;
    std::size_t lidas_ = 0;
};

// At most one page a line: below this many the commit writes for less than about 60 ms.
constexpr std::size_t kLinhasAntesDeEscoar = 500;

// About the lines a page of a suite's journal holds (8 KB pages).
constexpr std::int64_t kLinhasPorPagina = 64;

// The read that makes the engine write the pages the numbering changed before the commit
// (empty: none is needed). The cache keeps at most its own size of them, and at most one
// page a line numbered or cleared: reading that many pages the numbering did not touch
// (lines outside what it clears, in storage order) pushes them all out. A cache that
// holds the whole database pushes nothing out.
std::optional<QByteArray> sqlEscoa(DatabaseSession& session, const RunContext& run,
                                   std::size_t linhas) {
    if (linhas <= kLinhasAntesDeEscoar) return std::nullopt;
    std::optional<fb::Attachment::Cache> cache;
    try {
        cache = session.attachment().cache();
    } catch (const fb::Error&) {
    }
    if (cache && cache->holdsDatabase().value_or(false)) return std::nullopt;
    // An engine that does not say its cache's size: the whole journal.
    if (!cache || cache->buffers <= 0) return QByteArray("SELECT COUNT(*) FROM CONDIA_TCE");
    const std::int64_t lidas =
        std::min<std::int64_t>(static_cast<std::int64_t>(linhas), cache->buffers) *
        kLinhasPorPagina;
    return "SELECT COUNT(*) FROM (SELECT FIRST " + QByteArray::number(lidas) +
           " 1 AS X FROM CONDIA_TCE A WHERE NOT " + limpas(run) + ")";
}

}  // namespace

bool numerarLancamentos(DatabaseSession& session, const RunContext& run,
                        const std::function<bool()>& cancelado, std::size_t linhasPorLote,
                        const std::function<void(std::size_t linhas)>& progresso) {
    ChangeTransaction changes(session, ChangeTransaction::Rollback::Discard);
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
    Numeracao numeracao(changes, cancelado, progresso, std::max<std::size_t>(linhasPorLote, 1),
                        session.isDryRun());
    {
        const std::optional<ContasDoPlano> plano = ContasDoPlano::le(changes);
        const auto linhas = changes.cursor(sqlNumeraLancamentos(run, plano ? &*plano : nullptr));
        std::int64_t postagem = 0;  // the rank of the last numbered line's posting
        bool novaChave = false;     // a key changed since the last numbered line
        while (linhas->fetch()) {
            const int situacao = linhas->value(3).toInt();
            if (situacao & kNovaChave) novaChave = true;
            const bool numera =
                (situacao & kCandidata) &&
                (!plano || (!linhas->isNull(2) && plano->contem(linhas->textView(2))));
            if (!numera && !(situacao & kTemNumero)) continue;
            if (numera) {
                // The walk marks its first line: the first numbered line begins a posting.
                if (novaChave) ++postagem;
                novaChave = false;
            }
            if (!numeracao.add(linhas->value(0).toInt(), linhas->textView(1),
                               numera ? postagem : 0))
                return false;
        }
    }
    if (!numeracao.grava()) return false;
    if (trava)
        changes.execute("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?",
                        {FieldValue::date(*trava), chave[0]});
    // A commit writes every page the transaction left changed in the engine's cache, each
    // write forced to disk, and cannot be interrupted: after many lines Cancel waited for
    // it (0.1-0.3 s for a bimester of a million-line journal). A read of other pages
    // first makes the engine write those pages to make room, while the read can still be
    // cancelled; the commit then has almost nothing left to write (1 ms).
    // A dry run commits nothing: it has no pages to write ahead.
    if (const auto escoa =
            session.isDryRun() ? std::nullopt : sqlEscoa(session, run, numeracao.linhas()))
        changes.scalar(*escoa);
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
        const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        const auto progresso = [&](std::size_t linhas) {
            file.fase(QStringLiteral("Numerando os lançamentos: ") +
                      brasil.toString(static_cast<qlonglong>(linhas)) + QStringLiteral(" linhas"));
        };
        if (!numerarLancamentos(
                file.DM(), run, [&] { return file.cancelled(); }, 1 << 18, progresso))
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
