// The demo municipality's budget structure and budget execution: budget units, the
// programmatic classification, the budget and plan lines, the year's expense lines, the
// creditors, biddings, contracts, agreements and works, the commitments of the year with
// their reinforcements and annulments, the commitments carried over from the year before
// (restos a pagar), and the court's chart of accounts with its ancestor codes N1..N11 and
// journal entries of every entry type.

#include <QDate>
#include <QHash>
#include <array>
#include <set>
#include <vector>

#include "demo/DemoData.h"
#include "sicap/Windows1252.h"

namespace kumba::demo {

namespace {

FieldValue text(const char* utf8) {
    return FieldValue::text(toWindows1252(QString::fromUtf8(utf8)));
}
// A null pointer becomes SQL NULL, while "" stays an empty text. kLicitacoes uses both cases to
// tell "no bidding" from "blank bidding".
FieldValue textOrNull(const char* utf8) { return utf8 == nullptr ? FieldValue() : text(utf8); }
FieldValue integer(std::int64_t v) { return FieldValue::integer(v); }

// Reads the first column of the first row. It returns 0 only when the query yields no row, and
// callers count new keys up from the returned value.
std::int64_t maxOf(DemoContext& context, const QByteArray& sql) {
    fb::Statement statement(context.transaction, sql);
    statement.open();
    return statement.fetch() ? statement.value(0).toInt() : 0;
}

// --- Code tables ----------------------------------------------------------------------------

struct Codigo {
    const char* codigo;
    const char* nome;
};

// Inserted as given into the code tables. kLinhas and kRestos name these codes by their text, not
// by position.
constexpr Codigo kFuncoes[] = {
    {"01", "LEGISLATIVA"}, {"04", "ADMINISTRAÇÃO"}, {"10", "SAÚDE"},
    {"12", "EDUCAÇÃO"},    {"15", "URBANISMO"},
};
constexpr Codigo kSubFuncoes[] = {
    {"031", "AÇÃO LEGISLATIVA"},   {"122", "ADMINISTRAÇÃO GERAL"},    {"301", "ATENÇÃO BÁSICA"},
    {"361", "ENSINO FUNDAMENTAL"}, {"451", "INFRA-ESTRUTURA URBANA"},
};
constexpr Codigo kProjAtivs[] = {
    {"2001", "MANUTENÇÃO DA CÂMARA MUNICIPAL"},
    {"2002", "MANUTENÇÃO DO GABINETE DO PREFEITO"},
    {"2010", "MANUTENÇÃO DO FUNDO MUNICIPAL DE SAÚDE"},
    {"2020", "MANUTENÇÃO DO ENSINO FUNDAMENTAL"},
    {"1021", "CONSTRUÇÃO DE ESCOLA MUNICIPAL"},
    {"1030", "PAVIMENTAÇÃO DE VIAS URBANAS"},
    {"2099", "MANUTENÇÃO DA SECRETARIA DE ADMINISTRAÇÃO"},
};

// codigo is the textual programme code that kLinhas::programa holds. budgetAndPlan finds codprog
// by matching it.
struct Programa {
    const char* codigo;
    int codprog;  // the plan's own programme number
    const char* nome;
    const char* objetivo;
    const char* publico;
};
constexpr Programa kProgramas[] = {
    {"0001", 1, "PROCESSO LEGISLATIVO", "Garantir o funcionamento do Poder Legislativo",
     "Sociedade em geral"},
    {"0002", 2, "GESTÃO ADMINISTRATIVA", "Manter a estrutura administrativa do Município",
     "Servidores e cidadãos"},
    {"0010", 10, "SAÚDE DA FAMÍLIA", "Ampliar o acesso à atenção básica de saúde",
     "População do Município"},
    {"0020", 20, "EDUCAÇÃO BÁSICA", "Assegurar o ensino fundamental de qualidade",
     "Alunos da rede municipal"},
    {"0030", 30, "CIDADE MELHOR", "Melhorar a infraestrutura urbana", "Moradores da zona urbana"},
};

struct Unidade {
    const char* poder;
    const char* orgao;
    const char* unidade;
    const char* nome;
    int codaudesp;  // 0: not classified yet
};
// Positions are referenced by Linha::unidade. CODLO is poder + orgao + unidade, for example "01" +
// "02" + "01" = "010201", the form kRestos uses for codloAnt. No kLinhas row uses the last,
// abolished unit.
constexpr Unidade kUnidades[] = {
    {"01", "02", "01", "GABINETE DO PREFEITO", 1},
    {"01", "02", "02", "SECRETARIA MUNICIPAL DE EDUCAÇÃO", 2},
    {"01", "02", "03", "SECRETARIA MUNICIPAL DE OBRAS", 2},
    {"02", "01", "01", "CÂMARA MUNICIPAL", 4},
    {"01", "03", "01", "FUNDO MUNICIPAL DE SAÚDE", 3},
    // Abolished this year: only commitments carried over from last year still name it.
    {"01", "05", "01", "SECRETARIA DE ADMINISTRAÇÃO (EXTINTA)", 0},
};

// Local resource links and their court codes.
struct Vinculo {
    const char* grupo;
    const char* codigo;
    const char* tce;
};
// Positions are referenced by Linha::vinculo and Movimento::vinculo. UPDATE OR INSERT in
// codeTables attaches the court code.
constexpr Vinculo kVinculos[] = {
    {"001", "001", "001000000"},
    {"002", "001", "101000000"},
    {"003", "001", "102000000"},
    {"004", "001", "114000000"},
};

// The year's expense lines: entity, unit, programmatic code, expense item, resource link.
struct Linha {
    int empresa;
    int unidade;  // index into kUnidades
    const char* funcao;
    const char* subfuncao;
    const char* programa;
    const char* projativ;
    const char* catec;
    int vinculo;  // index into kVinculos
};
// The order fixes each line's FICHA (the sheet count before plus position + 1) and its DESORC ID
// (position + 1). kAcoes also refers to the lines by position.
constexpr Linha kLinhas[] = {
    {1, 0, "04", "122", "0002", "2002", "3.3.90.39.00", 0},
    {1, 0, "04", "122", "0002", "2002", "3.1.90.11.00", 0},
    {1, 1, "12", "361", "0020", "2020", "3.3.90.30.00", 2},
    {1, 1, "12", "361", "0020", "1021", "4.4.90.51.00", 2},
    {1, 2, "15", "451", "0030", "1030", "4.4.90.51.00", 0},
    {2, 3, "01", "031", "0001", "2001", "3.3.90.39.00", 0},
    {2, 3, "01", "031", "0001", "2001", "3.1.90.11.00", 0},
    {3, 4, "10", "301", "0010", "2010", "3.3.90.30.00", 1},
    {3, 4, "10", "301", "0010", "2010", "3.3.90.39.00", 3},
};

// Biddings: the texts of every modality, with and without a price registration.
struct Licitacao {
    const char* texto;          // nullptr: no bidding
    const char* registroPreco;  // nullptr: no CADLIC row
};
// A bidding's position + 1 is its NUMLIC, and a CADLIC row exists only where registroPreco is not
// null. Position 0 stores LICIT as NULL, and position 1 stores an empty text.
constexpr Licitacao kLicitacoes[] = {
    {nullptr, nullptr},
    {"", nullptr},
    {"DISPENSA DE LICITAÇÃO", "N"},
    {"INEXIGIBILIDADE", "N"},
    {"CONVITE", "N"},
    {"TOMADA DE PREÇOS", ""},
    {"CONCORRÊNCIA", "N"},
    {"CONCORRÊNCIA", "S"},
    {"PREGÃO PRESENCIAL", "N"},
    {"PREGÃO ELETRÔNICO", "N"},
    {"PREGÃO PRESENCIAL", "S"},
    {"PREGÃO ELETRÔNICO", "S"},
    {"LEILÃO", "N"},
};

// Each commitment draws one of these texts as its PRODU, by position.
constexpr const char* kHistoricos[] = {
    "Aquisição de material de expediente para manutenção das atividades",
    "Prestação de serviços de manutenção predial conforme contrato",
    "Folha de pagamento dos servidores efetivos do mês",
    "Aquisição de gêneros alimentícios para a merenda escolar",
    "Execução de obra de pavimentação asfáltica em vias urbanas",
    "Fornecimento de medicamentos para a atenção básica de saúde",
    "Serviços de consultoria contábil e assessoria jurídica",
};

// A CPF with its check digits from a nine-digit base.
QByteArray cpfFromBase(const QByteArray& base9) {
    QByteArray digits = base9;
    // Two passes append the check digits. The first uses weights 10..2 over 9 digits and the
    // second weights 11..2 over 10 digits, and a rest of 10 becomes 0. For base 111444777 the sum
    // is 162 and 1620 % 11 = 3, then 204 gives 2040 % 11 = 5, so the result is 11144477735.
    for (int length = 9; length <= 10; ++length) {
        int sum = 0;
        for (int i = 0; i < length; ++i) sum += (digits[i] - '0') * (length + 1 - i);
        const int rest = (sum * 10) % 11;
        digits += static_cast<char>('0' + (rest == 10 ? 0 : rest));
    }
    return digits;
}

// Expects the 14 digits cnpjFromBase returns and yields XX.XXX.XXX/XXXX-XX. formatCpf likewise
// expects 11 digits.
QByteArray formatCnpj(const QByteArray& d) {
    return d.mid(0, 2) + "." + d.mid(2, 3) + "." + d.mid(5, 3) + "/" + d.mid(8, 4) + "-" +
           d.mid(12, 2);
}
QByteArray formatCpf(const QByteArray& d) {
    return d.mid(0, 3) + "." + d.mid(3, 3) + "." + d.mid(6, 3) + "-" + d.mid(9, 2);
}

void codeTables(DemoContext& context) {
    for (const Codigo& c : kFuncoes)
        context.exec("INSERT INTO TABFUNCAO (FUNCAO, NOME) VALUES (?, ?)",
                     {text(c.codigo), text(c.nome)});
    for (const Codigo& c : kSubFuncoes)
        context.exec("INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES (?, ?)",
                     {text(c.codigo), text(c.nome)});
    for (const Codigo& c : kProjAtivs)
        context.exec("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES (?, ?)",
                     {text(c.codigo), text(c.nome)});
    for (const Programa& p : kProgramas) {
        context.exec(
            "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO, PUBLICO) VALUES (?, ?, ?, ?)",
            {text(p.codigo), text(p.nome), text(p.objetivo), text(p.publico)});
        // Each programme is also registered in the multi-year plan under its own number, which
        // PPA_ACOES later refers to.
        context.exec("INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (?, ?)",
                     {integer(p.codprog), text(p.codigo)});
    }
    // A codaudesp of 0 is stored as NULL, which leaves the abolished unit unclassified.
    for (const Unidade& u : kUnidades)
        context.exec(
            "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES (?, ?, "
            "?, ?, ?, ?)",
            {text(u.poder), text(u.orgao), text(u.unidade),
             FieldValue::text(QByteArray(u.poder) + u.orgao + u.unidade), text(u.nome),
             u.codaudesp == 0 ? FieldValue() : integer(u.codaudesp)});
    // Each entity reports its revenue under its main unit (organ code = the unit's power,
    // then the unit's organ and unit), which the run's organ/unit check reads.
    for (const auto& [empresa, unidade] : {std::pair{1, 0}, std::pair{2, 3}, std::pair{3, 4}}) {
        // Only fills CODLO_TCE where it is NULL or empty, so a value set earlier is kept. Entity 1
        // gets "010201", entity 2 gets "020101" and entity 3 gets "010301".
        const Unidade& u = kUnidades[unidade];
        context.exec(
            "UPDATE TABEMPRESA SET CODLO_TCE = ? WHERE EMPRESA = ? AND (CODLO_TCE IS NULL OR "
            "CODLO_TCE = '')",
            {FieldValue::text(QByteArray(u.poder) + u.orgao + u.unidade), integer(empresa)});
    }
    // MATCHING on group and code updates the court code of a link row that already exists instead
    // of inserting a second one.
    for (const Vinculo& v : kVinculos)
        context.exec(
            "UPDATE OR INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES (?, ?, ?) "
            "MATCHING (VINGRUPO, VINCODIGO)",
            {text(v.grupo), text(v.codigo), text(v.tce)});
}

// The annual budget and the multi-year plan: every line of the year is budgeted; the plan
// has its original actions ('NV'), one included before the year ('IN', in force) and one
// included in the middle of the year (not in force on the first day).
void budgetAndPlan(DemoContext& context) {
    int id = 0;
    for (const Linha& l : kLinhas) {
        const Unidade& u = kUnidades[l.unidade];
        context.exec(
            "INSERT INTO DESORC (ID, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, "
            "PROJATIV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {integer(++id), integer(l.empresa), text(u.poder), text(u.orgao), text(u.unidade),
             text(l.funcao), text(l.subfuncao), text(l.programa), text(l.projativ)});
    }
    // Law 1 carries no change date, law 2 is dated the previous November and law 3 is dated
    // mid-year. kAcoes refers to them by CODLEI.
    context.exec("INSERT INTO PPA_CADASTRO (CODLEI, DTINIALT) VALUES (1, NULL)");
    context.exec("INSERT INTO PPA_CADASTRO (CODLEI, DTINIALT) VALUES (2, ?)",
                 {FieldValue::date(QDate(context.year - 1, 11, 20))});
    context.exec("INSERT INTO PPA_CADASTRO (CODLEI, DTINIALT) VALUES (3, ?)",
                 {FieldValue::date(QDate(context.year, 6, 15))});
    struct Acao {
        int codlei;
        const char* tipo;
        int linha;
        const char* projativ;  // nullptr: the line's
    };
    // linha is a position in kLinhas. A non-null projativ replaces the line's own, as the last
    // action does with 2099.
    static constexpr Acao kAcoes[] = {
        {1, "NV", 0, nullptr}, {1, "NV", 2, nullptr}, {1, "NV", 5, nullptr},
        {1, "NV", 7, nullptr}, {2, "IN", 3, nullptr}, {3, "IN", 4, "2099"},
    };
    int codacao = 0;
    for (const Acao& a : kAcoes) {
        const Linha& l = kLinhas[a.linha];
        const Unidade& u = kUnidades[l.unidade];
        // Found by a linear search on the programme text. It would stay 0 only if a line named a
        // programme missing from kProgramas.
        int codprog = 0;
        for (const Programa& p : kProgramas)
            if (QByteArray(p.codigo) == l.programa) codprog = p.codprog;
        context.exec(
            "INSERT INTO PPA_ACOES (CODACAO, CODLEI, CODPROG, TIPO_LANC, EMPRESA, PODER, ORGAO, "
            "UNIDADE, "
            "FUNCAO, SUBFUNCAO, PROJATIV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {integer(++codacao), integer(a.codlei), integer(codprog), text(a.tipo),
             integer(l.empresa), text(u.poder), text(u.orgao), text(u.unidade), text(l.funcao),
             text(l.subfuncao), text(a.projativ != nullptr ? a.projativ : l.projativ)});
    }
}

