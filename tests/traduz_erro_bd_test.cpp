// The database error translator: its rules by a table of error texts, the excerpts, the
// order when several match, and the locked-database report read through a second
// connection (with the fall-back when it cannot be read).

#include <gtest/gtest.h>

#include <QFile>

#include "app/DatabaseSession.h"
#include "errors/TraduzErroBD.h"
#include "sicap/Windows1252.h"
#include "tests/TestSupport.h"

using namespace kumba;

namespace {

std::vector<int> regras(const std::vector<MensagemDoErroBD>& mensagens) {
    std::vector<int> r;
    for (const auto& m : mensagens) r.push_back(m.regra);
    return r;
}

const LeituraDoBloqueio kSemLeitura = [] { return std::nullopt; };

}  // namespace

TEST(TraduzErroBD, RulesByErrorText) {
    const struct {
        const char* name;
        const char* erro;
        std::vector<int> regras;
        const char* contem;  // a part of the first message
    } cases[] = {
        {"deadlock",
         "deadlock\nupdate conflicts with concurrent update",
         {1},
         "Descrição do problema: \rdeadlock\nupdate conflicts"},
        {"trigger check",
         "exception 1\nVALOR_MENOR_ANULADO\nvalor \"x\" fim",
         {2},
         " Checagem:\nVALOR_MENOR_ANULADO\nvalor \""},
        {"foreign key",
         "violation of FOREIGN KEY constraint \"FK_DESPES_FICHA\" on table \"DESPES\"",
         {3},
         " Erro de chave estrangeira:\nFK_DESPES_FICHA\""},
        {"primary key",
         "violation of PRIMARY or UNIQUE KEY constraint \"PK_TCEAL_GRUPO\" on table x",
         {4},
         "Registro já Existe...\r\rA Operação será cancelada.\rVIOLATION OF PRIMARY OR UNIQUE KEY "
         "CONSTRAINT \"PK_TCEAL_GRUPO\""},
        {"unique index",
         "attempt to store duplicate value in unique index \"IX\"",
         {4},
         "Violação de Chave Primária!"},
        {"both keys: the foreign key first", "\"PK_A\" and \"FK_B\"", {3, 4}, "FK_B\""},
        {"a key without PK_ falls to the generic message",
         "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_12\" on table \"X\"",
         {8},
         "Ocorreram Problemas...\rviolation of PRIMARY"},
        {"required field",
         "validation error for column \"GRUPO\", value \"*** null ***\" must have a value",
         {5},
         "Campo de Preencimento Obrigatório!!!"},
        {"unknown column",
         "Dynamic SQL Error\nColumn unknown\nBLOQNOME",
         {6},
         "Erro Campo Não Encontrado:DYNAMIC SQL ERROR\nCOLUMN UNKNOWN\nBLOQNOME"},
        {"lower case matches too", "fk_x\" y", {3}, "fk_x\""},
        {"empty text", "", {8}, "Ocorreram Problemas...\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mensagens = traduzErroBD(QString::fromUtf8(c.erro), kSemLeitura);
        EXPECT_EQ(regras(mensagens), c.regras);
        ASSERT_FALSE(mensagens.empty());
        EXPECT_TRUE(mensagens[0].mensagem.text.contains(QString::fromUtf8(c.contem)))
            << mensagens[0].mensagem.text.toStdString();
        for (const auto& m : mensagens) {
            EXPECT_EQ(m.encerraPrograma, m.regra == 1);
            EXPECT_EQ(m.mensagem.title, m.regra == 1 ? "Atenção" : "Erro");
            EXPECT_EQ(m.mensagem.icon, m.regra == 1 ? MessageIcon::Warning : MessageIcon::Error);
        }
    }
    // The excerpt ends at the end of the text when no quote follows the pattern.
    EXPECT_TRUE(traduzErroBD("x FK_SEM_ASPAS fim", kSemLeitura)[0].mensagem.text.endsWith(
        "\nFK_SEM_ASPAS fim"));
    // The empty text: the generic message with an empty second line.
    EXPECT_EQ(traduzErroBD("", kSemLeitura)[0].mensagem.text, "Ocorreram Problemas...\r");
}

TEST(TraduzErroBD, LockedDatabaseReportFromASecondConnection) {
    test::TempFolder folder;
    const QString database = folder.path("ZEFRA2017.FDB");
    ASSERT_TRUE(QFile::copy(test::templateDatabase(2017), database));
    DatabaseSession session;
    session.open(database);
    session.execute(
        "INSERT INTO CADCLI (EMPRESA, MEXER, BLOQBANCO, BLOQNOME, BLOQMSG) VALUES "
        "(1, 2017, 'S', 'MARIA', ?)",
        {FieldValue::text(toWindows1252(QString::fromUtf8("Fechamento do mês")))});
    const QString locked = QString::fromUtf8("Operação não permitida, banco de dados bloqueado!");
    const auto leitura = [&] { return leBloqueioDoBanco(database); };

    auto m = traduzErroBD(locked, leitura);
    ASSERT_EQ(regras(m), std::vector<int>{7});
    EXPECT_EQ(m[0].mensagem.text,
              QString::fromUtf8("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado "
                                "para manutenção!\r\rA Operação será cancelada.\r\rUsuário "
                                "responsável pelo bloqueio: MARIA\rMensagem do usuário: "
                                "Fechamento do mês\r\rErro: ") +
                  locked);

    // Not locked: the error text alone. The catastrophic-failure text matches the rule too.
    session.execute("UPDATE CADCLI SET BLOQBANCO = 'N'");
    const QString falha = QString::fromUtf8("Falha catastrófica no servidor");
    m = traduzErroBD(falha, leitura);
    ASSERT_EQ(regras(m), std::vector<int>{7});
    EXPECT_EQ(m[0].mensagem.text, falha);

    // The lock cannot be read (no such database): the generic message.
    m = traduzErroBD(locked, [&] { return leBloqueioDoBanco(folder.path("NAO_EXISTE.FDB")); });
    ASSERT_EQ(regras(m), std::vector<int>{7});
    EXPECT_EQ(m[0].mensagem.text, "Ocorreram Problemas...\r" + locked);
    // Upper-casing changes a to z only: an upper-case accented text does not match.
    EXPECT_EQ(regras(traduzErroBD(locked.toUpper(), leitura)), std::vector<int>{8});
}
