// The application handler's messages: the record-set rule table in its order, the
// conversion, memory and other kinds, and the kinds of the program's own errors.

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/DatabaseSession.h"
#include "app/Firebird.h"
#include "app/Settings.h"
#include "errors/AppException.h"
#include "sicap/FieldFormatter.h"

using namespace kumba;

namespace {

// CR is the carriage return that the expected texts put between lines. A "\n" in its place would
// make every multi-line comparison fail.
const QString CR = "\r";
// kDica1 is the hint expected after the missing-field text (rule 1) and after the unknown-table
// and unknown-column database texts. kDica2 is expected only after the changed-type text (rule 2).
const QString kDica1 = QStringLiteral(
    "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");
const QString kDica2 = QStringLiteral(
    "Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - "
    "\"Correção da Estrutura\"!!!");

// One record-set message with its expected rule, text, title and icon. The defaults, title
// "Atenção" and the Information icon, let most rows give only the message, the rule and the text.
struct RuleCase {
    const char* message;
    int rule;
    QString text;  // the whole message, or its start when `prefix`
    bool prefix = false;
    const char* title = "Atenção";
    MessageIcon icon = MessageIcon::Information;
};

}  // namespace

// Each row's rule number matches its position in the table, 1 to 22, with 22 as the fallback that
// returns the message as it came. The rule-18 row also contains "Key violation", so expecting 18
// there shows that rule 3 does not fire on that substring alone.
TEST(AppExceptionRecordSet, RulesInTheirOrder) {
    const RuleCase cases[] = {
        {"CdsGeral: Field 'VALOR' not found", 1,
         "O Campo \"VALOR\" não foi encontrado na tabela CdsGeral!! " + CR +
             "Atualize a estrutura dos arquivos!!!" + CR + kDica1 + CR + CR,
         true, "ERRO DE ESTRUTURA"},
        {"CdsEmp: Field 'DATA' is not of the expected type", 2,
         "O Tipo do Campo \"DATA\" foi modificado !!  " + CR +
             "Atualize a estrutura dos arquivos!!!" + CR + kDica2 + CR + CR,
         true, "ERRO DE ESTRUTURA"},
        {"Key violation", 3, "Não foi possível inserir este Registro. Violação de Chave!!", false,
         "Atenção", MessageIcon::Warning},
        {"Master has detail records. Cannot delete or modify.", 4,
         "Não é possivel deletar este registro." + CR +
             "Está sendo utilizado em outro(s) cadastro(s)." + CR + CR +
             "Verifique e tente novamente..."},
        {"'31/02/2017' is not a valid date", 5, "Data inválida, favor redigitá-la."},
        {"Field 'NOME' must have a value", 6, "O Campo 'NOME' deve ser preenchido!!"},
        {"Record locked by another user. Table: X", 7,
         "Acesso ao registro foi negado." + CR + CR + "O mesmo esta em uso por outro usuário." +
             CR + CR + "Verifique, ou tente mais tarde."},
        {"Record/Key deleted", 8, "Este registro foi excluído por outro usuário!!"},
        {"Field value required. Table: CREDOR, Field: CNPJ", 9,
         "O Campo CNPJ deve ser preenchido!!"},
        {"Cannot perform this operation on a closed dataset", 10,
         "Um Arquivo utilizado por esta janela não está Aberto!!"},
        {"There is no default printer currently selected", 11,
         "ATENÇÃO! Não existe impressora instala ou definida como padrão."},
        {"Table does not exist. File: C:\\DADOS\\X.DB", 12,
         "O Arquivo não existe. -> C:\\DADOS\\X.DB"},
        {"Dataset not in edit or insert mode", 13,
         "O Arquivo não está em modo edição ou inserção!!"},
        {"Cannot focus a disabled or invisible window", 14,
         "Não é possível focar uma janela invisível ou inexistente!!"},
        {"Cannot perform this operation on an empty dataset", 15,
         "Operação inválida em uma tabela vazia!!"},
        {"Circular datalinks are not allowed", 16, "Ocorreu um Circular Datalink!!"},
        {"'1,2,3' is not a valid floating point value", 17, "Número inválido favor redigitá-lo!"},
        {"Insert failed: Key violation in CREDOR", 18,
         "Violação de chave primária! Código já existe! Verifique! " + CR +
             "Insert failed: Key violation in CREDOR"},
        {"Invalid input value.  Use escape key to abandon changes", 19,
         "Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o "
         "conteúdo anterior"},
        {"150 is not a valid value for field 'PercConsumo'. The allowed range is 0 to 100", 20,
         "O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual de Consumo>  "
         "deve estar entre  <0>  e  <100%>"},
        {"Unable to complete network request to host \"srv\".", 21,
         "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host \"srv\"."},
        {"Algo inesperado", 22, "Algo inesperado"},
    };
    for (const RuleCase& c : cases) {
        // All 22 rows run in one test, so each failure is labelled with the message that caused
        // it.
        SCOPED_TRACE(c.message);
        const AppExceptionMessage m =
            mensagemDaExcecao(ErrorKind::RecordSet, QString::fromUtf8(c.message));
        EXPECT_TRUE(m.show);
        EXPECT_EQ(m.rule, c.rule);
        EXPECT_EQ(m.title, QString::fromUtf8(c.title));
        EXPECT_EQ(m.icon, c.icon);
        // Only rule 21, the network failure, asks for a reconnection. Every other rule must leave
        // reconnect false.
        EXPECT_EQ(m.reconnect, c.rule == 21);
        // Prefix rows check the start of the text and the closing line. The other rows must match
        // the whole text exactly, such as rule 20 turning "150 … 0 to 100" into "<150%>" and "<0>
        // e  <100%>".
        if (c.prefix) {
            EXPECT_TRUE(m.text.startsWith(c.text)) << m.text.toStdString();
            EXPECT_TRUE(m.text.contains("TABDEF"));  // the closing line
        } else {
            EXPECT_EQ(m.text, c.text);
        }
    }
}

