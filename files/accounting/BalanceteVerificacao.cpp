#include "files/accounting/BalanceteVerificacao.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "app/DatabaseSession.h"
#include "generation/FileGenerator.h"
#include "generation/GeneratorSupport.h"
#include "generation/SicapFile.h"
#include "sicap/FieldFormatter.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

constexpr int kNiveis = 11;
constexpr int kSomas = 6;  // opening, movement and closing; debit and credit of each

// One trial balance of the file: its type and the highest entry type it takes.
struct Balancete {
    QByteArray tipo;
    int limite;
};

std::vector<Balancete> balancetesDa(const QString& bim) {
    if (bim == "07" || bim == "08") return {{"1", 33}, {"2", 34}};
    return {{"1", 30}};
}

// Account codes compare as the database compares texts: trailing blanks do not count.
QByteArray codigo(QByteArrayView text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return text.first(n).toByteArray();
}

// An amount in ten-thousandths, whatever scale the database gave it.
qint64 emDecimosDeMilesimo(const FieldValue& value) {
    if (value.isNull()) return 0;
    const Decimal d = value.toDecimal();
    qint64 units = d.units;
    for (int s = d.scale; s < 4; ++s) units *= 10;
    for (int s = d.scale; s > 4; --s) units /= 10;
    return units;
}

QByteArray texto(qint64 decimosDeMilesimo) { return Decimal{decimosDeMilesimo, 4}.toText(); }

struct Conta {
    QByteArray balco;
    QByteArray titco;
    QByteArray tipo;
    QByteArray identificador;
    QByteArray grupo;
    std::array<QByteArray, kNiveis> n;  // ancestors at levels 1 to 11 (codes)
    std::array<bool, kNiveis> temN{};   // false where the ancestor is null
};

using Somas = std::array<qint64, kSomas>;

// The level the account reports: the first k (1 to 10) whose ancestor is the account
// itself; 10 otherwise, so level-11 accounts are reported as level 10.
QByteArray numeroNivel(const Conta& c) {
    for (int k = 0; k < 10; ++k)
        if (c.temN[k] && c.n[k] == c.balco) return QByteArray::number(k + 1);
    return "10";
}

// Whether the account is an account of level k (1 to 11): it is its own level-k ancestor,
// and that ancestor differs from its level k-1 ancestor. The bimester statement of the
// suite compares levels 2 and 3 with the first 17 characters of the ancestor.
bool ehDoNivel(const Conta& c, int k, bool bimestre) {
    const int i = k - 1;
    if (!c.temN[i]) return false;
    const QByteArray ancestral = bimestre && (k == 2 || k == 3) ? codigo(c.n[i].left(17)) : c.n[i];
    if (ancestral != c.balco) return false;
    if (k == 1) return true;
    return c.temN[i - 1] && c.n[i] != c.n[i - 1];
}

// Which of a trial balance's sums a journal line enters: the opening balance, the
// movement of the period and the closing balance (the rules of the suite's statements; a
// line without a type enters none, one without a date none that looks at the date).
class Regras {
  public:
    Regras(const QString& bim, const QString& mes1, const QString& mes2, const QString& dtini,
           const QString& dtfim)
        : remessa_(bim == "07" || bim == "08"),
          mes1_(mes1.toInt()),
          mes2_(mes2.toInt()),
          inicio_(dataDoPeriodo(dtini)),
          fim_(dataDoPeriodo(dtfim)) {}

    // dia: invalid when the line has no date.
    std::array<bool, 3> entradas(qint64 ie, QDate dia, int limite) const {
        const bool datada = dia.isValid();
        if (remessa_) {
            const bool ateOFim = datada && dia <= fim_ && ie <= limite;
            return {ie <= 1, ateOFim && dia >= inicio_ && ie > 1, ateOFim};
        }
        const int mes = datada ? dia.month() : 0;
        const bool abertura = mes1_ == 1 ? ie <= 1 : datada && ie <= limite && mes < mes1_;
        const bool movimento = datada && (mes == mes1_ || mes == mes2_) && ie > 1 && ie <= limite;
        return {abertura, movimento, datada && mes <= mes2_ && ie <= limite};
    }

  private:
    bool remessa_;
    int mes1_;
    int mes2_;
    QDate inicio_;
    QDate fim_;
};

}  // namespace

QByteArray sqlPlanoBalancete() {
    return "SELECT BALCO, TITCO, TIPO, D_C, IDENTIFICADOR_SUP_FINAN, GRUPO, N1, N2, N3, N4, N5, "
           "N6, N7, N8, "
           "N9, N10, N11 FROM CONPLA_TCE ORDER BY BALCO";
}