// What commitments refer to: creditors (companies "01", persons "02", one foreigner
// "03"), biddings, contracts, agreements and works.
struct Referencias {
    std::vector<int> credores;
    int contratos = 0;
    int convenios = 0;
    int obras = 0;
};

Referencias references(DemoContext& context) {
    Referencias r;
    // Odd i gives a company and even i a person. For i = 1 the CNPJ base is 40007919 + "0001". For
    // i = 2 the CPF base is 100000000 + 209458 = 100209458, cut to its last nine digits.
    for (int i = 1; i <= 40; ++i) {
        const bool empresa = i % 2 == 1;
        const QByteArray documento =
            empresa ? formatCnpj(cnpjFromBase(
                          QByteArray::number(40000000 + i * 7919).rightJustified(8, '0') + "0001"))
                    : formatCpf(cpfFromBase(QByteArray::number(100000000 + i * 104729).right(9)));
        context.exec("INSERT INTO DESFOR (CODIF, CODTIP, INSMF, NOME) VALUES (?, ?, ?, ?)",
                     {integer(i), text(empresa ? "01" : "02"), FieldValue::text(documento),
                      FieldValue::text((empresa ? "FORNECEDORA " : "PRESTADOR ") +
                                       QByteArray::number(i) + (empresa ? " LTDA" : ""))});
        r.credores.push_back(i);
    }
    // Creditor 41 is the foreigner, stored with type "03" and no document. correctFaults later
    // gives it a CNPJ.
    context.exec("INSERT INTO DESFOR (CODIF, CODTIP, INSMF, NOME) VALUES (41, '03', NULL, ?)",
                 {text("INTERNATIONAL SUPPLIES INC")});
    r.credores.push_back(41);

    for (std::size_t i = 0; i < std::size(kLicitacoes); ++i)
        if (kLicitacoes[i].registroPreco != nullptr)
            context.exec("INSERT INTO CADLIC (NUMLIC, REGISTROPRECO) VALUES (?, ?)",
                         {integer(static_cast<int>(i) + 1), text(kLicitacoes[i].registroPreco)});

    // Contract codes take the form "0001/<year>", signed on January 2 plus 3·i days.
    // Despesas::insert rebuilds the same text, so a commitment's CONTRATO matches a row here.
    r.contratos = 30;
    for (int i = 1; i <= r.contratos; ++i)
        context.exec(
            "INSERT INTO CONTRATOS (CODIGO, ANO, DTASSI) VALUES (?, ?, ?)",
            {FieldValue::text(QByteArray::number(i).rightJustified(4, '0') + "/" +
                              QByteArray::number(context.year)),
             integer(context.year), FieldValue::date(QDate(context.year, 1, 2).addDays(i * 3))});
    r.convenios = 5;
    for (int i = 1; i <= r.convenios; ++i)
        context.exec("INSERT INTO CADCONV (CONVENIO, NUMCONV) VALUES (?, ?)",
                     {integer(i), FieldValue::text(QByteArray::number(800000 + i * 17) + "/" +
                                                   QByteArray::number(context.year - 1))});
    r.obras = 5;
    for (int i = 1; i <= r.obras; ++i)
        context.exec("INSERT INTO CADOBRA (SEQUENCIAL, NUMERO) VALUES (?, ?)",
                     {integer(i), FieldValue::text(QByteArray::number(context.year) +
                                                   QByteArray::number(i).rightJustified(6, '0'))});
    return r;
}

