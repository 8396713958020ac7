// The editable table model over a real database: rows fetched in batches, pending
// changes sent in one transaction (all of them or none), a refused change leaving every
// change pending, and the word search that matches what was typed literally.

#include <gtest/gtest.h>

#include <QFile>

#include "app/DatabaseSession.h"
#include "app/FiltroLike.h"
#include "app/Firebird.h"
#include "app/TabelaEditavel.h"
#include "sicap/Windows1252.h"
#include "tests/TestSupport.h"

using namespace kumba;

namespace {

// Converts a UTF-8 literal to Windows-1252 bytes and wraps it as a text value, so every key and
// field handed to the model or bound to a statement arrives as Windows-1252 rather than UTF-8.
FieldValue texto(const char* utf8) {
    return FieldValue::text(toWindows1252(QString::fromUtf8(utf8)));
}

// Each test works on its own copy of the 2017 template with groups 0010, 1010 and 1020 and one
// subgroup under 1010, and starts with a model over TCEAL_GRUPO keyed by GRUPO, in key order.
class TabelaEditavelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        database = folder.path("ZEFRA2017.FDB");
        // Copying keeps every test's writes off the shared template database.
        ASSERT_TRUE(QFile::copy(test::templateDatabase(2017), database));
        session.open(database);
        fb::Transaction t(session.attachment());
        for (const char* g : {"0010", "1010", "1020"})
            fb::executeImmediate(t, QByteArray("INSERT INTO TCEAL_GRUPO VALUES ('") + g +
                                        "', 'GRUPO " + g + "', 'S', 'S')");
        // This subgroup is what makes the foreign key refuse the deletion of group 1010 in the
        // refused-change test.
        fb::executeImmediate(t,
                             "INSERT INTO TCEAL_SUBGRUPO VALUES ('1010', '00', 'SUB', 'S', 'S')");
        t.commit();
        // The model is built and opened only after the commit, so its first fetch reads the three
        // groups.
        tabela = std::make_unique<TabelaEditavel>(session);
        tabela->defineConsulta("SELECT * FROM TCEAL_GRUPO ORDER BY GRUPO");
        tabela->defineTabela("TCEAL_GRUPO", {"GRUPO"});
        tabela->abre();
    }
    // Refreshes the session before reading, then renders each group as key=description in key
    // order, e.g. "0010=GRUPO 0010".
    QStringList grupos() {
        session.refresh();
        QStringList g;
        const RecordSet r =
            session.query("SELECT GRUPO, DESCRICAO FROM TCEAL_GRUPO ORDER BY GRUPO");
        for (const auto& row : r.rows()) g << row[0].toString() + "=" + row[1].toString();
        return g;
    }
    // Sends every pending change in one transaction; only when nothing was refused does it commit
    // and then call confirmaEnviadas, so a commit that throws skips the confirmation and leaves
    // the changes pending.
    QStringList envia() {
        fb::Transaction t(session.attachment());
        const QStringList erros = tabela->envia(t);
        if (erros.isEmpty()) {
            t.commit();
            tabela->confirmaEnviadas();
        }
        return erros;  // rolled back by the destructor otherwise
    }

    test::TempFolder folder;
    QString database;
    DatabaseSession session;
    std::unique_ptr<TabelaEditavel> tabela;
};

}  // namespace

// Row 0 is edited, a row is appended and row 2 is deleted; one send must leave exactly the edited
// 0010, the untouched 1010 and the new 1500.
TEST_F(TabelaEditavelTest, EditInsertAndDeleteGoInOneTransaction) {
    ASSERT_EQ(tabela->rowCount(), 3);
    tabela->setEditavel(true);
    EXPECT_TRUE(tabela->setData(tabela->index(0, tabela->campo("DESCRICAO")),
                                QString::fromUtf8("ORDINÁRIOS")));
    const int nova = tabela->insereLinha({{"GRUPO", texto("1500")}, {"DESCRICAO", texto("CONV")}});
    // The three fetched rows take indexes 0 to 2, so the appended row gets index 3.
    ASSERT_EQ(nova, 3);
    tabela->excluiLinha(2);  // 1020
    EXPECT_TRUE(tabela->temPendencias());
    EXPECT_TRUE(envia().isEmpty());
    EXPECT_FALSE(tabela->temPendencias());
    EXPECT_EQ(grupos(),
              QStringList({QString::fromUtf8("0010=ORDINÁRIOS"), "1010=GRUPO 1010", "1500=CONV"}));
}