QByteArray sqlSomasBalancete(const QString& bim, const QString& mes1, const QString& mes2,
                             const QString& dtfim, const QString& entidade) {
    // Every line that enters some sum: opening entries (type 1 or less) whatever their
    // date, and the others up to the end of the period and the highest type taken.
    QString linhas;
    if (bim == "07" || bim == "08")
        linhas = "Z.IE <= 1 OR (Z.DATAE <= " + dataSql(dtfim) +
                 " AND Z.IE <= " + QString::number(balancetesDa(bim).back().limite) + ")";
    else if (mes1.toInt() == 1)
        linhas =
            "Z.IE <= 1 OR (EXTRACT(MONTH FROM Z.DATAE) <= " + mesSql(mes2) + " AND Z.IE <= 30)";
    else
        linhas = "EXTRACT(MONTH FROM Z.DATAE) <= " + mesSql(mes2) + " AND Z.IE <= 30";
    // The remittance "08" is the consolidated one: every entity's entries.
    const QString entidadeSql = bim == "08" ? QString() : "Z.UG = '" + entidade + "' AND ";
    return toWindows1252(
        "SELECT Z.BALCO, Z.IE, Z.DATAE, Z.DEBIT, Z.CREDI FROM CONDIA_TCE Z WHERE " + entidadeSql +
        "(" + linhas + ")");
}

