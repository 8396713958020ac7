/*
 * Turns a database error text into the user's messages and reads the maintenance lock.
 * traduzErroBD upper-cases the text and tests each pattern in turn. Every match appends its
 * message, and rule 8 is the fallback when nothing matched. The lock callback is called only when
 * the locked-database text appears. leBloqueioDoBanco reads the first CADCLI row over its own
 * read-only connection and turns any exception into nullopt.
 */
#include "errors/TraduzErroBD.h"

#include "app/DatabaseSession.h"
#include "app/Firebird.h"

namespace kumba {

namespace {

// Lines inside the message texts are separated by single carriage returns, as the message box
// expects.
const QString CR = QStringLiteral("\r");

// Only a to z change case: accented letters keep theirs, as the rules are written.
QString maiusculas(const QString& text) {
    // Each QChar is mapped one to one, so the copy keeps the original's length and positions.
    QString upper = text;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return upper;
}

// A line feed and the error text from where the pattern starts up to and including the
// next double quote (to the end when there is none).
QString trecho(const QString& erro, qsizetype inicio) {
    // Example: in `x FK_ABC" y` with inicio 2, the quote is at 8 and fim is 9, so the excerpt is a
    // line feed plus `FK_ABC"`.
    const qsizetype aspas = erro.indexOf(u'"', inicio);
    const qsizetype fim = aspas < 0 ? erro.size() : aspas + 1;
    return u'\n' + erro.mid(inicio, fim - inicio);
}

// Rules 2 to 8 share this box: title "Erro", error icon, and the program keeps running.
MensagemDoErroBD erro(int regra, const QString& texto) {
    return {regra, {QStringLiteral("Erro"), texto, MessageIcon::Error}, false};
}

}  // namespace

std::vector<MensagemDoErroBD> traduzErroBD(const QString& texto,
                                           const LeituraDoBloqueio& bloqueio) {
    // Positions found in upper are applied to texto in trecho, which holds only because maiusculas
    // keeps the length.
    const QString upper = maiusculas(texto);
    std::vector<MensagemDoErroBD> mensagens;
    // The rules are independent ifs, not else-ifs. A text containing both "FK_" and "PK_" yields
    // rule 3 and then rule 4.
    if (upper.contains(QLatin1String("DEADLOCK")))
        mensagens.push_back(
            {1,
             {QStringLiteral("Atenção"),
              "Ocorreram Problemas e o sistema será finalizado!" + CR + CR +
                  "Tente novamente! Se persistir o problema entre em contato com seu "
                  "representante ou suporte técnico, informando o problema abaixo." +
                  CR + CR + "Descrição do problema: " + CR + texto,
              MessageIcon::Warning},
             true});
    if (const qsizetype at = upper.indexOf(QLatin1String("VALOR_MENOR_ANULADO")); at >= 0)
        mensagens.push_back(erro(2, "Atenção!!! " + CR + CR +
                                        "Erro de checagem! Com essa alteração o valor poderá "
                                        "ficar negativo devido já existir uma anulação! " +
                                        CR + "A Operação será cancelada." + CR + CR +
                                        " Checagem:" + trecho(texto, at)));
    if (const qsizetype at = upper.indexOf(QLatin1String("FK_")); at >= 0)
        mensagens.push_back(erro(3, "Atenção!!! " + CR + CR +
                                        "Existem Registros que dependem do Registro que você está "
                                        "tentando alterar ou excluir..." +
                                        CR + "A Operação será cancelada." + CR + CR +
                                        " Erro de chave estrangeira:" + trecho(texto, at)));
    if (upper.contains(QLatin1String("UNIQUE INDEX")) || upper.contains(QLatin1String("PK_")))
        mensagens.push_back(erro(4, "Atenção!!! " + CR + CR +
                                        "Violação de Chave Primária! Registro já Existe..." + CR +
                                        CR + "A Operação será cancelada." + CR + upper));
    if (upper.contains(QLatin1String("MUST HAVE A VALUE")))
        mensagens.push_back(erro(5, "Atenção!!! " + CR + CR +
                                        "Campo de Preencimento Obrigatório!!!" + CR + CR +
                                        "Favor Informar um Valor"));
    if (upper.contains(QLatin1String("COLUMN UNKNOWN")))
        mensagens.push_back(erro(
            6, "Atenção!!! " + CR + CR + "Campo não encontrado na Tabela do Banco de Dados..." +
                   CR + "Efetuar Atualização do TABDEF..." + CR + CR +
                   "Pode ser Necessário Atualizar o Banco do Exercicio Anterior" + CR + CR +
                   "Erro Campo Não Encontrado:" + upper));
    // The patterns keep lower-case accented letters because maiusculas leaves non-ASCII characters
    // as they are.
    const bool bloqueado =
        upper.contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!")) ||
        upper.contains(QStringLiteral("FALHA CATASTRóFICA"));
    if (bloqueado) {
        // An empty callback counts as an unreadable lock.
        const std::optional<BloqueioDoBanco> estado = bloqueio ? bloqueio() : std::nullopt;
        // Three outcomes: an unreadable lock gives the generic text, an active lock names who set
        // it, and otherwise only the raw text is shown.
        if (!estado)
            mensagens.push_back(erro(7, "Ocorreram Problemas..." + CR + texto));
        else if (estado->bloqueado)
            mensagens.push_back(erro(
                7, "Atenção!!! " + CR + CR +
                       "Operação não permitida, banco de dados bloqueado para manutenção!" + CR +
                       CR + "A Operação será cancelada." + CR + CR +
                       "Usuário responsável pelo bloqueio: " + estado->responsavel + CR +
                       "Mensagem do usuário: " + estado->mensagem + CR + CR + "Erro: " + texto));
        else
            mensagens.push_back(erro(7, texto));
    }
    // Rule 8 is added only when no earlier rule produced a message.
    if (mensagens.empty()) mensagens.push_back(erro(8, "Ocorreram Problemas..." + CR + texto));
    return mensagens;
}

std::optional<BloqueioDoBanco> leBloqueioDoBanco(const QString& database) {
    try {
        // A fresh connection is used, so the lock can still be read when the session's own
        // connection is the one that failed.
        fb::Attachment conexao = fb::Attachment::open(connectParams(database));
        BloqueioDoBanco estado;
        {
            fb::Transaction transacao(conexao, fb::Transaction::Mode::ReadCommittedReadOnly);
            fb::Statement consulta(transacao, "SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI");
            consulta.open();
            // With no row, estado keeps its defaults (not locked, empty texts), so rule 7 then
            // shows the error text alone.
            if (consulta.fetch()) {
                // Only "S", after trimming, counts as locked; any other value or a blank means
                // unlocked.
                estado.bloqueado = consulta.value(0).toString().trimmed() == QLatin1String("S");
                estado.responsavel = consulta.value(1).toString().trimmed();
                estado.mensagem = consulta.value(2).toString().trimmed();
            }
            consulta.closeCursor();
            transacao.commit();
        }
        conexao.close();
        return estado;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<BloqueioDoBanco> leBloqueioDoBanco() {
    try {
        // Reading the settings can throw too, so it sits inside this try as well.
        return leBloqueioDoBanco(DatabaseSession::databaseFromSettings());
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace kumba