// An empty message hides the dialog for both the RecordSet and Other kinds. A MemoryAccess error
// stays hidden even when it has a message.
TEST(AppExceptionRecordSet, EmptyMessageShowsNothing) {
    EXPECT_FALSE(mensagemDaExcecao(ErrorKind::RecordSet, "").show);
    EXPECT_FALSE(mensagemDaExcecao(ErrorKind::Other, "").show);
    EXPECT_FALSE(mensagemDaExcecao(ErrorKind::MemoryAccess, "Access violation at address 0").show);
}

// Every kind here reports rule 0, since the numbered rules belong to RecordSet. For SQL codes -204
// and -206, the name is taken from the line after "Table unknown" or "Column unknown": CREDOR and
// VALORX.
TEST(AppExceptionOther, ConversionAndDatabaseMessages) {
    const struct {
        ErrorKind kind;
        const char* message;
        const char* title;
        QString text;
        bool reconnect;
    } cases[] = {
        {ErrorKind::Conversion, "'abc' is not a valid integer value", "Atenção",
         "Data ou Número Inválido." + CR +
             " Verifique se os dados digitados estão dentro da faixa permitida! O seguinte Erro "
             "Ocorreu:'abc' is not a valid integer value",
         false},
        {ErrorKind::Other,
         "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nCREDOR\nAt line 1, column 15",
         "ERRO DE ESTRUTURA",
         "A Tabela \"CREDOR\" não foi encontrada no banco de dados !! " + CR +
             "Atualize a estrutura dos arquivos!!!" + CR + kDica1 + CR + CR,
         false},
        {ErrorKind::Other,
         "Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nVALORX\nAt line 1, column 8",
         "ERRO DE ESTRUTURA",
         "O Campo \"VALORX\" não foi encontrado na tabela !! " + CR +
             "Atualize a estrutura dos arquivos!!!" + CR + kDica1 + CR + CR,
         false},
        {ErrorKind::Other,
         "Unable to complete network request to host \"srv\".\nFailed to establish", "Atenção",
         "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host "
         "\"srv\".\nFailed to establish",
         true},
        {ErrorKind::Other, "arithmetic exception, numeric overflow", "Atenção",
         "O seguinte erro ocorreu." + CR + "Erro:arithmetic exception, numeric overflow", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const AppExceptionMessage m = mensagemDaExcecao(c.kind, QString::fromUtf8(c.message));
        EXPECT_TRUE(m.show);
        EXPECT_EQ(m.title, QString::fromUtf8(c.title));
        // Only the start is compared, so the handler may add more after these texts.
        EXPECT_TRUE(m.text.startsWith(c.text)) << m.text.toStdString();
        // The network message sets reconnect under the Other kind too, not only as record-set rule
        // 21.
        EXPECT_EQ(m.reconnect, c.reconnect);
        EXPECT_EQ(m.rule, 0);
    }
}

// std::invalid_argument and std::out_of_range both derive from std::logic_error, yet they map to
// different kinds. The classifier must therefore test the specific types before the logic_error
// case.
TEST(AppExceptionKinds, TheProgramsErrorsByKind) {
    const auto kindOf = [](const std::exception& e) { return classificaErro(e).kind; };
    EXPECT_EQ(kindOf(fb::Error("Table unknown")), ErrorKind::Other);
    EXPECT_EQ(kindOf(FormatError("data inválida")), ErrorKind::Conversion);
    EXPECT_EQ(kindOf(std::invalid_argument("ano")), ErrorKind::Conversion);
    EXPECT_EQ(kindOf(std::out_of_range("CdsGeral: Field 'X' not found")), ErrorKind::RecordSet);
    EXPECT_EQ(kindOf(std::logic_error("Cannot perform this operation on a closed dataset")),
              ErrorKind::RecordSet);
    EXPECT_EQ(kindOf(FolderError("Não é possível criar o diretório: X")), ErrorKind::Other);
    EXPECT_EQ(kindOf(std::runtime_error("x")), ErrorKind::Other);

    // Whole errors, as the handler gets them.
    const auto of = [](auto error) { return mensagemDaExcecao(std::make_exception_ptr(error)); };
    // An out_of_range goes through the record-set rules, so a missing-field message gets rule 1
    // with the field and table filled in.
    const AppExceptionMessage field = of(std::out_of_range("CdsGeral: Field 'VALOR' not found"));
    EXPECT_EQ(field.rule, 1);
    EXPECT_TRUE(field.text.contains("\"VALOR\" não foi encontrado na tabela CdsGeral"));
    // A SessionError is shown with its own title and text, unchanged, and with the Error icon
    // rather than the default.
    const AppExceptionMessage session = of(SessionError("Erro na Base de Dados", "Sem biblioteca"));
    EXPECT_EQ(session.title, "Erro na Base de Dados");
    EXPECT_EQ(session.text, "Sem biblioteca");
    EXPECT_EQ(session.icon, MessageIcon::Error);
    // A FolderError falls to the generic Other text, with its message appended after "Erro:".
    const AppExceptionMessage folder = of(FolderError("Não é possível criar o diretório: /x/"));
    EXPECT_EQ(folder.text,
              "O seguinte erro ocorreu." + CR + "Erro:Não é possível criar o diretório: /x/");
    // A null exception_ptr shows nothing. A thrown value that is not a std::exception, such as 42,
    // still shows a dialog.
    EXPECT_FALSE(mensagemDaExcecao(std::exception_ptr()).show);
    EXPECT_TRUE(mensagemDaExcecao(std::make_exception_ptr(42)).show);
}