// One commitment movement.
struct Movimento {
    int pkemp = 0;
    int pkempa = 0;  // 0: none
    int ficha = 0;
    int nempg = 0;
    QDateTime data;
    std::int64_t centavos = 0;
    // Null pointers become NULL through textOrNull. An original commitment has no REFORCO.
    const char* reforco = nullptr;
    const char* tpem = nullptr;
    const char* tpemResto = nullptr;
    // 0 is stored as NULL through idOrNull. Only carried-over commitments set it to the previous
    // year.
    int anoResto = 0;
    QByteArray codloAnt;
    QByteArray cfproAnt;
    QByteArray catec;
    QByteArray catecAnt;
    int vinculo = -1;  // -1: none
    int credor = 0;
    // A position in kLicitacoes, where 0 means no bidding. It drives both LICIT and NUMLIC.
    int licitacao = 0;
    int contrato = 0;
    int convenio = 0;
    int obra = 0;
    // A position in kHistoricos.
    int historico = 0;
};

// Wraps one prepared DESPES insert together with a PKEMP counter. A caller takes a number with
// nextPkemp, fills a Movimento and calls insert. An annulment or reinforcement points back through
// pkempa to an earlier number.
class Despesas {
  public:
    explicit Despesas(DemoContext& context)
        : context_(context),
          insert_(context.transaction,
                  "INSERT INTO DESPES (PKEMP, PKEMPA, FICHA, NEMPG, DATAE, VADEM, REFORCO, TPEM, "
                  "TPEM_RESTO, "
                  "ANO_RESTO, CODLO_ANT, CFPRO_ANT, CATEC, CATEC_ANT, VINGRUPO, VINCODIGO, CODIF, "
                  "PRODU, LICIT, "
                  "NUMLIC, CONTRATO, CONVENIO, CODOBRA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                  "?, ?, ?, ?, ?, ?, "
                  "?, ?, ?, ?, ?, ?)") {
        // Seeding from the current maximum makes new PKEMP values follow any commitments already
        // in the table.
        pkemp_ = static_cast<int>(maxOf(context, "SELECT MAX(PKEMP) FROM DESPES"));
    }

