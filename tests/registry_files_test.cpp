// The registry files of every run: organs, budget units and the programmatic
// classification, generated from small databases and read back from the written files.

#include <gtest/gtest.h>

#include <algorithm>

#include "files/registry/ClassificacaoProgramatica.h"
#include "files/registry/OrgaosUnidades.h"
#include "generation/FileGenerator.h"
#include "tests/GeneratorFixture.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// Three entities with budget lines (a fund of type 8 among them, and one whose type is
// empty) and a fourth with none.
class RegistryFiles : public GeneratorFixture {
  protected:
    // Runs the base fixture's setup before any insert, as a gtest override must, so the inserts
    // below go into whatever it prepares.
    void SetUp() override {
        GeneratorFixture::SetUp();
        // Entity 1 has a punctuated CGC and type '1'. The tests expect it written as the digits
        // "01234567000195" and its name without accents, as "PREFEITURA MUNICIPAL DE SAO JOAO".
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO) VALUES (?, ?, '01.234.567/0001-95', "
            "'1')",
            {FieldValue::integer(1), t("PREFEITURA MUNICIPAL DE SÃO JOÃO")});
        // Entity 2 is the type '8' fund. Its project 2010 is expected with identifier "01", while
        // every other entity's projects get "02".
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO) VALUES (?, ?, '02345678000110', "
            "'8')",
            {FieldValue::integer(2), t("FUNDO MUNICIPAL DE SAÚDE")});
        // Entity 3 has an empty TIPO. It still gets project identifier "02", the same as type '1'.
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO) VALUES (?, ?, '03.456.789/0001-10', "
            "'')",
            {FieldValue::integer(3), t("CÂMARA MUNICIPAL")});
        // Entity 4 sets no TIPO and has no lines, so it shows up only in remittance "08" of the
        // organ file, and its own unit file for reference "03" is empty.
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC) VALUES (4, 'CONSORCIO SEM ORCAMENTO', "
            "'04567890000102')");

        // The columns are PODER, ORGAO, UNIDADE, NOME and CODAUDESP; nullptr means no identifier.
        // idUnidadeOrcamentaria is ORGAO followed by UNIDADE, so "02" and "01" give "0201", and
        // the last column becomes the written identifier: "1" gives "01".
        const char* unidades[][5] = {
            {"01", "02", "01", "GABINETE DO PREFEITO", "1"},
            {"01", "02", "02", "SECRETARIA DE EDUCAÇÃO", nullptr},
            {"01", "02", "03", "SECRETARIA DE OBRAS", "2"},
            {"01", "03", "01", "FUNDO DE SAÚDE", "3"},
            {"02", "01", "01", "CÂMARA", "4"},
            {"01", "05", "01", "SECRETARIA EXTINTA", nullptr},
            // A unit of the carried-over lines' own power: never the one a former code names.
            {"00", "02", "01", "RESTOS A PAGAR", "9"},
        };
        // The fifth column is bound as an integer parsed by QByteArray::toInt, or as a default
        // FieldValue when it is nullptr. The "00" and "01" identifiers the unit cases expect for
        // units without one rest on this.
        for (const auto& u : unidades)
            exec(
                "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODAUDESP) VALUES (?, ?, ?, "
                "?, ?)",
                {t(u[0]), t(u[1]), t(u[2]), t(u[3]),
                 u[4] ? FieldValue::integer(QByteArray(u[4]).toInt()) : FieldValue()});

        // The year's lines: one unit in two lines, a carried-over line (EXTRA 'S') with a
        // unit no budget line uses.
        linha(1, 1, "01", "02", "01", "04", "122", "0002", "2002", "N");
        // This repeats ficha 1's unit (01/02/01). The unit file must still list 0201 only once.
        linha(2, 1, "01", "02", "01", "04", "122", "0002", "2002", "N");
        // Entity 2's only line, unit 01/03/01 with identifier 3, is expected as "02/0301/03" for
        // entity 2.
        linha(3, 2, "01", "03", "01", "10", "301", "0010", "2010", "N");
        // Entity 3's line is under power "02", unit 01/01 with identifier 4, and is expected as
        // "03/0101/04".
        linha(4, 3, "02", "01", "01", "01", "031", "0001", "2001", "N");
        // This extra line names unit 0202, yet no bimester's expected unit list contains 0202. The
        // unit of an EXTRA 'S' line is therefore not listed by itself.
        linha(8, 1, "01", "02", "02", nullptr, nullptr, nullptr, nullptr, "S");
        // Ficha 9 is the line that resto() always attaches commitments to. Its 00/00/00 unit is in
        // no table and never appears in any file.
        linha(9, 1, "00", "00", "00", nullptr, nullptr, nullptr, nullptr, "S");
        // Commitments carried over from 2025 on line 9, under their former codes.
        resto(1, "010501", "04.122.0002.2099", 2025, "OR", 100);  // abolished unit
        resto(2, "010201", "04.122.0002.2002", 2025, "OR", 100);  // unit still in use
        resto(3, "010203", "04.122.0002.2777", 2025, "RD",
              100);  // marked RD; a project that does not exist
        resto(4, "010203", "04.122.0002.2002", 2026, "OR", 100);  // made this year

        // The budget ("00"): the unit of lines 1 and 2 twice, and the plan's actions.
        orcamento(1, 1, "01", "02", "01", "04", "122", "0002", "2002");
        // This is a second budget row with the same unit and classification as id 1; reference
        // "00" still lists unit 0201 once.
        orcamento(2, 1, "01", "02", "01", "04", "122", "0002", "2002");
        // Unit 01/02/02 has no CODAUDESP. In the budget it is written with identifier "00" and
        // raises the blocking message naming "10202", which is power, organ and unit run together.
        orcamento(3, 1, "01", "02", "02", "04", "122", "0002", "2002");
        // This budget row belongs to entity 2, so the reference "00" files for entity 1 leave out
        // its function 10 and programme 0010.
        orcamento(4, 2, "01", "03", "01", "10", "301", "0010", "2010");
        // Law 1 has no DTINIALT, law 2 starts on 1 January and law 3 on 2 January. Only actions
        // under laws in force on 1 January reach the budget files: actions 1 and 2, not 3.
        exec("INSERT INTO PPA_CADASTRO (CODLEI, DTINIALT) VALUES (1, NULL)");
        exec("INSERT INTO PPA_CADASTRO (CODLEI, DTINIALT) VALUES (2, '2026-01-01')");
        exec("INSERT INTO PPA_CADASTRO (CODLEI, DTINIALT) VALUES (3, '2026-01-02')");
        // The plan's CODPROG 20 maps to programme code '0020'. This is how Programa for reference
        // "00" gets "0020", which no DESORC row carries.
        exec("INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (20, '0020')");
        // Action 1 brings function 12 and subfunction 361 into the budget files, which is why
        // Funcao "00" expects "12/EDUCACAO" and SubFuncao "00" expects "361".
        acao(1, 1, "NV", "01", "02", "01", "12", "361", 20, "2020");
        acao(2, 2, "IN", "01", "02", "03", "12", "361", 20, "2020");  // in force on 1 January
        // Function 15, subfunction 451 and project 1030 belong to this action alone, and no
        // expected list contains them.
        acao(3, 3, "IN", "01", "05", "01", "15", "451", 20, "1030");  // only from 2 January

        // The names carry accents. The written files hold them stripped, as "ADMINISTRACAO" and
        // "SAUDE".
        for (const auto& [codigo, nome] : {std::pair{"04", "ADMINISTRAÇÃO"},
                                           {"10", "SAÚDE"},
                                           {"01", "LEGISLATIVA"},
                                           {"12", "EDUCAÇÃO"},
                                           {"15", "URBANISMO"}})
            exec("INSERT INTO TABFUNCAO (FUNCAO, NOME) VALUES (?, ?)", {t(codigo), t(nome)});
        // Every subfunction has the same name; the cases check only the codes.
        for (const char* codigo : {"122", "301", "031", "361", "451"})
            exec("INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES (?, 'SUBFUNCAO')", {t(codigo)});
        // Programme 0002 has both objective and target public, so it raises no warning.
        exec(
            "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO, PUBLICO) VALUES ('0002', 'GESTAO', "
            "'Manter a administracao', 'Cidadaos')");
        // Programme 0010's empty PUBLICO is expected to give the warning "Público Alvo do Programa
        // 0010 vazio".
        exec(
            "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO, PUBLICO) VALUES ('0010', 'SAUDE', "
            "'Atencao basica', '')");
        // Programme 0001 has NULL objective and NULL target public. It raises two warnings, which
        // shows NULL is treated like an empty value.
        exec(
            "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO, PUBLICO) VALUES ('0001', "
            "'LEGISLATIVO', NULL, NULL)");
        // Programme 0020 is reached only through PPA_PROGRAMA, from action 1.
        exec(
            "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO, PUBLICO) VALUES ('0020', "
            "'EDUCACAO', 'Ensino', 'Alunos')");
        // 2099 exists, so the former project of commitment 1 is written. 2777, named by the RD
        // commitment, is left out of this table.
        for (const char* codigo : {"2002", "2010", "2001", "2020", "2099", "1030"})
            exec("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES (?, 'ACAO')", {t(codigo)});
    }

    // Inserts one DESDIS budget line for the year. Any nullptr argument is bound as a default
    // FieldValue.
    void linha(int ficha, int empresa, const char* poder, const char* orgao, const char* unidade,
               const char* funcao, const char* subfuncao, const char* programa,
               const char* projativ, const char* extra) {
        auto v = [](const char* s) { return s ? t(s) : FieldValue(); };
        exec(
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, "
            "PROGRAMA, PROJATIV, EXTRA) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {FieldValue::integer(ficha), FieldValue::integer(empresa), v(poder), v(orgao),
             v(unidade), v(funcao), v(subfuncao), v(programa), v(projativ), v(extra)});
    }
    // Inserts a commitment carried over from 2025, always on ficha 9, with NEMPG equal to PKEMP.
    // DATAE is 10 June of `ano`, so ano 2026 makes a commitment of the current year.
    void resto(int pkemp, const char* codlo, const char* cfpro, int ano, const char* tpem,
               int valor) {
        exec(
            "INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM, ANO_RESTO, CODLO_ANT, "
            "CFPRO_ANT) "
            "VALUES (?, 9, ?, ?, ?, ?, 2025, ?, ?)",
            {FieldValue::integer(pkemp), FieldValue::integer(pkemp),
             FieldValue::date(QDate(ano, 6, 10)), FieldValue::integer(valor), t(tpem), t(codlo),
             t(cfpro)});
    }
    // Inserts a DESORC row for the budget reference. Unlike linha(), every code here is required.
    void orcamento(int id, int empresa, const char* poder, const char* orgao, const char* unidade,
                   const char* funcao, const char* subfuncao, const char* programa,
                   const char* projativ) {
        exec(
            "INSERT INTO DESORC (ID, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, "
            "PROJATIV) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {FieldValue::integer(id), FieldValue::integer(empresa), t(poder), t(orgao), t(unidade),
             t(funcao), t(subfuncao), t(programa), t(projativ)});
    }
    // Inserts a plan action, always for entity 1. `codlei` ties it to a PPA_CADASTRO law, whose
    // DTINIALT decides whether the action is in force on 1 January.
    void acao(int codacao, int codlei, const char* tipo, const char* poder, const char* orgao,
              const char* unidade, const char* funcao, const char* subfuncao, int codprog,
              const char* projativ) {
        exec(
            "INSERT INTO PPA_ACOES (CODACAO, CODLEI, CODPROG, TIPO_LANC, EMPRESA, PODER, ORGAO, "
            "UNIDADE, FUNCAO, "
            "SUBFUNCAO, PROJATIV) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
            {FieldValue::integer(codacao), FieldValue::integer(codlei),
             FieldValue::integer(codprog), t(tipo), t(poder), t(orgao), t(unidade), t(funcao),
             t(subfuncao), t(projativ)});
    }

    // The values of some elements of every record, joined by "/", sorted.
    QStringList resumo(const QString& arquivo, const QByteArrayList& elementos) {
        // Builds one string per record.
        QStringList linhas;
        for (const Registro& r : registros(arquivo)) {
            QStringList partes;
            // The bytes are decoded from Windows-1252, so the expected strings can be compared as
            // text.
            for (const QByteArray& e : elementos) partes << fromWindows1252(r[e]);
            linhas << partes.join('/');
        }
        // Sorting makes the comparison independent of record order; the expected lists are written
        // already sorted.
        linhas.sort();
        return linhas;
    }
};