// The insert repeats key 1010 and the deletion hits a group with a subgroup; two errors come back,
// and the edit of row 0, which was not refused, is rolled back with them.
TEST_F(TabelaEditavelTest, ARefusedChangeRollsBackEveryChangeAndKeepsThemPending) {
    const QStringList antes = grupos();
    tabela->defineTexto(0, "DESCRICAO", "MUDADA");
    tabela->insereLinha({{"GRUPO", texto("1010")}, {"DESCRICAO", texto("REPETIDO")}});  // key used
    tabela->excluiLinha(1);  // 1010 has a subgroup: the foreign key refuses
    const QStringList erros = envia();
    ASSERT_EQ(erros.size(), 2);
    EXPECT_TRUE(erros.join(" ").contains("FK_TCEAL_SUBGRUPO_GRUPO"));
    EXPECT_TRUE(erros.join(" ").contains("PK_TCEAL_GRUPO"));
    EXPECT_EQ(grupos(), antes);
    // Still pending, as typed: the user corrects and sends again.
    EXPECT_TRUE(tabela->temPendencias());
    EXPECT_EQ(tabela->texto(0, "DESCRICAO"), "MUDADA");
    // The last row is the refused insert; its key is changed and then thrown away with everything
    // else by descarta, which brings back the three rows and the stored description.
    tabela->defineTexto(tabela->rowCount() - 1, "GRUPO", "2000");
    tabela->descarta();
    EXPECT_FALSE(tabela->temPendencias());
    EXPECT_EQ(tabela->rowCount(), 3);
    EXPECT_EQ(tabela->texto(0, "DESCRICAO"), "GRUPO 0010");
    EXPECT_EQ(grupos(), antes);
}

// Keys are 100000 + i for 2 * kLote + 5 rows; abre shows one batch and fetchMore a second.
TEST_F(TabelaEditavelTest, RowsArriveInBatchesAndOnlyEditableFieldsChange) {
    {
        fb::Transaction t(session.attachment());
        fb::Statement insere(t, "INSERT INTO CONPLA_TCE (BALCO, TITCO) VALUES (?, 'X')");
        for (int i = 0; i < TabelaEditavel::kLote * 2 + 5; ++i) {
            insere.bind(0, FieldValue::text(QByteArray::number(100000 + i)));
            insere.execute();
        }
        t.commit();
    }
    TabelaEditavel plano(session);
    plano.defineConsulta("SELECT BALCO, TITCO FROM CONPLA_TCE ORDER BY BALCO");
    plano.defineTabela("CONPLA_TCE", {"BALCO"});
    // Only TITCO may change; the key BALCO stays read-only even in edit mode.
    plano.defineCamposEditaveis({"TITCO"});
    plano.abre();
    EXPECT_EQ(plano.rowCount(), TabelaEditavel::kLote);
    EXPECT_TRUE(plano.canFetchMore());
    plano.fetchMore();
    EXPECT_EQ(plano.rowCount(), TabelaEditavel::kLote * 2);
    // Key 100404 is row 404, which the expectation writes as kLote * 2 + 4; canFetchMore is false
    // afterwards, so localiza fetched the remaining rows to reach it.
    EXPECT_EQ(plano.localiza({{"BALCO", texto("100404")}}), TabelaEditavel::kLote * 2 + 4);
    EXPECT_FALSE(plano.canFetchMore());
    // Browse mode: nothing editable; edit mode: only the editable field.
    const QModelIndex balco = plano.index(0, 0), titco = plano.index(0, 1);
    EXPECT_FALSE(plano.flags(titco) & Qt::ItemIsEditable);
    plano.setEditavel(true);
    EXPECT_FALSE(plano.flags(balco) & Qt::ItemIsEditable);
    EXPECT_TRUE(plano.flags(titco) & Qt::ItemIsEditable);
    // setData on a field that may not be edited returns false instead of changing it.
    EXPECT_FALSE(plano.setData(balco, "999"));
    // A table that may not gain rows refuses an insert.
    plano.setPermiteInserir(false);
    // -1 is how insereLinha reports a refused insert.
    EXPECT_EQ(plano.insereLinha(), -1);
}

// Typed text is split at ';' into words; lower-case input matches upper-case titles, and %, _ and
// quotes count as ordinary characters.
TEST_F(TabelaEditavelTest, TypedWordsAreMatchedLiterally) {
    {
        fb::Transaction t(session.attachment());
        const std::pair<const char*, const char*> contas[] = {{"1", "CONTA BANCO 100% VINCULADA"},
                                                              {"2", "CONTA BANCO 100 VINCULADA"},
                                                              {"3", "CONTA_A BANCO"},
                                                              {"4", "CONTAXA BANCO"},
                                                              {"5", "D'AGUA CONTA"},
                                                              {"6", "CONTA DE BANCOS"},
                                                              {"7", "OUTRA CONTA BANCO"}};
        fb::Statement insere(t, "INSERT INTO CONPLA_TCE (BALCO, TITCO) VALUES (?, ?)");
        for (const auto& [balco, titco] : contas) {
            insere.bind(0, texto(balco));
            insere.bind(1, texto(titco));
            insere.execute();
        }
        t.commit();
    }
    // Each case pairs the typed text with the BALCO keys expected, in key order; row 7 holds both
    // "CONTA" and "BANCO" yet is not expected for "conta;banco", so a match is not just every word
    // appearing somewhere.
    const struct {
        const char* palavras;
        QStringList contas;
    } cases[] = {
        {"conta;banco", {"1", "2", "3", "4", "6"}},
        {"conta;100%", {"1"}},
        {"conta_", {"3"}},
        {"d'agua", {"5"}},
        {"%", {}},
        {"x' OR '1'='1", {}},
        {"conta; ' OR 1=1 --", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.palavras);
        // The words travel as bound values in like.valores; only the condition text is joined into
        // the query.
        const CondicaoLike like = filtroLikeLiteral("TITCO", QString::fromUtf8(c.palavras));
        const RecordSet r = session.query(
            ("SELECT BALCO FROM CONPLA_TCE WHERE " + like.condicao + " ORDER BY BALCO").toLatin1(),
            like.valores);
        QStringList achadas;
        for (const auto& row : r.rows()) achadas << row[0].toString();
        EXPECT_EQ(achadas, c.contas);
    }
}