namespace {

void balanceteVerificacao(SicapFile& file) {
    const RunContext& run = file.context();
    const SicapLayout& layout = file.layout();

    // The frame closes the wait window on every way out: the end, a cancel, an error.
    file.showWait(QStringLiteral("Aguarde\rPode Demorar!"));

    const std::vector<Balancete> balancetes = balancetesDa(run.Bim);
    const bool bimestre = balancetes.size() == 1;
    const QByteArray plano = sqlPlanoBalancete();
    const QByteArray somasSql =
        sqlSomasBalancete(run.Bim, run.Mes1, run.Mes2, run.dtfim, run.Entidade);
    if (!file.debugFolder().isEmpty()) {
        // Design mode: what the generator runs, one statement a line.
        QSaveFile dump(QDir::tempPath() + "/BALAC_VERIFICACAO_TO.txt");
        if (!dump.open(QIODevice::WriteOnly) ||
            dump.write(plano + "\r\n" + somasSql + "\r\n") < 0 || !dump.commit())
            throw std::runtime_error(("Não foi possível gravar " + dump.fileName()).toStdString());
    }

    // The chart: small, read once for every trial balance of the file.
    std::vector<Conta> contas;
    QHash<QByteArray, int> contaPorCodigo;
    {
        auto cursor = file.DM().cursor(plano);
        while (cursor->fetch()) {
            Conta c;
            c.balco = codigo(cursor->textView(0));
            c.titco = cursor->textView(1).toByteArray();
            c.tipo = cursor->textView(2).toByteArray();
            c.identificador = cursor->textView(4).toByteArray();
            c.grupo = cursor->textView(5).toByteArray();
            for (int k = 0; k < kNiveis; ++k) {
                c.temN[k] = !cursor->isNull(6 + k);
                c.n[k] = codigo(cursor->textView(6 + k));
            }
            contaPorCodigo.insert(c.balco, static_cast<int>(contas.size()));
            contas.push_back(std::move(c));
            if (!file.advance()) return;
        }
    }

    // The journal's lines, summed per account of the chart as they come (the database
    // only filters them): memory holds one set of sums per account however long the
    // journal is, where a grouped statement would have the database sort every line.
    const std::size_t nSomas = kSomas * balancetes.size();
    std::vector<qint64> porConta(contas.size() * nSomas, 0);
    std::vector<char> lancada(contas.size(), 0);
    {
        const Regras regras(run.Bim, run.Mes1, run.Mes2, run.dtini, run.dtfim);
        GeneralQuery& q = file.SQL(somasSql, false);
        fb::Statement& st = q.statement();
        while (!q.eof()) {
            const QByteArrayView balco = st.textView(0);
            qsizetype n = balco.size();
            while (n > 0 && balco[n - 1] == ' ') --n;
            const auto conta = contaPorCodigo.constFind(QByteArray::fromRawData(balco.data(), n));
            if (conta != contaPorCodigo.cend() && !st.isNull(1)) {
                const qint64 ie = st.value(1).toInt();
                const QDate dia = st.isNull(2) ? QDate() : st.value(2).toDate();
                const qint64 debito = emDecimosDeMilesimo(st.value(3));
                const qint64 credito = emDecimosDeMilesimo(st.value(4));
                const auto i = static_cast<std::size_t>(*conta);
                lancada[i] = 1;
                qint64* somas = porConta.data() + i * nSomas;
                for (const Balancete& b : balancetes) {
                    const std::array<bool, 3> entra = regras.entradas(ie, dia, b.limite);
                    for (std::size_t e = 0; e < entra.size(); ++e) {
                        if (!entra[e]) continue;
                        somas[2 * e] += debito;
                        somas[2 * e + 1] += credito;
                    }
                    somas += kSomas;
                }
            }
            q.next();
            if (!file.advance()) return;
        }
    }
    const QByteArray cgc =
        file.DM()
            .scalar(
                "SELECT TABEMPRESA.CGC FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = "
                "(SELECT CADCLI.EMPRESA FROM CADCLI)")
            .toText();

    // Each account's sums added to every ancestor of the account: at level k an account
    // sums the entries of every account whose level-k ancestor it is.
    std::array<QHash<QByteArray, std::vector<qint64>>, kNiveis> porNivel;
    for (std::size_t i = 0; i < contas.size(); ++i) {
        if (!lancada[i]) continue;
        const Conta& c = contas[i];
        const qint64* somas = porConta.data() + i * nSomas;
        for (int k = 0; k < kNiveis; ++k) {
            if (!c.temN[k]) continue;
            std::vector<qint64>& total = porNivel[k][c.n[k]];
            if (total.empty()) total.assign(nSomas, 0);
            for (std::size_t s = 0; s < nSomas; ++s) total[s] += somas[s];
        }
    }

    const int fConta = layout.fieldIndex("contaContabil");
    const int fSaldoAnterior =
        layout.fieldIndex("saldoAnteriorContaDevedora");  // then the five others
    const int fDescricao = layout.fieldIndex("descricao");

    // What every record of the file shares.
    SicapRecord modelo = file.append();
    modelo.set("idUnidadeGestora", cgc);
    modelo.set("idOrgao", run.CODIGO_ORGAO_RECEITA.toLatin1());
    modelo.set("idUnidadeOrcamentaria", run.CODIGO_UNIDADE_RECEITA.toLatin1());

    std::vector<SicapRecord> registros;
    // One record from one account's sums at one level, when it has anything to show.
    const auto registrar = [&](const Conta& c, const qint64* s, bool todosNiveis,
                               const QByteArray& tipo) {
        if (std::all_of(s, s + kSomas, [](qint64 v) { return v == 0; })) return;
        const QByteArray escrituracao = codigo(c.tipo) == "S" ? "N" : "S";
        const qint64 anterior = s[0] - s[1];
        const qint64 atual = s[4] - s[5];
        const std::array<qint64, kSomas> valores{
            anterior > 0 ? anterior : 0, anterior < 0 ? -anterior : 0, s[2], s[3],
            atual > 0 ? atual : 0,       atual < 0 ? -atual : 0};
        SicapRecord r = modelo;
        // Shown when it moved, or when a balance is not zero once rounded to cents.
        bool mostra = s[2] != 0 || s[3] != 0;
        for (int i = 0; i < kSomas; ++i) {
            r.set(fSaldoAnterior + i, texto(valores[i]));
            if (i != 2 && i != 3 && r.value(fSaldoAnterior + i) != "0.00") mostra = true;
        }
        if (!mostra) return;
        r.set(fConta, c.balco);
        r.set(fDescricao, c.titco);
        r.set("escrituracao", escrituracao);
        // Synthetic accounts of levels 1 to 9 leave their indicator out.
        if (todosNiveis || escrituracao == "S")
            r.set("indicadorSuperavitFinanceiro", c.identificador);
        r.set("numeroNivelConta", numeroNivel(c));
        r.set("sistemaContabil", c.grupo);
        r.set("tipoBalancete", tipo);
        registros.push_back(std::move(r));
    };

    // Per trial balance, the accounts of levels 1 to 9 and then those of levels 10 and 11,
    // each account once per level it is of, identical rows once.
    for (std::size_t b = 0; b < balancetes.size(); ++b) {
        for (const auto& [primeiro, ultimo] : {std::pair{1, 9}, std::pair{10, 11}}) {
            for (const Conta& c : contas) {
                std::vector<Somas> vistas;
                for (int k = primeiro; k <= ultimo; ++k) {
                    if (!ehDoNivel(c, k, bimestre)) continue;
                    Somas s{};
                    const auto total = porNivel[k - 1].constFind(c.n[k - 1]);
                    if (total != porNivel[k - 1].cend())
                        std::copy_n(total->begin() + static_cast<std::ptrdiff_t>(b * kSomas),
                                    kSomas, s.begin());
                    if (std::find(vistas.begin(), vistas.end(), s) != vistas.end()) continue;
                    vistas.push_back(s);
                    registrar(c, s.data(), primeiro == 10, balancetes[b].tipo);
                }
                if (!file.advance()) return;
            }
        }
    }

    std::stable_sort(registros.begin(), registros.end(),
                     [fConta](const SicapRecord& a, const SicapRecord& b) {
                         return a.value(fConta) < b.value(fConta);
                     });
    for (const SicapRecord& registro : registros) file.post(registro);
    registros.clear();
    file.hideWait();
}

}  // namespace

const FileGenerator& BalanceteVerificacao() {
    // The status list and the log name it with the extension in upper case.
    static const FileGenerator generator{"BalanceteVerificacao",
                                         QStringLiteral("BalanceteVerificacao.xml"),
                                         QStringLiteral("BalanceteVerificacao.XML"),
                                         {},
                                         EntityFilter::Never,
                                         {},
                                         balanceteVerificacao};
    return generator;
}

}  // namespace kumba