struct OrgaoCase {
    const char* bim;
    const char* entidade;
    // The switch is set after contexto() so that this value wins. In reference "00", entity 1 is
    // alone even with the switch off.
    bool filtraEntidade;  // the run-wide switch, whatever the reference would set
    QStringList orgaos;   // idOrgao/idUnidadeGestora
};

// gtest uses this to print the parameter when a case fails, showing the reference and the entity.
void PrintTo(const OrgaoCase& c, std::ostream* os) { *os << c.bim << " / " << c.entidade; }

class OrgaoFile : public RegistryFiles, public ::testing::WithParamInterface<OrgaoCase> {};

TEST_P(OrgaoFile, ListsTheEntitiesTheReferenceCovers) {
    const OrgaoCase& c = GetParam();
    contexto(c.bim, c.entidade);
    // This assignment has to come after contexto(), or the reference's own setting would replace
    // it.
    run->context().FILTRA_ENTIDADE = c.filtraEntidade;
    run->generate(Orgao());
    EXPECT_EQ(resumo("Orgao.xml", {"idOrgao", "idUnidadeGestora"}), c.orgaos);
    for (const Registro& r : registros("Orgao.xml")) {
        // The elements must appear in exactly this order in every record.
        EXPECT_EQ(r.elementos(),
                  (QByteArrayList{"idUnidadeGestora", "bimestre", "exercicio", "idOrgao", "nome"}));
        // The bimester is written without its leading zero: "03" becomes 3, written as "3", and
        // "00" becomes "0".
        EXPECT_EQ(r["bimestre"], QByteArray::number(QByteArray(c.bim).toInt()));
        EXPECT_EQ(r["exercicio"], "2026");
        // Only entity 1's record has its name checked, for the stripped accents.
        if (r["idOrgao"] == "01") {
            EXPECT_EQ(r["nome"], "PREFEITURA MUNICIPAL DE SAO JOAO");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Referencias, OrgaoFile,
    ::testing::Values(
        OrgaoCase{
            "00", "1", false, {"01/01234567000195"}},  // budget: the entity whatever the switch
        OrgaoCase{"03", "2", true, {"02/02345678000110"}},
        OrgaoCase{
            "08",
            "1",
            false,
            {"01/01234567000195", "02/02345678000110", "03/03456789000110", "04/04567890000102"}}),
    [](const auto& info) {
        // gtest test names allow only letters, digits and underscores; this gives names such as
        // "Ref08Ent1".
        return std::string("Ref") + info.param.bim + "Ent" + info.param.entidade;
    });

struct UnidadeCase {
    const char* bim;
    const char* entidade;
    QStringList unidades;  // idOrgao/idUnidadeOrcamentaria/identificador/cnpj
    // This is the expected number of logged messages, which are all blocking ones in these cases.
    int impeditivos;
};

void PrintTo(const UnidadeCase& c, std::ostream* os) { *os << c.bim << " / " << c.entidade; }

class UnidadeFile : public RegistryFiles, public ::testing::WithParamInterface<UnidadeCase> {};

TEST_P(UnidadeFile, ListsEachUnitOnceWithItsIdentifier) {
    const UnidadeCase& c = GetParam();
    contexto(c.bim, c.entidade);
    run->generate(Unidade());
    EXPECT_EQ(resumo("UnidadeOrcamentaria.xml",
                     {"idOrgao", "idUnidadeOrcamentaria", "identificador", "cnpj"}),
              c.unidades);
    // The log is printed on failure, to show which message was unexpected.
    EXPECT_EQ(logged().size(), c.impeditivos) << logged().join('\n').toStdString();
    // Each generated file leaves exactly one row in the UI.
    ASSERT_EQ(ui.rows.size(), 1u);
    if (c.unidades.isEmpty()) {
        // A file with no records reports this status instead of being left silent.
        EXPECT_EQ(ui.rows[0].status, "Arquivo sem Registros");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Referencias, UnidadeFile,
    ::testing::Values(
        // Budget and plan: the unit of two budget lines once, the plan's action in force on
        // 1 January, not the one included later; a unit without identifier gets "00".
        UnidadeCase{
            "00",
            "1",
            {"01/0201/01/01234567000195", "01/0202/00/01234567000195", "01/0203/02/01234567000195"},
            1},
        // First bimester: the year's lines and the units of carried-over commitments
        // (an abolished unit without identifier is "01"); not the RD one, not this year's.
        UnidadeCase{"01", "1", {"01/0201/01/01234567000195", "01/0501/01/01234567000195"}, 0},
        UnidadeCase{"02", "1", {"01/0201/01/01234567000195"}, 0},
        UnidadeCase{"05", "2", {"02/0301/03/02345678000110"}, 0},
        UnidadeCase{
            "08",
            "1",
            {"01/0201/01/01234567000195", "02/0301/03/02345678000110", "03/0101/04/03456789000110"},
            0},
        UnidadeCase{"03", "4", {}, 0}),
    [](const auto& info) {
        return std::string("Ref") + info.param.bim + "Ent" + info.param.entidade;
    });

// contexto() is called with the reference only, so these expectations are for entity 1's budget.
TEST_F(RegistryFiles, UnitWithoutIdentifierIsBlockingAndStillWritten) {
    contexto("00");
    run->generate(Unidade());
    // "10202" is power 01, organ 02 and unit 02 of the unit with no CODAUDESP.
    ASSERT_EQ(
        logged(),
        QStringList{
            "Impeditivo: Identificador da Unidade Orçamentária 10202 deverá ser informado!!!"});
    EXPECT_EQ(
        correcoes(),
        QStringList{
            "Entre no Módulo TCE-TO, clique no botão \"Tipo Unid.Orçam.\" e efetue o acerto."});
    ASSERT_EQ(ui.rows.size(), 1u);
    EXPECT_EQ(ui.rows[0].status, "Arquivo com Erros Impeditivos");
    // The UI reports the record count as text. The blocking error does not lower it below three.
    EXPECT_EQ(ui.rows[0].registros, "3");
    const auto lista = registros("UnidadeOrcamentaria.xml");
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[0].elementos(),
              (QByteArrayList{"idUnidadeGestora", "bimestre", "exercicio", "idUnidadeOrcamentaria",
                              "idOrgao", "nome", "identificador", "cnpj"}));
    const auto educacao = std::find_if(lista.begin(), lista.end(), [](const Registro& r) {
        return r["idUnidadeOrcamentaria"] == "0202";
    });
    ASSERT_NE(educacao, lista.end());
    EXPECT_EQ((*educacao)["nome"], "SECRETARIA DE EDUCACAO");
    // The budget reference writes bimestre "0", and the accent of EDUCAÇÃO is stripped from the
    // name.
    EXPECT_EQ((*educacao)["bimestre"], "0");
}

struct ClasseCase {
    // This is a pointer to a function returning the generator; Funcao, SubFuncao, Programa and
    // ProjAtiv are passed here and called in the test.
    const FileGenerator& (*gerar)();
    const char* arquivo;
    const char* bim;
    const char* entidade;
    QByteArrayList elementos;
    QStringList linhas;  // the values of `elementos` in every record
};

void PrintTo(const ClasseCase& c, std::ostream* os) {
    *os << c.arquivo << " " << c.bim << " / " << c.entidade;
}

class ClassificationFile : public RegistryFiles,
                           public ::testing::WithParamInterface<ClasseCase> {};

TEST_P(ClassificationFile, ListsTheCodesInUse) {
    const ClasseCase& c = GetParam();
    contexto(c.bim, c.entidade);
    // The generator is obtained only after contexto() has set the run's reference and entity.
    run->generate(c.gerar());
    EXPECT_EQ(resumo(c.arquivo, c.elementos), c.linhas);
}

// These are the elements each file's records are summarised by; every list includes
// idUnidadeGestora, the entity's CNPJ.
const QByteArrayList kFuncao{"idUnidadeGestora", "idFuncao", "nome"};
const QByteArrayList kSubFuncao{"idUnidadeGestora", "bimestre", "idSubFuncao"};
const QByteArrayList kPrograma{"idUnidadeGestora", "idPrograma"};
const QByteArrayList kProjAtiv{"idUnidadeGestora", "idProjetoAtividade", "identificador"};

INSTANTIATE_TEST_SUITE_P(
    Referencias, ClassificationFile,
    ::testing::Values(
        // Budget: the budget's codes and the plan's actions in force, the entity's only.
        ClasseCase{Funcao,
                   "Funcao.xml",
                   "00",
                   "1",
                   kFuncao,
                   {"01234567000195/04/ADMINISTRACAO", "01234567000195/12/EDUCACAO"}},
        // A bimester: the codes of every entity's lines, under the chosen entity.
        ClasseCase{Funcao,
                   "Funcao.xml",
                   "02",
                   "1",
                   kFuncao,
                   {"01234567000195/01/LEGISLATIVA", "01234567000195/04/ADMINISTRACAO",
                    "01234567000195/10/SAUDE"}},
        ClasseCase{Funcao,
                   "Funcao.xml",
                   "08",
                   "2",
                   kFuncao,
                   {"02345678000110/01/LEGISLATIVA", "02345678000110/04/ADMINISTRACAO",
                    "02345678000110/10/SAUDE"}},
        ClasseCase{SubFuncao,
                   "SubFuncao.xml",
                   "00",
                   "1",
                   kSubFuncao,
                   {"01234567000195/0/122", "01234567000195/0/361"}},
        ClasseCase{SubFuncao,
                   "SubFuncao.xml",
                   "04",
                   "3",
                   kSubFuncao,
                   {"03456789000110/4/031", "03456789000110/4/122", "03456789000110/4/301"}},
        // The plan's programme is found through the plan's programme table.
        ClasseCase{Programa,
                   "Programa.xml",
                   "00",
                   "1",
                   kPrograma,
                   {"01234567000195/0002", "01234567000195/0020"}},
        ClasseCase{Programa,
                   "Programa.xml",
                   "06",
                   "2",
                   kPrograma,
                   {"02345678000110/0001", "02345678000110/0002", "02345678000110/0010"}},
        // Projects: "01" for an entity of type 8, "02" for any other (an empty type too).
        ClasseCase{ProjAtiv,
                   "ProjetoAtividade.xml",
                   "00",
                   "1",
                   kProjAtiv,
                   {"01234567000195/2002/02", "01234567000195/2020/02"}},
        // With carried-over commitments: their former project, when it still exists.
        ClasseCase{ProjAtiv,
                   "ProjetoAtividade.xml",
                   "02",
                   "1",
                   kProjAtiv,
                   {"01234567000195/2002/02", "01234567000195/2099/02"}},
        // Remittance "08": every entity's projects (the switch is off).
        ClasseCase{ProjAtiv,
                   "ProjetoAtividade.xml",
                   "08",
                   "1",
                   kProjAtiv,
                   {"01234567000195/2002/02", "01234567000195/2099/02", "02345678000110/2010/01",
                    "03456789000110/2001/02"}}),
    [](const auto& info) {
        // "Funcao.xml" becomes "Funcao", which gives names such as "FuncaoRef00Ent1".
        return QString(info.param.arquivo).section('.', 0, 0).toStdString() + "Ref" +
               info.param.bim + "Ent" + info.param.entidade;
    });

TEST_F(RegistryFiles, ProgrammeWithoutObjectiveOrTargetPublicIsAWarning) {
    // Programmes are taken from every entity's lines here, so all three DESDIS programmes, 0001,
    // 0002 and 0010, are written.
    contexto("03");
    run->generate(Programa());
    // Programme 0001, with both fields NULL, gives two warnings. Programme 0010, with only PUBLICO
    // empty, gives one.
    EXPECT_EQ(logged(), (QStringList{"Indicativo: Objetivo do Programa 0001 vazio!!!",
                                     "Indicativo: Público Alvo do Programa 0001 vazio!!!",
                                     "Indicativo: Público Alvo do Programa 0010 vazio!!!"}));
    // Only the first correction is checked, so the list may hold more.
    EXPECT_EQ(correcoes().value(0),
              "Entre no Módulo PPA/LDO, clique no Menu Tabelas Auxiliares > 05 - Programas.");
    const auto lista = registros("Programa.xml");
    // The warnings do not stop any programme from being written.
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[0].elementos(),
              (QByteArrayList{"idUnidadeGestora", "bimestre", "exercicio", "idPrograma", "nome",
                              "objetivo", "publicoAlvo"}));
    ASSERT_EQ(ui.rows.size(), 1u);
    EXPECT_EQ(ui.rows[0].status, "Arquivo com Erros Indicativos");
}

TEST_F(RegistryFiles, CancelledGeneratorWritesNoFile) {
    contexto("02");
    // The flag is raised before generate(), so the generator must stop without writing Funcao.xml
    // and without adding a UI row.
    run->cancelFlag() = true;
    run->generate(Funcao());
    EXPECT_FALSE(QFile::exists(run->context().Caminho + "Funcao.xml"));
    EXPECT_TRUE(ui.rows.empty());
}

}  // namespace