    int nextPkemp() { return ++pkemp_; }

    void insert(const Movimento& m) {
        auto orNull = [](const QByteArray& v) {
            return v.isEmpty() ? FieldValue() : FieldValue::text(v);
        };
        auto idOrNull = [](int v) { return v == 0 ? FieldValue() : FieldValue::integer(v); };
        const Licitacao& lic = kLicitacoes[m.licitacao];
        // The values must stay in the order of the 23 columns above. NUMLIC is set only where a
        // CADLIC row exists, so it always names a row inserted by references.
        const std::vector<FieldValue> values{
            integer(m.pkemp),
            idOrNull(m.pkempa),
            integer(m.ficha),
            integer(m.nempg),
            FieldValue::timestamp(m.data),
            FieldValue::decimal(m.centavos, 2),
            textOrNull(m.reforco),
            textOrNull(m.tpem),
            textOrNull(m.tpemResto),
            idOrNull(m.anoResto),
            orNull(m.codloAnt),
            orNull(m.cfproAnt),
            orNull(m.catec),
            orNull(m.catecAnt),
            m.vinculo < 0 ? FieldValue() : text(kVinculos[m.vinculo].grupo),
            m.vinculo < 0 ? FieldValue() : text(kVinculos[m.vinculo].codigo),
            integer(m.credor),
            text(kHistoricos[m.historico]),
            textOrNull(lic.texto),
            lic.registroPreco == nullptr ? FieldValue() : integer(m.licitacao + 1),
            m.contrato == 0
                ? FieldValue()
                : FieldValue::text(QByteArray::number(m.contrato).rightJustified(4, '0') + "/" +
                                   QByteArray::number(context_.year)),
            idOrNull(m.convenio),
            idOrNull(m.obra),
        };
        for (std::size_t i = 0; i < values.size(); ++i)
            insert_.bind(static_cast<int>(i), values[i]);
        insert_.execute();
    }

