// The demo municipality's revenue: the chart of revenue accounts with every way an account
// can stand to the court's catalogue, the revenue sheets of the three entities, the
// postings of the year (deductions among them) and the court's revenue code file.

#include <QDate>
#include <array>

#include "app/RecordSet.h"
#include "demo/DemoData.h"
#include "files/accounting/MapeamentoReceita.h"
#include "sicap/Windows1252.h"

namespace kumba::demo {

namespace {

FieldValue text(const char* utf8) {
    return FieldValue::text(toWindows1252(QString::fromUtf8(utf8)));
}
FieldValue textOrNull(const char* utf8) { return utf8 == nullptr ? FieldValue() : text(utf8); }

struct Conta {
    const char* codre;
    const char* nome;
    const char* tipo;
    int nivel;
    const char* origem;  // nullptr: the account's own code
    const char* importado;
    const char* valido;
    const char* enviado;  // ENVIADO_TCE; nullptr leaves it null
};

// Imported accounts keep the court code they came from in CODRE_ORIGEM; local ones point
// to the imported account they derive from.
constexpr Conta kContas[] = {
    // Imported synthetic accounts.
    {"1000.00.00.00.00.00.00.00", "RECEITAS CORRENTES", "S", 1, nullptr, "S", "S", nullptr},
    {"1100.00.00.00.00.00.00.00", "IMPOSTOS, TAXAS E CONTRIBUIÇÕES DE MELHORIA", "S", 2, nullptr,
     "S", "S", nullptr},
    {"1110.00.00.00.00.00.00.00", "IMPOSTOS", "S", 3, nullptr, "S", "S", nullptr},
    {"1112.00.00.00.00.00.00.00", "IMPOSTOS SOBRE O PATRIMÔNIO E A RENDA", "S", 4, nullptr, "S",
     "S", nullptr},
    {"1112.02.00.00.00.00.00.00", "IMPOSTO S/ A PROPRIEDADE PREDIAL E TERRITORIAL URBANA", "S", 5,
     nullptr, "S", "S", nullptr},
    {"1112.04.00.00.00.00.00.00", "IMPOSTO SOBRE A RENDA E PROVENTOS DE QUALQUER NATUREZA", "S", 5,
     nullptr, "S", "S", nullptr},
    {"1113.00.00.00.00.00.00.00", "IMPOSTOS SOBRE A PRODUÇÃO E A CIRCULAÇÃO", "S", 4, nullptr, "S",
     "S", nullptr},
    {"1113.05.00.00.00.00.00.00", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA", "S", 5, nullptr,
     "S", "S", nullptr},
    {"1120.00.00.00.00.00.00.00", "TAXAS", "S", 3, nullptr, "S", "S", nullptr},
    {"1121.00.00.00.00.00.00.00", "TAXAS PELO EXERCÍCIO DO PODER DE POLÍCIA", "S", 4, nullptr, "S",
     "S", nullptr},
    {"1300.00.00.00.00.00.00.00", "RECEITA PATRIMONIAL", "S", 2, nullptr, "S", "S", nullptr},
    {"1320.00.00.00.00.00.00.00", "RECEITAS DE VALORES MOBILIÁRIOS", "S", 3, nullptr, "S", "S",
     nullptr},
    {"1325.00.00.00.00.00.00.00", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "S", 4, nullptr, "S", "S",
     nullptr},
    {"1700.00.00.00.00.00.00.00", "TRANSFERÊNCIAS CORRENTES", "S", 2, nullptr, "S", "S", nullptr},
    {"1720.00.00.00.00.00.00.00", "TRANSFERÊNCIAS INTERGOVERNAMENTAIS", "S", 3, nullptr, "S", "S",
     nullptr},
    {"1721.00.00.00.00.00.00.00", "TRANSFERÊNCIAS DA UNIÃO", "S", 4, nullptr, "S", "S", nullptr},
    {"1721.01.00.00.00.00.00.00", "PARTICIPAÇÃO NA RECEITA DA UNIÃO", "S", 5, nullptr, "S", "S",
     nullptr},
    {"1722.00.00.00.00.00.00.00", "TRANSFERÊNCIAS DOS ESTADOS", "S", 4, nullptr, "S", "S", nullptr},
    {"1722.01.00.00.00.00.00.00", "PARTICIPAÇÃO NA RECEITA DOS ESTADOS", "S", 5, nullptr, "S", "S",
     nullptr},
    {"2000.00.00.00.00.00.00.00", "RECEITAS DE CAPITAL", "S", 1, nullptr, "S", "S", nullptr},
    {"2400.00.00.00.00.00.00.00", "TRANSFERÊNCIAS DE CAPITAL", "S", 2, nullptr, "S", "S", nullptr},
    {"2470.00.00.00.00.00.00.00", "TRANSFERÊNCIAS DE CONVÊNIOS", "S", 3, nullptr, "S", "S",
     nullptr},
    {"2471.00.00.00.00.00.00.00", "TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO", "S", 4, nullptr, "S", "S",
     nullptr},
    {"9500.00.00.00.00.00.00.00", "DEDUÇÕES DA RECEITA", "S", 2, nullptr, "S", "S", nullptr},
    {"9510.00.00.00.00.00.00.00", "DEDUÇÕES PARA FORMAÇÃO DO FUNDEB", "S", 4, nullptr, "S", "S",
     nullptr},
    {"9999.00.00.00.00.00.00.00", "RECEITAS A CLASSIFICAR", "S", 4, nullptr, "S", "S", nullptr},
    // Imported analytic accounts.
    {"1112.04.31.00.00.00.00.00", "IRRF - RENDIMENTOS DO TRABALHO", "A", 6, nullptr, "S", "S", "N"},
    {"1113.05.01.00.00.00.00.00", "ISS - PRÓPRIO", "A", 6, nullptr, "S", "S", nullptr},
    {"1325.01.00.00.00.00.00.00", "REMUNERAÇÃO DE DEPÓSITOS DE RECURSOS NÃO VINCULADOS", "A", 5,
     nullptr, "S", "S", nullptr},
    {"1721.01.02.00.00.00.00.00", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS", "A", 6,
     nullptr, "S", "S", nullptr},
    {"1721.01.05.00.00.00.00.00", "COTA-PARTE DO ITR", "A", 6, nullptr, "S", "S", nullptr},
    // An imported account kept under a code of its own: published under the ITR's code,
    // so both make one account of the court.
    {"1721.01.05.01.00.00.00.00", "COTA-PARTE DO ITR - CONVÊNIO", "A", 7,
     "1721.01.05.00.00.00.00.00", "S", "S", nullptr},
    {"1722.01.01.00.00.00.00.00", "COTA-PARTE DO ICMS", "A", 6, nullptr, "S", "S", nullptr},
    {"1722.01.02.00.00.00.00.00", "COTA-PARTE DO IPVA", "A", 6, nullptr, "S", "S", nullptr},
    {"2471.99.00.00.00.00.00.00", "OUTRAS TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO", "A", 5, nullptr,
     "S", "S", nullptr},
    {"9172.01.02.00.00.00.00.00", "DEDUÇÃO DE RECEITA PARA FORMAÇÃO DO FUNDEB - FPM", "A", 6,
     nullptr, "S", "S", nullptr},
    {"9999.01.00.00.00.00.00.00", "RECEITA A CLASSIFICAR - ARRECADAÇÃO BANCÁRIA", "A", 5, nullptr,
     "S", "S", nullptr},
    {"9000.01.00.00.00.00.00.00", "RECEITA EM TRÂNSITO", "A", 5, nullptr, "S", "S", nullptr},
    // Local analytic accounts under an imported synthetic one: published under their own code.
    {"1112.02.01.00.00.00.00.00", "IPTU - PRINCIPAL", "A", 6, "1112.02.00.00.00.00.00.00", "N", "S",
     nullptr},
    {"1112.02.02.00.00.00.00.00", "IPTU - MULTAS E JUROS", "A", 6, "1112.02.00.00.00.00.00.00", "N",
     "S", nullptr},
    {"1112.02.03.00.00.00.00.00", "IPTU - DÍVIDA ATIVA", "A", 6, "1112.02.00.00.00.00.00.00", "N",
     "S", nullptr},
    {"9510.01.00.00.00.00.00.00", "DEDUÇÃO FUNDEB - FPM", "A", 5, "9510.00.00.00.00.00.00.00", "N",
     "S", nullptr},
    {"9510.02.00.00.00.00.00.00", "DEDUÇÃO FUNDEB - ICMS", "A", 5, "9510.00.00.00.00.00.00.00", "N",
     "S", nullptr},
    {"9510.03.00.00.00.00.00.00", "DEDUÇÃO FUNDEB - IPVA", "A", 5, "9510.00.00.00.00.00.00.00", "N",
     "S", nullptr},
    {"9510.04.00.00.00.00.00.00", "DEDUÇÃO FUNDEB - ITR", "A", 5, "9510.00.00.00.00.00.00.00", "N",
     "S", nullptr},
    // Already sent to the court: left out of the catalogue.
    {"1112.02.04.00.00.00.00.00", "IPTU - PARCELAMENTO ANTIGO", "A", 6, "1112.02.00.00.00.00.00.00",
     "N", "S", "S"},
    // Local copies of imported analytic accounts: published under the imported account's
    // code (their postings count there).
    {"1113.05.01.01.00.00.00.00", "ISS - RETIDO NA FONTE", "A", 7, "1113.05.01.00.00.00.00.00", "N",
     "S", nullptr},
    {"1113.05.01.02.00.00.00.00", "ISS - AUTÔNOMOS", "A", 7, "1113.05.01.00.00.00.00.00", "N", "S",
     nullptr},
    // A local synthetic account under an imported synthetic one, and its analytic accounts.
    {"1121.90.00.00.00.00.00.00", "TAXAS DIVERSAS DO PODER DE POLÍCIA", "S", 5,
     "1121.00.00.00.00.00.00.00", "N", "S", nullptr},
    {"1121.90.01.00.00.00.00.00", "TAXA DE LICENÇA PARA PUBLICIDADE", "A", 6,
     "1121.90.00.00.00.00.00.00", "N", "S", nullptr},
    {"1121.90.02.00.00.00.00.00", "TAXA DE LICENÇA SANITÁRIA", "A", 6, "1121.90.00.00.00.00.00.00",
     "N", "S", nullptr},
    // No longer in use.
    {"1112.02.09.00.00.00.00.00", "IPTU - CONTA DESATIVADA", "A", 6, "1112.02.00.00.00.00.00.00",
     "N", "N", nullptr},
};

// The court's revenue code file: a few revenue accounts and the deduction accounts (917...)
// at several levels. The FPM deduction is also an account of the database.
struct ContaTce {
    const char* codigo;
    const char* descricao;
    const char* tipo;
    const char* nivel;
};
constexpr ContaTce kContasTce[] = {
    {"1000000000000000", "RECEITAS CORRENTES", "S", "01"},
    {"1100000000000000", "IMPOSTOS, TAXAS E CONTRIBUIÇÕES DE MELHORIA", "S", "02"},
    {"1721010200000000", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS", "A", "06"},
    {"9170000000000000", "DEDUÇÕES DA RECEITA DE TRANSFERÊNCIAS CORRENTES", "S", "03"},
    {"9172000000000000", "DEDUÇÕES DE TRANSFERÊNCIAS INTERGOVERNAMENTAIS", "S", "04"},
    {"9172010000000000", "DEDUÇÕES DE TRANSFERÊNCIAS DA UNIÃO", "S", "5"},
    {"9172010200000000", "DEDUÇÃO DE RECEITA PARA FORMAÇÃO DO FUNDEB - FPM", "A", "06"},
    {"9172010500000000", "DEDUÇÃO DE RECEITA PARA FORMAÇÃO DO FUNDEB - ITR", "A", "06"},
    {"9172020000000000", "DEDUÇÕES DE TRANSFERÊNCIAS DOS ESTADOS", "S", "05"},
    {"9172020100000000", "DEDUÇÃO DE RECEITA PARA FORMAÇÃO DO FUNDEB - ICMS", "A", "06"},
    {"9172020200000000", "DEDUÇÃO DE RECEITA PARA FORMAÇÃO DO FUNDEB - IPVA", "A", "06"},
    {"9721010000000000", "DEDUÇÕES DE RECEITA DE CAPITAL", "S", "05"},
};

// A revenue sheet: an account budgeted for an entity.
struct Ficha {
    int ficha;
    const char* codre;
    int empresa;
    int peso;  // share of the entity's postings
};

// The deduction of a transfer: its sheet (95...), the court code the deduction is kept
// under (COD_TCE, with dots; null when not yet related) and the transfer it deducts from.
struct Deducao {
    int ficha;
    const char* codre;
    const char* codTce;
    int fichaDeduzida;
};

constexpr int kPrimeiraFichaGerada = 1000;

}  // namespace

void fillRevenue(DemoContext& context) {
    // The chart: the accounts above and, under two imported synthetic accounts, local
    // analytic breakdowns of the size a municipality keeps.
    fb::Statement conta(context.transaction,
                        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, NIVEL, CODRE_ORIGEM, IMPORTADO, "
                        "VALIDO, ENVIADO_TCE) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    auto insereConta = [&](const QByteArray& codre, const FieldValue& nome, const char* tipo,
                           int nivel, const QByteArray& origem, const char* importado,
                           const char* valido, const char* enviado) {
        conta.bind(0, FieldValue::text(codre));
        conta.bind(1, nome);
        conta.bind(2, FieldValue::text(tipo));
        conta.bind(3, FieldValue::integer(nivel));
        conta.bind(4, FieldValue::text(origem));
        conta.bind(5, FieldValue::text(importado));
        conta.bind(6, FieldValue::text(valido));
        conta.bind(7, textOrNull(enviado));
        conta.execute();
    };
    for (const Conta& c : kContas)
        insereConta(c.codre, text(c.nome), c.tipo, c.nivel,
                    c.origem != nullptr ? c.origem : c.codre, c.importado, c.valido, c.enviado);
    std::vector<QByteArray> geradas;
    for (int i = 10; i < 90; ++i) {
        const QByteArray codre = "1121." + QByteArray::number(i) + ".00.00.00.00.00.00";
        insereConta(codre, FieldValue::text("TAXA DE FISCALIZACAO " + QByteArray::number(i)), "A",
                    5, "1121.00.00.00.00.00.00.00", "N", "S", nullptr);
        geradas.push_back(codre);
    }
    for (int i = 10; i < 99; ++i) {
        const QByteArray codre = "2471." + QByteArray::number(i) + ".00.00.00.00.00.00";
        insereConta(codre, FieldValue::text("CONVENIO FEDERAL " + QByteArray::number(i)), "A", 5,
                    "2471.00.00.00.00.00.00.00", "N", "S", nullptr);
        geradas.push_back(codre);
    }

    // Sheets: the municipality collects on every analytic account; the council only bank
    // interest; the health fund interest and federal agreements.
    std::vector<Ficha> fichas{
        {1, "1112.02.01.00.00.00.00.00", 1, 60},  {2, "1112.02.02.00.00.00.00.00", 1, 10},
        {3, "1112.02.03.00.00.00.00.00", 1, 15},  {4, "1112.04.31.00.00.00.00.00", 1, 40},
        {5, "1113.05.01.00.00.00.00.00", 1, 50},  {6, "1113.05.01.01.00.00.00.00", 1, 30},
        {7, "1113.05.01.02.00.00.00.00", 1, 10},  {8, "1121.90.01.00.00.00.00.00", 1, 5},
        {9, "1121.90.02.00.00.00.00.00", 1, 5},   {10, "1325.01.00.00.00.00.00.00", 1, 12},
        {11, "1721.01.02.00.00.00.00.00", 1, 24}, {12, "1721.01.05.00.00.00.00.00", 1, 6},
        {13, "1721.01.05.01.00.00.00.00", 1, 3},  {14, "1722.01.01.00.00.00.00.00", 1, 24},
        {15, "1722.01.02.00.00.00.00.00", 1, 12}, {16, "2471.99.00.00.00.00.00.00", 1, 4},
        {17, "9999.01.00.00.00.00.00.00", 1, 2},  {18, "9000.01.00.00.00.00.00.00", 1, 2},
        {19, "1112.02.04.00.00.00.00.00", 1, 2},  {20, "1112.02.09.00.00.00.00.00", 1, 1},
        {31, "1325.01.00.00.00.00.00.00", 2, 10}, {41, "1325.01.00.00.00.00.00.00", 3, 10},
        {42, "2471.99.00.00.00.00.00.00", 3, 6},
    };
    int proximaFicha = kPrimeiraFichaGerada;
    for (std::size_t i = 0; i < geradas.size(); ++i)
        fichas.push_back({proximaFicha++, nullptr, i % 3 == 0 ? 3 : 1, 1});
    const std::array<Deducao, 4> deducoes{{
        {51, "9510.01.00.00.00.00.00.00", "9172.01.02.00.00.00.00.00", 11},
        {52, "9510.02.00.00.00.00.00.00", "9172.02.01.00.00.00.00.00", 14},
        {53, "9510.03.00.00.00.00.00.00", "9172.02.02.00.00.00.00.00", 15},
        {54, "9510.04.00.00.00.00.00.00", nullptr, 12},
    }};

    fb::Statement ficha(context.transaction,
                        "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA) VALUES (?, ?, ?, 'N')");
    for (std::size_t i = 0; i < fichas.size(); ++i) {
        const Ficha& f = fichas[i];
        ficha.bind(0, FieldValue::integer(f.ficha));
        ficha.bind(1, FieldValue::text(
                          f.codre != nullptr
                              ? QByteArray(f.codre)
                              : geradas[static_cast<std::size_t>(f.ficha - kPrimeiraFichaGerada)]));
        ficha.bind(2, FieldValue::integer(f.empresa));
        ficha.execute();
    }
    for (const Deducao& d : deducoes) {
        ficha.bind(0, FieldValue::integer(d.ficha));
        ficha.bind(1, FieldValue::text(d.codre));
        ficha.bind(2, FieldValue::integer(1));
        ficha.execute();
        context.exec(
            "INSERT INTO RECORC_DEDUCOES (CODRE_REF, FICHA, CODRE, COD_TCE, VALOR) VALUES (?, ?, "
            "?, ?, ?)",
            {FieldValue::text(d.codre), FieldValue::integer(d.ficha), FieldValue::text(d.codre),
             textOrNull(d.codTce), FieldValue::decimal(-150000000, 2)});
    }

    // Postings: 2000 per unit of scale, spread over the sheets by weight; every transfer
    // that feeds the education fund has its deduction (a fifth, negative) on its
    // deduction sheet. A few deductions were posted without their retention sheet.
    std::vector<int> sorteio;
    for (std::size_t i = 0; i < fichas.size(); ++i)
        for (int w = 0; w < fichas[i].peso; ++w) sorteio.push_back(static_cast<int>(i));
    std::uniform_int_distribution<std::size_t> qualFicha(0, sorteio.size() - 1);
    std::uniform_int_distribution<int> dia(0, QDate(context.year, 12, 31).dayOfYear() - 1);
    std::uniform_int_distribution<int> centavos(500, 2500000);
    std::uniform_int_distribution<int> estorno(0, 49);
    const QDate primeiroDia(context.year, 1, 1);

    fb::Statement lancamento(
        context.transaction,
        "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (?, ?, ?, ?, ?)");
    int nlanc = 0;
    auto lanca = [&](int fichaLancada, const QDate& data, std::int64_t valor,
                     const FieldValue& deduz) {
        lancamento.bind(0, FieldValue::integer(++nlanc));
        lancamento.bind(1, FieldValue::integer(fichaLancada));
        lancamento.bind(2, FieldValue::date(data));
        lancamento.bind(3, FieldValue::decimal(valor, 2));
        lancamento.bind(4, deduz);
        lancamento.execute();
    };
    const int total = 2000 * context.scale;
    for (int i = 0; i < total; ++i) {
        const Ficha& f = fichas[static_cast<std::size_t>(sorteio[qualFicha(context.random)])];
        const QDate data = primeiroDia.addDays(dia(context.random));
        std::int64_t valor = centavos(context.random);
        if (estorno(context.random) == 0) valor = -valor / 10;  // a reversal
        lanca(f.ficha, data, valor, {});
        for (const Deducao& d : deducoes)
            if (d.fichaDeduzida == f.ficha)
                lanca(d.ficha, data, -valor / 5, FieldValue::integer(d.ficha));
        if (context.progress && (i + 1) % 100000 == 0)
            context.progress(QString("  %1 de %2 lançamentos de receita").arg(i + 1).arg(total));
    }
    for (int mes : {2, 5, 11}) lanca(deducoes[0].ficha, QDate(context.year, mes, 10), -12345, {});

    // The court's revenue code file, in the table-definition folder.
    RecordSet tce(receita::camposListaReceitas());
    for (const ContaTce& c : kContasTce)
        receita::acrescentaConta(tce, c.codigo, toWindows1252(QString::fromUtf8(c.descricao)),
                                 c.tipo, c.nivel);
    const Result gravado =
        saveDataPacket(tce, context.tabdefFolder + receita::kArquivoReceitasTce);
    if (!gravado.ok) throw std::runtime_error(gravado.error.toStdString());
}

}  // namespace kumba::demo