// defineCamposGravados limits writing to DESCRICAO, so NOME_GRUPO, which comes from the joined
// group table, changes in the model only.
TEST_F(TabelaEditavelTest, AFieldShownButNotSavedChangesInTheModelOnly) {
    // The subgroups with their group's description beside them: only the subgroup's own
    // description is written back.
    TabelaEditavel sub(session);
    sub.defineConsulta(
        "SELECT S.GRUPO, S.SUBGRUPO, S.DESCRICAO, G.DESCRICAO AS NOME_GRUPO FROM TCEAL_SUBGRUPO "
        "S JOIN TCEAL_GRUPO G ON G.GRUPO = S.GRUPO");
    sub.defineTabela("TCEAL_SUBGRUPO", {"GRUPO", "SUBGRUPO"});
    sub.defineCamposGravados({"DESCRICAO"});
    sub.abre();
    ASSERT_EQ(sub.rowCount(), 1);
    auto enviaSub = [&] {
        fb::Transaction t(session.attachment());
        const QStringList erros = sub.envia(t);
        if (erros.isEmpty()) {
            t.commit();
            sub.confirmaEnviadas();
        }
        return erros;
    };
    // Only the shown field changed: nothing to write, nothing refused.
    EXPECT_TRUE(sub.defineTexto(0, "NOME_GRUPO", "OUTRO NOME"));
    EXPECT_TRUE(sub.temPendencias());
    // A pending change to a field that is not saved sends nothing and is refused by nothing.
    EXPECT_EQ(enviaSub(), QStringList());
    EXPECT_TRUE(sub.defineTexto(0, "DESCRICAO", "SUB NOVA"));
    EXPECT_TRUE(sub.defineTexto(0, "NOME_GRUPO", "MAIS UM"));
    EXPECT_EQ(enviaSub(), QStringList());
    session.refresh();
    EXPECT_EQ(session.scalar("SELECT DESCRICAO FROM TCEAL_SUBGRUPO").toString(), "SUB NOVA");
    // The groups keep their descriptions although NOME_GRUPO was changed twice.
    EXPECT_EQ(grupos(), QStringList({"0010=GRUPO 0010", "1010=GRUPO 1010", "1020=GRUPO 1020"}));
    EXPECT_EQ(sub.texto(0, "NOME_GRUPO"), "MAIS UM");
}

// The appended publication gets a long TEXTO and a LOCAL of 300 characters, both sent in one
// transaction.
TEST_F(TabelaEditavelTest, TextFieldsAreCutToTheirSizeAndABlobToNothing) {
    TabelaEditavel publicacoes(session);
    publicacoes.defineConsulta("SELECT * FROM TCEAL_PUBL");
    publicacoes.defineTabela("TCEAL_PUBL", {"TIPO", "BIMESTRE", "EXERCICIO"});
    publicacoes.abre();
    publicacoes.setEditavel(true);
    const QString longo =
        QString("Publicado no mural da prefeitura e no diário oficial. ").repeated(20);
    const int linha = publicacoes.insereLinha(
        {{"TIPO", texto("RGF")}, {"BIMESTRE", texto("1")}, {"EXERCICIO", texto("2017")}});
    ASSERT_GE(linha, 0);
    // campo turns a column name into the column index that index() needs.
    ASSERT_TRUE(publicacoes.setData(publicacoes.index(linha, publicacoes.campo("TEXTO")), longo));
    ASSERT_TRUE(publicacoes.setData(publicacoes.index(linha, publicacoes.campo("LOCAL")),
                                    QString(300, 'x')));
    fb::Transaction t(session.attachment());
    ASSERT_TRUE(publicacoes.envia(t).isEmpty());
    t.commit();
    session.refresh();
    // Trailing blanks are not kept.
    EXPECT_EQ(session.scalar("SELECT TEXTO FROM TCEAL_PUBL").toString(), longo.trimmed());
    // The stored LOCAL is exactly as long as the column's size, so the 300 characters were cut to
    // fit.
    EXPECT_EQ(session.scalar("SELECT CHAR_LENGTH(LOCAL) FROM TCEAL_PUBL").toInt(),
              publicacoes.tamanhoDoCampo(publicacoes.campo("LOCAL")));
}
