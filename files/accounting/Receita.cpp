#include "files/accounting/Receita.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <vector>

#include "app/DatabaseSession.h"
#include "files/accounting/MapeamentoReceita.h"
#include "generation/FileGenerator.h"
#include "generation/SicapFile.h"
#include "sicap/FieldFormatter.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

constexpr std::array<const char*, 12> kMeses{
    "realizadaJaneiro",  "realizadaFevereiro", "realizadaMarco",    "realizadaAbril",
    "realizadaMaio",     "realizadaJunho",     "realizadaJulho",    "realizadaAgosto",
    "realizadaSetembro", "realizadaOutubro",   "realizadaNovembro", "realizadaDezembro",
};

constexpr char kContaDeducao[] = "62131010000000000";
constexpr char kCaracteristicaDeducao[] = "105";

// Amounts are summed exactly in units of 10^-4 and rounded to cents only when written.
constexpr int kEscala = 4;
using Meses = std::array<std::int64_t, 13>;  // by month 1 to 12

std::int64_t unidades(const FieldValue& valor) {
    const Decimal d = valor.toDecimal();
    std::int64_t u = d.units;
    for (int s = d.scale; s < kEscala; ++s) u *= 10;
    for (int s = d.scale; s > kEscala; --s) u /= 10;
    return u;
}

// The amount as the statements give it (NUMERIC(14,2)), in the program's text form.
QByteArray textoValor(std::int64_t u) {
    const std::int64_t centavos = u >= 0 ? (u + 50) / 100 : -((-u + 50) / 100);
    return Decimal{centavos, 2}.toText();
}

QByteArray inicio(const QByteArray& texto, int n) {
    return texto.left(std::min<qsizetype>(n, texto.size()));
}

// A published revenue account at levels 1 to 10, with what its record takes at its level.
struct Conta {
    int nivel = 0;
    QByteArray codigo;  // its level code (CODCONTARECEITA); empty when the mapped code is null
    QByteArray chave;   // the court code as the file writes it
    QByteArray balco;   // BALCO_TCE
    QByteArray caracteristica;
    QByteArray cgc;                // CODUNDGESTORA
    bool publicada = true;         // the rule of TIPO_RECEITA/TEM_ANALITICA
    const Meses* somas = nullptr;  // its monthly amounts; none: 0 in every month
};

// One row of the monthly statement at one level. The statement is SELECT DISTINCT, so
// its rows come sorted by their columns (nulls first) and without repetition; what is
// set last for a key wins, so that order is kept.
struct Linha {
    const Conta* conta;
    std::int64_t valor;
};
bool antes(const Linha& a, const Linha& b) {
    const Conta& x = *a.conta;
    const Conta& y = *b.conta;
    return std::tie(x.cgc, x.balco, x.codigo, x.caracteristica, a.valor) <
           std::tie(y.cgc, y.balco, y.codigo, y.caracteristica, b.valor);
}
bool iguais(const Linha& a, const Linha& b) { return !antes(a, b) && !antes(b, a); }

// One record, its values as the database gives them (the layout shapes them when the
// record is written).
struct Registro {
    QByteArray idUnidadeGestora;
    QByteArray contaContabil;
    QByteArray id;  // shaped: the key the records are found and sorted by
    QByteArray caracteristica;
    std::array<QByteArray, 12> meses;  // amounts; empty: none (written as zero)
};

