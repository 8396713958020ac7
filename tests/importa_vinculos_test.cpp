// The court's link catalogue import: the check that skips it, the missing file, a whole
// import, and all or nothing when the database refuses a row.

#include <gtest/gtest.h>

#include <QFile>

#include "app/DatabaseSession.h"
#include "app/ImportaVinculos.h"
#include "app/RecordSet.h"
#include "sicap/Windows1252.h"
#include "tests/TestSupport.h"

using namespace kumba;
using Estado = ResultadoDaImportacao::Estado;

namespace {

using Linhas = std::vector<std::vector<const char*>>;

// Writes one data packet file: every field is a 255-wide string, and each non-null cell goes from
// UTF-8 to Windows-1252 before it is stored. The ASSERT on the save returns only from this helper,
// so the calling test carries on.
void gravaArquivo(const QString& path, const std::vector<const char*>& campos,
                  const Linhas& linhas) {
    RecordSet records;
    for (const char* c : campos) records.addField({QString::fromLatin1(c), FieldType::String, 255});
    for (const auto& linha : linhas) {
        records.append();
        // A nullptr cell is skipped and its field stays unset. The XXX unfolding relies on this,
        // and the test later expects its FINALIDADE to arrive null.
        for (std::size_t i = 0; i < linha.size(); ++i)
            if (linha[i])
                records.setValue(static_cast<int>(i),
                                 FieldValue::text(toWindows1252(QString::fromUtf8(linha[i]))));
        records.post();
    }
    ASSERT_TRUE(saveDataPacket(records, path).ok);
}

// SetUp is also called by hand inside one test, so every field it touches must be reset there. The
// exception is bases, which only grows.
class ImportaVinculosTest : public ::testing::Test {
  public:
    // A fresh database and the catalogue's good rows.
    void SetUp() override {
        // Each SetUp builds a new file name, ZEFRA2017_1.FDB, then _2, and so on. QFile::copy does
        // not overwrite, so reusing a name within one test would fail the ASSERT below.
        database = folder.path(QString("ZEFRA2017_%1.FDB").arg(++bases));
        // The counters are reset here so that a case run after an earlier one in the same test
        // counts only its own import.
        esperas = fins = 0;
        ASSERT_TRUE(QFile::copy(test::templateDatabase(2017), database));
        session.open(database);
        // Group 1500 is the key that the duplicate-group case adds a second time.
        grupos = {{"0010", "RECURSOS ORDINÁRIOS", "S", "N"}, {"1500", "CONVÊNIOS", "S", "S"}};
        subgrupos = {{"0010", "00", "ORDINÁRIOS", "S", "N"}, {"1500", "01", "UNIÃO", "S", "S"}};
        // The first three columns make up the court code. For the last row, 1500, 01 and 001 are
        // expected to come back as 150001001 in VINCULO_TCE.
        desdobros = {{"0010", "00", "000", "ORDINÁRIOS", "Gerais", "3 - Municipal", "S", "2015"},
                     {"1500", "01", "XXX", "A DESDOBRAR", nullptr, "1 - Federal", "S", "2015"},
                     {"1500", "01", "001", "PAVIMENTAÇÃO", "Obras", "1 - Federal", "S", "2017"}};
    }
    // The files carry 2015 in their names. A database that has been imported once then answers
    // JaImportado.
    void gravaArquivos() {
        gravaArquivo(folder.path("TCEAL_GRUPO_2015.XML"), {"GRUPO", "DESCRICAO", "TCE", "DESDOBRA"},
                     grupos);
        gravaArquivo(folder.path("TCEAL_SUBGRUPO_2015.XML"),
                     {"GRUPO", "SUBGRUPO", "DESCRICAO", "TCE", "DESDOBRA"}, subgrupos);
        gravaArquivo(
            folder.path("TCEAL_DESDOBRO_2015.XML"),
            {"GRUPO", "SUBGRUPO", "DESDOBRO", "DESCRICAO", "FINALIDADE", "TIPO", "TCE", "ANO"},
            desdobros);
    }
    // Refreshes the session before counting, then runs COUNT(*) on the named table. The name is
    // concatenated into the SQL, so only the fixed table names used here are passed.
    std::int64_t linhas(const char* tabela) {
        session.refresh();
        return session.scalar(QByteArray("SELECT COUNT(*) FROM ") + tabela).toInt();
    }
    // The first callback counts openings of the wait window and the second counts closings. The
    // tests compare the two to check that every opening is closed.
    ResultadoDaImportacao importa() {
        return importaVinculosTCE(
            session, folder.path(), [this] { ++esperas; }, [this] { ++fins; });
    }

    test::TempFolder folder;
    QString database;
    DatabaseSession session;
    Linhas grupos, subgrupos, desdobros;
    // Counts the databases made by this fixture object. It gives each SetUp call its own file.
    int bases = 0;
    int esperas = 0;
    int fins = 0;
};

}  // namespace

