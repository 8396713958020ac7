// The demo's parameter tables: the court's resource-link catalogue as the three files of
// the table-definition folder and as the tables the import makes of them, names for the
// suite's links and links in use that have no court code yet, and the detail and function
// texts of some accounts of the court's chart.

#include <stdexcept>

#include "app/RecordSet.h"
#include "demo/DemoData.h"
#include "sicap/Windows1252.h"

namespace kumba::demo {

namespace {

FieldValue text(const char* utf8) {
    return FieldValue::text(toWindows1252(QString::fromUtf8(utf8)));
}

RecordSet textFields(std::initializer_list<std::pair<const char*, int>> fields) {
    RecordSet records;
    for (const auto& [name, size] : fields)
        records.addField({QString::fromLatin1(name), FieldType::String, size});
    return records;
}

void appendRow(RecordSet& records, std::initializer_list<const char*> values) {
    records.append();
    int i = 0;
    for (const char* v : values) {
        if (v != nullptr) records.setValue(i, text(v));
        ++i;
    }
    records.post();
}

void save(const RecordSet& records, const QString& path) {
    const Result saved = saveDataPacket(records, path);
    if (!saved.ok) throw std::runtime_error(saved.error.toStdString());
}

struct Grupo {
    const char* grupo;
    const char* descricao;
    const char* desdobra;
};
// Synthetic groups in the court's form: four digits; "N" where no local subgroup may
// be created.
constexpr Grupo kGrupos[] = {
    {"0010", "RECURSOS ORDINÁRIOS DO TESOURO", "N"},
    {"1010", "RECEITAS DE IMPOSTOS VINCULADAS À EDUCAÇÃO", "S"},
    {"1020", "RECEITAS DE IMPOSTOS VINCULADAS À SAÚDE", "S"},
    {"1140", "TRANSFERÊNCIAS DO FUNDO DA EDUCAÇÃO BÁSICA", "S"},
    {"1500", "TRANSFERÊNCIAS DE CONVÊNIOS", "S"},
};

struct SubGrupo {
    const char* grupo;
    const char* subgrupo;
    const char* descricao;
    const char* desdobra;
};
constexpr SubGrupo kSubGrupos[] = {
    {"0010", "00", "RECURSOS ORDINÁRIOS", "N"},
    {"1010", "00", "MANUTENÇÃO E DESENVOLVIMENTO DO ENSINO", "S"},
    {"1020", "00", "AÇÕES E SERVIÇOS PÚBLICOS DE SAÚDE", "S"},
    {"1140", "00", "REMUNERAÇÃO DOS PROFISSIONAIS DO MAGISTÉRIO", "S"},
    {"1140", "01", "OUTRAS DESPESAS DA EDUCAÇÃO BÁSICA", "S"},
    {"1500", "XX", "CONVÊNIOS A DESDOBRAR PELA ENTIDADE", "S"},
    {"1500", "01", "CONVÊNIOS COM A UNIÃO", "S"},
};

struct Desdobro {
    const char* grupo;
    const char* subgrupo;
    const char* desdobro;
    const char* descricao;
    const char* finalidade;
    const char* tipo;
};
constexpr Desdobro kDesdobros[] = {
    {"0010", "00", "000", "RECURSOS ORDINÁRIOS", "Despesas gerais da entidade", "3 - Municipal"},
    {"1010", "00", "000", "ENSINO - IMPOSTOS E TRANSFERÊNCIAS",
     "Manutenção e desenvolvimento do ensino", "3 - Municipal"},
    {"1020", "00", "000", "SAÚDE - IMPOSTOS E TRANSFERÊNCIAS", "Ações e serviços públicos de saúde",
     "3 - Municipal"},
    {"1140", "00", "000", "FUNDO DA EDUCAÇÃO - MAGISTÉRIO",
     "Remuneração dos profissionais do magistério", "1 - Federal"},
    {"1140", "01", "000", "FUNDO DA EDUCAÇÃO - OUTRAS DESPESAS",
     "Outras despesas da educação básica", "1 - Federal"},
    {"1500", "01", "XXX", "CONVÊNIOS COM A UNIÃO (A DESDOBRAR)",
     "Desdobrar por convênio antes de usar", "1 - Federal"},
    {"1500", "01", "001", "CONVÊNIO DE PAVIMENTAÇÃO URBANA", "Obras de pavimentação",
     "1 - Federal"},
};

struct VinculoLocal {
    const char* grupo;
    const char* codigo;
    const char* nome;
};
// Names of the links the execution data uses, and links without a court code: two that
// bank accounts use (they show in the classification window), one nobody uses.
constexpr VinculoLocal kNomes[] = {
    {"001", "001", "RECURSOS PRÓPRIOS"},
    {"002", "001", "EDUCAÇÃO 25%"},
    {"003", "001", "SAÚDE 15%"},
    {"004", "001", "FUNDEB 70%"},
};
constexpr VinculoLocal kSemCodigo[] = {
    {"005", "001", "CONVÊNIO PAVIMENTAÇÃO"},
    {"006", "001", "CONTRIBUIÇÃO ILUMINAÇÃO PÚBLICA"},
    {"007", "001", "VÍNCULO SEM USO"},
};

// The declarations of publication of the fiscal reports, and two extra-budget kinds
// created this year that no sheet uses yet and that have no court type.
void fillPublicationsAndKinds(DemoContext& context) {
    struct Publicacao {
        const char* tipo;
        const char* bimestre;
        int ano;  // relative to the demo's year
        const char* local;
        int mes;  // of the demo's year, day 30
        const char* texto;
    };
    const Publicacao publicacoes[] = {
        {"RREO", "6", -1, "Diário Oficial do Município", 1,
         "Relatório Resumido da Execução Orçamentária do 6º bimestre, publicado na edição "
         "nº 412."},
        {"RGF", "1", 0, "Mural da Prefeitura Municipal", 3, nullptr},
        {"RREO", "1", 0, "Diário Oficial do Município", 3,
         "Relatório Resumido da Execução Orçamentária do 1º bimestre, publicado na edição "
         "nº 421, páginas 3 a 9."},
        {"RREO", "2", 0, "Diário Oficial do Município", 5,
         "Relatório Resumido da Execução Orçamentária do 2º bimestre."},
    };
    for (const Publicacao& p : publicacoes)
        context.exec(
            "INSERT INTO TCEAL_PUBL (TIPO, BIMESTRE, EXERCICIO, LOCAL, DATA, TEXTO) VALUES (?, ?, "
            "?, ?, ?, ?)",
            {text(p.tipo), text(p.bimestre),
             FieldValue::text(QByteArray::number(context.year + p.ano)), text(p.local),
             FieldValue::date(QDate(context.year, p.mes, 30)),
             p.texto == nullptr ? FieldValue() : text(p.texto)});
    context.exec(
        "INSERT INTO EXTRA (EMPRESA, EXTRA, BALCO_TCE, DESCRICAO) VALUES (1, 4, "
        "'21881010100000000', ?)",
        {text("ISS RETIDO NA FONTE")});
    context.exec(
        "INSERT INTO EXTRA (EMPRESA, EXTRA, BALCO_TCE, DESCRICAO) VALUES (2, 5, "
        "'21881010200000000', ?)",
        {text("PENSÃO ALIMENTÍCIA RETIDA")});
}

}  // namespace

void fillParameters(DemoContext& context) {
    RecordSet grupos = textFields({{"GRUPO", 4}, {"DESCRICAO", 255}, {"TCE", 1}, {"DESDOBRA", 1}});
    for (const Grupo& g : kGrupos) appendRow(grupos, {g.grupo, g.descricao, "S", g.desdobra});
    save(grupos, context.tabdefFolder + "TCEAL_GRUPO_2015.XML");

    RecordSet subgrupos = textFields(
        {{"GRUPO", 4}, {"SUBGRUPO", 2}, {"DESCRICAO", 255}, {"TCE", 1}, {"DESDOBRA", 1}});
    for (const SubGrupo& s : kSubGrupos)
        appendRow(subgrupos, {s.grupo, s.subgrupo, s.descricao, "S", s.desdobra});
    save(subgrupos, context.tabdefFolder + "TCEAL_SUBGRUPO_2015.XML");

    // The catalogue of 2015 and the same links republished for the demo's year.
    RecordSet desdobros = textFields({{"GRUPO", 4},
                                      {"SUBGRUPO", 2},
                                      {"DESDOBRO", 3},
                                      {"DESCRICAO", 150},
                                      {"FINALIDADE", 255},
                                      {"TIPO", 20},
                                      {"TCE", 1},
                                      {"ANO", 4}});
    QList<QByteArray> anos{"2015"};
    if (context.year != 2015) anos << QByteArray::number(context.year);
    for (const QByteArray& ano : anos) {
        for (const Desdobro& d : kDesdobros)
            appendRow(desdobros, {d.grupo, d.subgrupo, d.desdobro, d.descricao, d.finalidade,
                                  d.tipo, "S", ano.constData()});
    }
    save(desdobros, context.tabdefFolder + "TCEAL_DESDOBRO_2015.XML");

    // The demo stands for a database the program has already opened once: the catalogue
    // is in the tables as the import at the first start leaves it.
    for (const Grupo& g : kGrupos)
        context.exec(
            "UPDATE OR INSERT INTO TCEAL_GRUPO (GRUPO, DESCRICAO, TCE, DESDOBRA) VALUES (?, ?, "
            "'S', ?) MATCHING (GRUPO)",
            {text(g.grupo), text(g.descricao), text(g.desdobra)});
    for (const SubGrupo& sg : kSubGrupos)
        context.exec(
            "UPDATE OR INSERT INTO TCEAL_SUBGRUPO (GRUPO, SUBGRUPO, DESCRICAO, TCE, DESDOBRA) "
            "VALUES (?, ?, ?, 'S', ?) MATCHING (GRUPO, SUBGRUPO)",
            {text(sg.grupo), text(sg.subgrupo), text(sg.descricao), text(sg.desdobra)});
    for (const QByteArray& ano : anos) {
        for (const Desdobro& d : kDesdobros)
            context.exec(
                "UPDATE OR INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, "
                "FINALIDADE, TIPO, TCE, ANO) VALUES (?, ?, ?, ?, ?, ?, 'S', ?) "
                "MATCHING (GRUPO, SUBGRUPO, DESDOBRO, ANO)",
                {text(d.grupo), text(d.subgrupo), text(d.desdobro), text(d.descricao),
                 text(d.finalidade), text(d.tipo), FieldValue::text(ano)});
    }

    for (const VinculoLocal& v : kNomes)
        context.exec("UPDATE VINCODIGO SET VINCODIGONOME = ? WHERE VINGRUPO = ? AND VINCODIGO = ?",
                     {text(v.nome), text(v.grupo), text(v.codigo)});
    for (const VinculoLocal& v : kSemCodigo)
        context.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES (?, ?, ?)",
                     {text(v.grupo), text(v.codigo), text(v.nome)});
    // Two bank accounts are tied to the two new links (the revenue sheets' links are read
    // by the budget files, so the demo leaves them as they are). They are accounts of the
    // municipality opened this year, with no movement yet and no court type or
    // classification.
    context.exec(
        "INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, BALCO, BALCO_TCE, VINGRUPO, "
        "VINCODIGO) VALUES ('1007', 1, '001', '1234-5', '311210100', '11111011900000101', '005', "
        "'001')");
    context.exec(
        "INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, BALCO, BALCO_TCE, VINGRUPO, "
        "VINCODIGO) VALUES ('1008', 1, '104', '0012-X', '311210100', '11111021000000000', '006', "
        "'001')");

    // What the account search shows beside the chart's codes and titles.
    context.exec("UPDATE CONPLA_TCE SET ESPECIFIC = ?, FUNCAO = ? WHERE BALCO STARTING WITH '7211'",
                 {text("FONTE DE RECURSOS"),
                  text("Registra o controle da disponibilidade de recursos por destinação.")});
    context.exec("UPDATE CONPLA_TCE SET ESPECIFIC = ?, FUNCAO = ? WHERE BALCO STARTING WITH '1111'",
                 {text("DOMICÍLIO BANCÁRIO"),
                  text("Compreende o somatório dos valores disponíveis em caixa e bancos.")});
    context.exec("UPDATE CONPLA_TCE SET USUARIO = 'DEMO' WHERE BALCO = '11111011900000101'");

    fillPublicationsAndKinds(context);
}

}  // namespace kumba::demo