  private:
    DemoContext& context_;
    fb::Statement insert_;
    int pkemp_ = 0;
};

// Every movement is stamped at midnight UTC, so DATAE carries only the day.
QDateTime midnight(const QDate& day) { return QDateTime(day, QTime(0, 0), Qt::UTC); }

// The year's expense lines, the lines that carry last year's commitments, and the
// commitments: new ones of every type, reinforcements, annulments, entries the suite
// marks 'RD' (never reported), and the commitments carried over from the year before
// with what happens to them this year.
void execution(DemoContext& context, const Referencias& refs) {
    // Sheet numbering continues after the highest FICHA already in DESDIS.
    int ficha = static_cast<int>(
        std::max<std::int64_t>(maxOf(context, "SELECT MAX(FICHA) FROM DESDIS"), 0));
    std::vector<int> fichas;
    for (const Linha& l : kLinhas) {
        const Unidade& u = kUnidades[l.unidade];
        // For example, "3.3.90.39.00" loses its dots to give "33903900" and is then padded with
        // zeros to the 17-digit BALCO "33903900000000000".
        QByteArray natureza = QByteArray(l.catec).replace(".", "");
        context.exec(
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, "
            "PROGRAMA, "
            "PROJATIV, BALCO, VINGRUPO, VINCODIGO, DOTAC, EXTRA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, "
            "?, 'N')",
            {integer(++ficha), integer(l.empresa), text(u.poder), text(u.orgao), text(u.unidade),
             text(l.funcao), text(l.subfuncao), text(l.programa), text(l.projativ),
             FieldValue::text(natureza.leftJustified(17, '0')), text(kVinculos[l.vinculo].grupo),
             text(kVinculos[l.vinculo].codigo), FieldValue::decimal(250000000, 2)});
        fichas.push_back(ficha);
    }
    // One line per entity holds the commitments carried over from last year, numbered
    // from 8000 on as the suite numbers them.
    std::array<int, 4> fichaRestos{};
    // Sheets 8001 to 8003, one per entity, are marked EXTRA 'S' with zero allocation. fichaRestos
    // is indexed by entity number, so slot 0 stays unused.
    for (int empresa = 1; empresa <= 3; ++empresa) {
        context.exec(
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, BALCO, DOTAC, EXTRA) "
            "VALUES (?, ?, '00', '00', '00', '63110000000000000', 0, 'S')",
            {integer(8000 + empresa), integer(empresa)});
        fichaRestos[static_cast<std::size_t>(empresa)] = 8000 + empresa;
    }

    Despesas despesas(context);
    // Every draw below comes from this one generator in a fixed order. Adding, removing or
    // reordering a draw shifts every later value of the run.
    std::mt19937& random = context.random;
    std::uniform_int_distribution<int> dia(0, QDate(context.year, 12, 31).dayOfYear() - 1);
    std::uniform_int_distribution<int> percentual(0, 99);
    std::uniform_int_distribution<std::int64_t> valor(5000, 8000000);
    std::uniform_int_distribution<int> credor(0, static_cast<int>(refs.credores.size()) - 1);
    std::uniform_int_distribution<int> licitacao(0, static_cast<int>(std::size(kLicitacoes)) - 1);
    std::uniform_int_distribution<int> historico(0, static_cast<int>(std::size(kHistoricos)) - 1);
    // Commitment numbers count per entity (slots 1 to 3) across originals, reinforcements,
    // annulments and RD entries alike.
    std::array<int, 4> nempg{};
    const QDate january1(context.year, 1, 1);

    // 800 × scale originals cycle through the nine lines by i % 9.
    const int originais = 800 * context.scale;
    for (int i = 0; i < originais; ++i) {
        const std::size_t linha = static_cast<std::size_t>(i) % std::size(kLinhas);
        const Linha& l = kLinhas[linha];
        Movimento m;
        m.pkemp = despesas.nextPkemp();
        m.ficha = fichas[linha];
        m.nempg = ++nempg[static_cast<std::size_t>(l.empresa)];
        const QDate day = january1.addDays(dia(random));
        m.data = midnight(day);
        m.centavos = valor(random);
        const int tipo = percentual(random);
        // A draw of 0–54 gives OR (55%), 55–74 gives GL (20%), 75–91 gives ES (17%) and 92–99
        // gives AD (8%).
        m.tpem = tipo < 55 ? "OR" : tipo < 75 ? "GL" : tipo < 92 ? "ES" : "AD";
        m.catec = l.catec;
        // Some commitments leave the resource link to the line (none of their own).
        m.vinculo = percentual(random) < 10 ? -1 : l.vinculo;
        m.credor = refs.credores[static_cast<std::size_t>(credor(random))];
        m.licitacao = licitacao(random);
        // A draw of 0–29 picks contract 1 + draw % 30, so contracts 1 to 30. A draw of 30–37 picks
        // agreement 1 + draw % 5, which runs 1 to 5 and then wraps to 1 to 3. A draw from 38 up
        // names neither.
        const int anexo = percentual(random);
        if (anexo < 30) m.contrato = 1 + anexo % refs.contratos;
        if (anexo >= 30 && anexo < 38) m.convenio = 1 + anexo % refs.convenios;
        // Only projects whose code starts with '1' (1021 and 1030) name a work, cycling through
        // works 1 to 5 by i.
        if (QByteArray(l.projativ).startsWith('1')) m.obra = 1 + i % refs.obras;
        m.historico = historico(random);
        despesas.insert(m);
        // The copy is taken after the insert, so each derived movement inherits the original's
        // fields, including its pkempa of 0.
        const Movimento original = m;

        // A reinforcement later in the year, with a number of its own.
        if (percentual(random) < 20 && day.month() < 12) {
            Movimento r = original;
            r.pkemp = despesas.nextPkemp();
            r.pkempa = original.pkemp;
            r.nempg = ++nempg[static_cast<std::size_t>(l.empresa)];
            r.reforco = "S";
            r.data = midnight(
                day.addDays(std::min<qint64>(20, day.daysTo(QDate(context.year, 12, 31)))));
            r.centavos = original.centavos / 4 + 100;
            despesas.insert(r);
        }
        // A partial annulment (an advance's annulment has a type of its own).
        if (percentual(random) < 15 && day.month() < 12) {
            Movimento a = original;
            a.pkemp = despesas.nextPkemp();
            a.pkempa = original.pkemp;
            a.nempg = ++nempg[static_cast<std::size_t>(l.empresa)];
            a.tpem = QByteArray(original.tpem) == "AD" ? "DA" : original.tpem;
            a.data = midnight(
                day.addDays(std::min<qint64>(35, day.daysTo(QDate(context.year, 12, 31)))));
            a.centavos = -(original.centavos / 3 + 1);
            despesas.insert(a);
        }
        // Now and then an entry the suite marks 'RD', and an annulment under it: neither
        // is reported.
        if (i % 97 == 0) {
            Movimento rd = original;
            rd.pkemp = despesas.nextPkemp();
            rd.nempg = ++nempg[static_cast<std::size_t>(l.empresa)];
            rd.tpem = "RD";
            despesas.insert(rd);
            Movimento filho = rd;
            filho.pkemp = despesas.nextPkemp();
            filho.pkempa = rd.pkemp;
            filho.tpem = "OR";
            filho.centavos = -100;
            despesas.insert(filho);
        }
    }

    // Last year's commitments still to be paid, under the unit and classification they
    // had then (one unit of them was abolished), and their annulments of this year.
    struct Resto {
        int empresa;
        const char* codloAnt;
        const char* cfproAnt;
        const char* catecAnt;
        const char* tpemResto;
    };
    // "010501" is the abolished unit's code, and project 2777 is absent from kProjAtivs.
    static constexpr Resto kRestos[] = {
        {1, "010201", "04.122.0002.2002", "3.3.90.39.00", "OR"},
        {1, "010501", "04.122.0002.2099", "3.3.90.30.00", "GL"},
        {1, "010202", "12.361.0020.2020", "3.3.90.30.00", "ES"},
        {2, "020101", "01.031.0001.2001", "3.3.90.39.00", "OR"},
        {3, "010301", "10.301.0010.2010", "3.3.90.30.00", "OR"},
        // A project the code table no longer has.
        {3, "010301", "10.301.0010.2777", "3.3.90.39.00", "OR"},
    };
    // 20 × scale carried-over commitments cycle through kRestos, numbered from 5000 and dated in
    // the previous year.
    const int restos = 20 * context.scale;
    for (int i = 0; i < restos; ++i) {
        const Resto& resto = kRestos[static_cast<std::size_t>(i) % std::size(kRestos)];
        Movimento m;
        m.pkemp = despesas.nextPkemp();
        m.ficha = fichaRestos[static_cast<std::size_t>(resto.empresa)];
        m.nempg = 5000 + i;
        m.data = midnight(QDate(context.year - 1, 1, 1).addDays(dia(random)));
        m.centavos = valor(random);
        m.tpem = "OR";
        m.tpemResto = resto.tpemResto;
        m.anoResto = context.year - 1;
        m.codloAnt = resto.codloAnt;
        m.cfproAnt = resto.cfproAnt;
        m.catec = resto.catecAnt;
        m.catecAnt = resto.catecAnt;
        // Position 0, the first resource link.
        m.vinculo = 0;
        m.credor = refs.credores[static_cast<std::size_t>(credor(random))];
        m.historico = historico(random);
        despesas.insert(m);
        // Every third one (i = 0, 3, 6, …) is annulled this year by half its amount plus 1 cent.
        if (i % 3 == 0) {
            Movimento a = m;
            a.pkemp = despesas.nextPkemp();
            a.pkempa = m.pkemp;
            a.data = midnight(january1.addDays(dia(random)));
            a.centavos = -(m.centavos / 2 + 1);
            despesas.insert(a);
        }
    }
}