void receitaRealizada(SicapFile& file) {
    const RunContext& run = file.context();
    MapeamentoReceita& mapeamento = MapeamentoReceita::daGeracao(file.shared(), file.DM());
    DatabaseSession& dm = file.DM();
    const SicapLayout& layout = file.layout();
    const int fId = layout.requireField("idContaReceitaOrcamentaria");

    const QByteArray entidade = run.Entidade.isEmpty() ? QByteArray("0") : run.Entidade.toLatin1();
    const int meses = std::clamp(2 * run.Bim.toInt(), 0, 12);

    // The postings of the year up to the end of the period, once, summed by account and
    // month; the sums at each level are made from them below (accounts in transit, 9000,
    // never count).
    std::array<QHash<QByteArray, Meses>, 11> porCodigo;  // by level: prefix of the account's code
    std::array<QHash<QByteArray, Meses>, 11> porOrigem;  // by level: prefix of its CODRE_ORIGEM
    {
        // The postings are summed by sheet and month as they come, then the sheets by their
        // accounts: memory holds one set of sums per sheet however many postings there
        // are, where a grouped statement would have the database sort every posting.
        struct Folha {
            Meses valor{};
            std::array<bool, 13> lancada{};  // the month has a posting with a value
        };
        QHash<std::int64_t, Folha> porFicha;
        auto lancamentos = dm.cursor(
            "SELECT R.FICHA, EXTRACT(MONTH FROM R.DTLAN) AS MES, R.VAREC FROM RECEIT R "
            "WHERE EXTRACT(MONTH FROM R.DTLAN) <= " +
            QByteArray::number(meses));
        while (lancamentos->fetch()) {
            if (lancamentos->isNull(0) || lancamentos->isNull(2)) continue;
            Folha& folha = porFicha[lancamentos->value(0).toInt()];
            const auto mes = static_cast<std::size_t>(lancamentos->value(1).toInt());
            folha.valor[mes] += unidades(lancamentos->value(2));
            folha.lancada[mes] = true;
        }
        auto contasDasFichas = dm.cursor(
            "SELECT D.FICHA, T.CODRE, T.CODRE_ORIGEM FROM RECDIS D "
            "INNER JOIN RECTAB T ON T.CODRE = D.CODRE WHERE D.EMPRESA = " +
            entidade + " AND SUBSTRING(T.CODRE FROM 1 FOR 4) NOT IN ('9000')");
        while (contasDasFichas->fetch()) {
            if (contasDasFichas->isNull(0)) continue;
            const auto folha = porFicha.constFind(contasDasFichas->value(0).toInt());
            if (folha == porFicha.cend()) continue;
            const QByteArray codre = contasDasFichas->value(1).toText();
            const bool temOrigem = !contasDasFichas->isNull(2);
            const QByteArray origem = contasDasFichas->value(2).toText();
            for (std::size_t mes = 1; mes <= 12; ++mes) {
                if (!folha->lancada[mes]) continue;
                const std::int64_t valor = folha->valor[mes];
                for (int nivel = 1; nivel <= 10; ++nivel) {
                    const int n = receita::prefixoNivel(nivel);
                    porCodigo[static_cast<std::size_t>(nivel)][inicio(codre, n)][mes] += valor;
                    if (temOrigem)
                        porOrigem[static_cast<std::size_t>(nivel)][inicio(origem, n)][mes] += valor;
                }
            }
        }
    }

    // The published accounts of levels 1 to 10, with the entity filter of the run. A
    // synthetic code (or one the catalogue lacks) is published only when the mapped code
    // list holds an analytic code under it.
    std::vector<Conta> contas;
    {
        const QByteArray sql =
            "SELECT (SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = " + entidade +
            ") AS EMPRESA, (SELECT CGC FROM TABEMPRESA WHERE EMPRESA = " + entidade +
            ") AS CODUNDGESTORA, A.NIVEL, A.CODRE, " + receita::codigoMapeado() + " AS MAPEADO, " +
            receita::contaContabil() + " AS BALCO_TCE, " + receita::caracteristicaPeculiar() +
            " AS CARACTERISTICA, Z.TIPO AS TIPO_ORIGEM FROM " + receita::receitasPublicadasFrom() +
            " WHERE " + receita::receitasPublicadasWhere() +
            " AND (A.NIVEL BETWEEN 1 AND 10) AND (SUBSTRING(A.CODRE FROM 1 FOR 4) NOT IN ('9000'))";
        GeneralQuery& geral = file.SQL(sql, true);
        const int cCgc = geral.column("CODUNDGESTORA");
        const int cNivel = geral.column("NIVEL");
        const int cCodre = geral.column("CODRE");
        const int cMapeado = geral.column("MAPEADO");
        const int cBalco = geral.column("BALCO_TCE");
        const int cCaracteristica = geral.column("CARACTERISTICA");
        const int cTipoOrigem = geral.column("TIPO_ORIGEM");
        for (; !geral.eof(); geral.next()) {
            Conta c;
            c.nivel = static_cast<int>(geral.value(cNivel).toInt());
            const int n = receita::prefixoNivel(c.nivel);
            const bool mapeadoNulo = geral.value(cMapeado).isNull();
            const QByteArray mapeado = geral.text(cMapeado);
            if (!mapeadoNulo) c.codigo = receita::codigoNivel(QByteArrayView(mapeado), c.nivel);
            c.chave = layout.shape(fId, c.codigo);
            c.balco = geral.text(cBalco);
            c.caracteristica = geral.text(cCaracteristica);
            c.cgc = geral.text(cCgc);
            // The sums follow the account's own code when its origin is synthetic, else the
            // origin codes of the postings' accounts against its mapped code.
            const std::size_t l = static_cast<std::size_t>(c.nivel);
            if (geral.text(cTipoOrigem) == "S") {
                const auto it = porCodigo[l].constFind(inicio(geral.text(cCodre), n));
                if (it != porCodigo[l].cend()) c.somas = &*it;
            } else if (!mapeadoNulo) {
                const auto it = porOrigem[l].constFind(inicio(mapeado, n));
                if (it != porOrigem[l].cend()) c.somas = &*it;
            }
            const QByteArray nivelTexto = QByteArray::number(c.nivel).rightJustified(2, '0');
            c.publicada = !(mapeamento.TIPO_RECEITA(c.codigo) == "S" &&
                            !mapeamento.TEM_ANALITICA(c.codigo, nivelTexto));
            contas.push_back(std::move(c));
        }
    }
    std::array<std::vector<const Conta*>, 11> porNivel;
    for (const Conta& c : contas)
        if (c.publicada) porNivel[static_cast<std::size_t>(c.nivel)].push_back(&c);

    // Deductions: only a municipality (entity type "1") has them; every account of the
    // deduction code list gets a record.
    const RecordSet entidadeRow =
        dm.query("SELECT CGC AS CODUNDGESTORA, TIPO FROM TABEMPRESA WHERE EMPRESA =  " + entidade);
    const bool municipio =
        !entidadeRow.isEmpty() && entidadeRow.value("TIPO").toText().trimmed() == "1";
    std::vector<ContaDeducao> listaDeducoes;
    struct Deduzido {
        QByteArray codigoTce;  // COD_TCE without its dots
        int mes;
        std::int64_t valor;
    };
    std::vector<Deduzido> deduzidos;
    QByteArray cgcDeducao;
    if (municipio) {
        listaDeducoes = listaDeducoesDaGeracao(file.shared());
        cgcDeducao = dm.scalar("SELECT CGC FROM TABEMPRESA WHERE EMPRESA = " + entidade).toText();
        // Summed by code and month here, as they come (the database would sort them).
        std::map<std::pair<QByteArray, int>, std::int64_t> porCodigoEMes;
        auto cursor = dm.cursor(
            "SELECT REPLACE(Z.COD_TCE, '.', '') AS COD_TCE, EXTRACT(MONTH FROM A.DTLAN) AS MES, "
            "A.VAREC FROM RECEIT A "
            "INNER JOIN RECORC_DEDUCOES Z ON Z.FICHA = A.FICHADEDUZ "
            "INNER JOIN RECDIS R ON R.FICHA = A.FICHADEDUZ "
            "WHERE (A.VAREC <> 0) AND R.EMPRESA = " +
            entidade + " AND EXTRACT(MONTH FROM A.DTLAN) <= " + QByteArray::number(meses));
        while (cursor->fetch())
            if (!cursor->isNull(0) && !cursor->isNull(1))
                porCodigoEMes[{cursor->value(0).toText(),
                               static_cast<int>(cursor->value(1).toInt())}] -=
                    unidades(cursor->value(2));
        for (const auto& [chave, valor] : porCodigoEMes)
            deduzidos.push_back({chave.first, chave.second, valor});
    }

    // The records, one per key; the first row of a key gives the fields other than the
    // months, and each month takes the last amount set for it.
    std::vector<Registro> registros;
    QHash<QByteArray, std::size_t> porChave;
    auto registro = [&](const QByteArray& chave, const QByteArray& cgc, const QByteArray& balco,
                        const QByteArray& caracteristica) -> Registro& {
        const auto it = porChave.constFind(chave);
        if (it != porChave.cend()) return registros[*it];
        porChave.insert(chave, registros.size());
        registros.push_back({cgc, balco, chave, caracteristica, {}});
        return registros.back();
    };

    std::vector<Linha> linhas;
    int prefixo = 0;  // a list row of unknown level keeps the length last in use
    for (int mes = 1; mes <= meses; ++mes) {
        const auto m = static_cast<std::size_t>(mes);
        for (std::size_t nivel = 1; nivel <= 10; ++nivel) {
            linhas.clear();
            for (const Conta* c : porNivel[nivel])
                linhas.push_back({c, c->somas ? (*c->somas)[m] : 0});
            std::sort(linhas.begin(), linhas.end(), antes);
            linhas.erase(std::unique(linhas.begin(), linhas.end(), iguais), linhas.end());
            for (const Linha& l : linhas) {
                Registro& r =
                    registro(l.conta->chave, l.conta->cgc, l.conta->balco, l.conta->caracteristica);
                r.meses[m - 1] = textoValor(l.valor);
                if (!file.advance()) return;
            }
        }
        for (const ContaDeducao& d : listaDeducoes) {
            const int p = receita::prefixoDeducao(d.nivel);
            if (p >= 0) prefixo = p;
            const QByteArray inicioCodigo = inicio(d.codigo, prefixo);
            bool achou = false;
            std::int64_t valor = 0;
            for (const Deduzido& z : deduzidos)
                if (z.mes == mes && z.codigoTce.startsWith(inicioCodigo)) {
                    achou = true;
                    valor += z.valor;
                }
            Registro& r = registro(layout.shape(fId, d.codigo), cgcDeducao, kContaDeducao,
                                   kCaracteristicaDeducao);
            r.meses[m - 1] = achou ? textoValor(valor) : QByteArray();
        }
    }

    // Deductions posted without their retention sheet, whatever the entity.
    auto semRetencao = dm.cursor(
        "SELECT A.* FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA WHERE     (B.CODRE LIKE "
        "'95%') AND "
        "(EXTRACT(MONTH FROM A.DTLAN)<= '" +
        run.Mes2.toLatin1() + "') AND (A.FICHADEDUZ IS NULL) ORDER BY A.NLANC");
    const int cNlanc = semRetencao->columnIndex("NLANC");
    while (semRetencao->fetch())
        file.LOG(Severity::Impeditivo,
                 "Lançamento da Receita de Dedução com Problema, Nº Lanc. " +
                     fromWindows1252(semRetencao->value(cNlanc).toText()) +
                     ", sem informação de Retenção da Ficha de Receita!!!",
                 QStringLiteral("Entre no Módulo Contas, clique no botão \"Receitas/Lançamento\" e "
                                "efetue o acerto."));

    // Ordered by the court code; the writer leaves out the codes that collected nothing in
    // the year (months not set, after the period or before a code first appeared, are
    // zero), while the count shown is that of every record.
    std::sort(registros.begin(), registros.end(),
              [](const Registro& a, const Registro& b) { return a.id < b.id; });
    const QByteArray orgao = run.CODIGO_ORGAO_RECEITA.toLatin1();
    const QByteArray unidade = toWindows1252(run.CODIGO_UNIDADE_RECEITA);
    for (const Registro& r : registros) {
        SicapRecord& s = file.append();
        s.set("idUnidadeGestora", r.idUnidadeGestora);
        s.set("idOrgao", orgao);
        s.set("idUnidadeOrcamentaria", unidade);
        s.set("contaContabil", r.contaContabil);
        s.setShaped(fId, r.id);
        for (std::size_t i = 0; i < kMeses.size(); ++i) s.set(kMeses[i], r.meses[i]);
        s.set("caracteristicaPeculiar", r.caracteristica);
        file.post();
    }
}

}  // namespace

const FileGenerator& Receita() {
    static const FileGenerator generator{
        "Receita",       QStringLiteral("Receita.xml"), {}, {}, EntityFilter::Always, {},
        receitaRealizada};
    return generator;
}

}  // namespace kumba