TEST_F(ImportaVinculosTest, ImportsTheThreeFilesOnceWithTheWaitWindowAround) {
    gravaArquivos();
    const ResultadoDaImportacao r = importa();
    EXPECT_EQ(r.estado, Estado::Importado) << r.mensagem.text.toStdString();
    EXPECT_TRUE(r.mensagem.text.isEmpty());
    EXPECT_EQ(linhas("TCEAL_GRUPO"), 2);
    EXPECT_EQ(linhas("TCEAL_SUBGRUPO"), 2);
    EXPECT_EQ(linhas("TCEAL_VINCULO"), 3);
    // The window opens once, and only around an import that actually writes.
    EXPECT_EQ(esperas, 1);
    EXPECT_EQ(fins, 1);
    // Values arrive as written, accented text included; the court code is the database's.
    const RecordSet v = session.query(
        "SELECT DESCRICAO, FINALIDADE, VINCULO_TCE, ANO FROM TCEAL_VINCULO WHERE DESDOBRO = '001'");
    EXPECT_EQ(v.value("DESCRICAO").toString(), QString::fromUtf8("PAVIMENTAÇÃO"));
    EXPECT_EQ(v.value("VINCULO_TCE").toString(), "150001001");
    EXPECT_EQ(v.value("ANO").toString(), "2017");
    EXPECT_TRUE(session.query("SELECT FINALIDADE FROM TCEAL_VINCULO WHERE DESDOBRO = 'XXX'")
                    .value("FINALIDADE")
                    .isNull());

    // Now the database holds 2015: nothing more, even with the files gone.
    QFile::remove(folder.path("TCEAL_GRUPO_2015.XML"));
    // The group file is gone and esperas stays at 1. This shows that the already-imported check
    // comes before any file check and before the window opens.
    EXPECT_EQ(importa().estado, Estado::JaImportado);
    EXPECT_EQ(esperas, 1);
}

TEST_F(ImportaVinculosTest, AMissingFileStopsBeforeAnythingIsWritten) {
    gravaArquivos();
    QFile::remove(folder.path("TCEAL_SUBGRUPO_2015.XML"));
    const ResultadoDaImportacao r = importa();
    EXPECT_EQ(r.estado, Estado::FaltaArquivo);
    EXPECT_EQ(r.mensagem.title, "Erro");
    EXPECT_EQ(r.mensagem.text,
              QString::fromUtf8("Efetue a atualização dos Arquivos Auxiliares do TABDEF(AUXTD8)!"));
    EXPECT_EQ(r.mensagem.icon, MessageIcon::Error);
    EXPECT_EQ(esperas, 0);
    EXPECT_EQ(linhas("TCEAL_GRUPO"), 0);
}

TEST_F(ImportaVinculosTest, ARefusedRowNamesItselfAndTheDatabaseKeepsNoneOfTheCatalogue) {
    const struct {
        const char* name;
        std::function<void(ImportaVinculosTest&)> estraga;
        const char* mensagem;
    } cases[] = {
        {"a group twice (key already used)",
         [](ImportaVinculosTest& t) {
             t.grupos.push_back({"1500", "OUTRA VEZ", "S", "S"});
         },
         "Erro ao importar o Grupo 1500-OUTRA VEZ"},
        {"a subgroup of an unknown group",
         [](ImportaVinculosTest& t) {
             t.subgrupos.push_back({"9999", "01", "ÓRFÃO", "S", "S"});
         },
         "Erro ao importar o Subgrupo 9999.01-ÓRFÃO"},
        {"an unfolding too long for its column",
         [](ImportaVinculosTest& t) {
             // The unfolding code 0002 has four characters, one more than 001. The message joins
             // the group, subgroup and unfolding codes with dots, then the description.
             t.desdobros.push_back({"1500", "01", "0002", "LONGO", nullptr, "1", "S", "2015"});
         },
         "Erro ao importar o Desdobro 1500.01.0002-LONGO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives a fresh database and clean row lists, so the row spoiled by the previous case is
        // gone.
        SetUp();
        c.estraga(*this);
        gravaArquivos();
        const ResultadoDaImportacao r = importa();
        EXPECT_EQ(r.estado, Estado::Falhou);
        EXPECT_EQ(r.mensagem.title, "Erro");
        EXPECT_EQ(r.mensagem.text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(linhas("TCEAL_GRUPO"), 0);
        EXPECT_EQ(linhas("TCEAL_SUBGRUPO"), 0);
        EXPECT_EQ(linhas("TCEAL_VINCULO"), 0);
        // The window opened for a failed import is still closed.
        EXPECT_EQ(fins, esperas);
        // Mended, the next start imports it.
        SetUp();
        gravaArquivos();
        EXPECT_EQ(importa().estado, Estado::Importado);
    }
}

TEST_F(ImportaVinculosTest, AnUnreadableFileRollsBackWithTheGeneralMessage) {
    gravaArquivos();
    // The group and subgroup files are still good. Because the zero counts below cover them too,
    // whatever was written before the bad file is rolled back.
    folder.write("TCEAL_DESDOBRO_2015.XML", "isto não é um pacote de dados");
    const ResultadoDaImportacao r = importa();
    EXPECT_EQ(r.estado, Estado::Falhou);
    EXPECT_EQ(r.mensagem.text, "Erro ao Importar os Vinculos do TCE/AL");
    EXPECT_EQ(linhas("TCEAL_GRUPO"), 0);
    EXPECT_EQ(fins, 1);
}