// --- Chart of accounts ------------------------------------------------------------------------

// The court's codes have 17 digits in eleven levels: five of one digit, six of two.
constexpr std::array<int, 11> kFimDoNivel{1, 2, 3, 4, 5, 7, 9, 11, 13, 15, 17};

// Keeps the digits up to the level's end and zero-fills to 17. For "11111011900000101" at level 6,
// the first 7 digits give "11111010000000000". Level 11 returns the code itself.
QByteArray ancestral(const QByteArray& codigo, int nivel) {
    return codigo.left(kFimDoNivel[static_cast<std::size_t>(nivel - 1)]).leftJustified(17, '0');
}

// Returns nullptr for codes outside this table. chartOfAccounts then titles them "CONTA <code>".
const char* tituloConhecido(const QByteArray& codigo) {
    static const QHash<QByteArray, const char*> titulos{
        {"10000000000000000", "ATIVO"},
        {"11000000000000000", "ATIVO CIRCULANTE"},
        {"11100000000000000", "CAIXA E EQUIVALENTES DE CAIXA"},
        {"11110000000000000", "CAIXA E EQUIVALENTES DE CAIXA EM MOEDA NACIONAL"},
        {"11200000000000000", "CRÉDITOS A CURTO PRAZO"},
        {"20000000000000000", "PASSIVO E PATRIMÔNIO LÍQUIDO"},
        {"21000000000000000", "PASSIVO CIRCULANTE"},
        {"30000000000000000", "VARIAÇÃO PATRIMONIAL DIMINUTIVA"},
        {"40000000000000000", "VARIAÇÃO PATRIMONIAL AUMENTATIVA"},
        {"50000000000000000", "CONTROLES DA APROVAÇÃO DO PLANEJAMENTO E ORÇAMENTO"},
        {"52000000000000000", "ORÇAMENTO APROVADO"},
        {"60000000000000000", "CONTROLES DA EXECUÇÃO DO PLANEJAMENTO E ORÇAMENTO"},
        {"62000000000000000", "EXECUÇÃO DO ORÇAMENTO"},
        {"70000000000000000", "CONTROLES DEVEDORES"},
        {"80000000000000000", "CONTROLES CREDORES"},
        {"11111011900000000", "BANCOS CONTA MOVIMENTO - DEMAIS CONTAS"},
        {"11111011900000100", "BANCO DO BRASIL S.A."},
        {"11111011900000101", "BANCO DO BRASIL - CONTA MOVIMENTO 12.345-6"},
        {"21311010100000000", "FORNECEDORES NACIONAIS"},
    };
    return titulos.value(codigo, nullptr);
}

// Every account of the chart gets its ancestors (synthetic accounts, created when
// missing), its ancestor codes N1..N11, and a title, a kind, a side, a financial-surplus
// indicator and an accounting system where it has none. Then the journal gets entries
// of the types the generated entries leave out: opening (0), and the year-end types 32,
// 33 and 34, on a bank account of the eleventh level.
void chartOfAccounts(DemoContext& context) {
    // The level-11 bank account counts as a leaf before it has any chart row, so the upsert
    // creates it as an analytic account.
    const QByteArray contaBanco = "11111011900000101";
    std::set<QByteArray> folhas{contaBanco};
    {
        fb::Statement contas(context.transaction, "SELECT BALCO FROM CONPLA_TCE");
        contas.open();
        while (contas.fetch()) folhas.insert(contas.textView(0).trimmed().toByteArray());
    }
    std::set<QByteArray> todas;
    for (const QByteArray& folha : folhas) {
        // Codes that are not 17 characters after trimming get no ancestors, because ancestral
        // assumes full length.
        if (folha.size() != 17) continue;
        // Level 11 yields the leaf itself. The set therefore holds every leaf plus each shared
        // ancestor once.
        for (int nivel = 1; nivel <= 11; ++nivel) todas.insert(ancestral(folha, nivel));
    }
    fb::Statement upsert(
        context.transaction,
        "UPDATE OR INSERT INTO CONPLA_TCE (BALCO, N1, N2, N3, N4, N5, N6, N7, N8, N9, N10, N11) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) MATCHING (BALCO)");
    // Existing rows keep their other columns and only gain N1..N11, while missing ancestors are
    // created.
    for (const QByteArray& codigo : todas) {
        upsert.bind(0, FieldValue::text(codigo));
        for (int nivel = 1; nivel <= 11; ++nivel)
            upsert.bind(nivel, FieldValue::text(ancestral(codigo, nivel)));
        upsert.execute();
    }
    // COALESCE keeps any value already present, such as the GRUPO fillJournal wrote, and fills
    // only the gaps.
    fb::Statement defaults(context.transaction,
                           "UPDATE CONPLA_TCE SET TITCO = COALESCE(TITCO, ?), TIPO = "
                           "COALESCE(TIPO, ?), D_C = COALESCE(D_C, ?), "
                           "IDENTIFICADOR_SUP_FINAN = COALESCE(IDENTIFICADOR_SUP_FINAN, ?), GRUPO "
                           "= COALESCE(GRUPO, ?) WHERE BALCO = ?");
    for (const QByteArray& codigo : todas) {
        // An account is synthetic ("S") when it is not among the leaves read from the chart, and
        // analytic ("A") otherwise.
        const bool sintetica = folhas.count(codigo) == 0;
        const char classe = codigo[0];
        const char* titulo = tituloConhecido(codigo);
        defaults.bind(0, titulo != nullptr ? text(titulo) : FieldValue::text("CONTA " + codigo));
        defaults.bind(1, FieldValue::text(sintetica ? "S" : "A"));
        defaults.bind(
            2, FieldValue::text(
                   classe == '1' || classe == '3' || classe == '5' || classe == '7' ? "D" : "C"));
        // Only classes 1 and 2 get an indicator: "F" under 11 or 21 and "P" elsewhere. Other
        // classes get NULL.
        defaults.bind(3, classe == '1' || classe == '2'
                             ? FieldValue::text(
                                   codigo.startsWith("11") || codigo.startsWith("21") ? "F" : "P")
                             : FieldValue());
        // Classes 1–4 give P, 5–6 give O and 7–9 give C, the same letters fillJournal uses.
        defaults.bind(4, FieldValue::text(classe <= '4' ? "P" : classe <= '6' ? "O" : "C"));
        defaults.bind(5, FieldValue::text(codigo));
        defaults.execute();
    }

    // New entries are numbered after the last SEQUENCIA in the journal.
    std::int64_t sequencia = maxOf(context, "SELECT MAX(SEQUENCIA) FROM CONDIA_TCE");
    fb::Statement lancamento(
        context.transaction,
        "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, EVENTO, CHAVE, BALCO, DEBIT, CREDI, "
        "DISCRI, UG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    struct Tipo {
        int ie;
        int mes;
        int dia;
        const char* contrapartida;
        const char* historico;
    };
    static constexpr Tipo kTipos[] = {
        {0, 1, 1, "21311010100000000", "Saldo de abertura do exercício"},
        {32, 12, 31, "21311010100000000", "Inscrição de restos a pagar"},
        {33, 12, 31, "72110000000000000", "Encerramento das contas de controle"},
        {34, 12, 31, "72110000000000000", "Apuração do resultado do exercício"},
    };
    for (int ug = 1; ug <= 3; ++ug) {
        for (const Tipo& t : kTipos) {
            // For example, UG 2 with type 33 gives 2,000,000 + 33,000 = 2,033,000 cents.
            const std::int64_t centavos = 1000000 * ug + t.ie * 1000;
            // Side 0 debits the bank account and side 1 credits the counterpart under the same key
            // "TIPO<ie>", so each entry balances.
            for (int lado = 0; lado < 2; ++lado) {
                lancamento.bind(0, integer(++sequencia));
                lancamento.bind(1, integer(t.ie));
                lancamento.bind(2, FieldValue::date(QDate(context.year, t.mes, t.dia)));
                lancamento.bind(3, integer(100 + t.ie));
                lancamento.bind(4, FieldValue::text("TIPO" + QByteArray::number(t.ie)));
                lancamento.bind(
                    5, FieldValue::text(lado == 0 ? contaBanco : QByteArray(t.contrapartida)));
                lancamento.bind(6, FieldValue::decimal(lado == 0 ? centavos : 0, 2));
                lancamento.bind(7, FieldValue::decimal(lado == 1 ? centavos : 0, 2));
                lancamento.bind(8, text(t.historico));
                lancamento.bind(9, integer(ug));
                lancamento.execute();
            }
        }
    }
}

}  // namespace

// Code tables come before the budget and plan that name their codes. Creditors and references come
// before the commitments that draw from them. The chart comes last, so it reads every account the
// journal already used.
void fillExecution(DemoContext& context) {
    codeTables(context);
    budgetAndPlan(context);
    const Referencias refs = references(context);
    execution(context, refs);
    chartOfAccounts(context);
}

}  // namespace kumba::demo
