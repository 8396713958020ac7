/*
 * Turns exceptions raised during database and record work into user-facing messages, each with a
 * title, an icon and flags. The `exception_ptr` and `std::exception` entry points first classify
 * the error by its dynamic type into a kind, a message and an optional own title. An own title
 * goes straight to an error box; otherwise the kind picks the path. Record-set errors run through
 * an ordered rule table where the first match builds the message and records its rule number.
 * Other errors check for a lost connection and for unknown tables or columns before falling back
 * to generic text.
 */
#include "errors/AppException.h"

#include <functional>
#include <stdexcept>

#include "app/DatabaseSession.h"
#include "app/Firebird.h"
#include "app/Settings.h"
#include "sicap/FieldFormatter.h"
#include "records/SicapXmlWriter.h"

namespace kumba {

namespace {

// CR breaks lines inside the built texts, and Q wraps field and table names in double quotes.
const QString CR = QStringLiteral("\r");
const QString Q = QStringLiteral("\"");
const QString kEstrutura = QStringLiteral("ERRO DE ESTRUTURA");
const QString kAtencao = QStringLiteral("Atenção");

// Used by the missing-field, unknown-table and unknown-column messages. The changed-type message
// uses segundaDica instead.
QString primeiraDica() {
    return "Como: " + Q + "Módulo Principal" + Q + "- Menu " + Q + "Utilitarios" + Q + "-" + Q +
           "Atualização da Base de Dados" + Q + " !!!";
}

QString segundaDica() {
    return "Entre no " + Q + "Módulo Principal" + Q + "- Menu " + Q + "Utilitarios" + Q + "-" + Q +
           "Correção da Base de Dados" + Q + " - " + Q + "Correção da Estrutura" + Q + "!!!";
}

// Appended after the hint, following a blank line, in every structure-error message.
QString linhaFinal() {
    return QStringLiteral(
        "Se o problema continuar, atualize a Definição das tabelas (TABDEF) pelo atualizador "
        "automático do ZEFRA ou baixe-a na página de downloads do ZEFRA.");
}

// The text that follows `marker` and `skip` more characters, up to the end (or the next
// line feed when `toLineEnd`). Empty when the marker is absent.
QString depoisDe(const QString& message, const QString& marker, int skip, bool toLineEnd,
                 Qt::CaseSensitivity cs = Qt::CaseSensitive) {
    // A marker that is not found gives -1, so the function returns empty. For "Table
    // unknown\nFOO\n…" with marker "TABLE UNKNOWN", case-insensitive and skip 1: at=0,
    // start=0+13+1=14 skips the line feed, and the result stops at the next line feed, giving
    // "FOO".
    const qsizetype at = message.indexOf(marker, 0, cs);
    if (at < 0) return {};
    const qsizetype start = at + marker.size() + skip;
    // A start exactly at the end yields an empty mid. Anything past the end is rejected here.
    if (start > message.size()) return {};
    if (!toLineEnd) return message.mid(start);
    const qsizetype end = message.indexOf('\n', start);
    return message.mid(start, end < 0 ? -1 : end - start);
}

// "X: Field 'Y' not found": Y.
QString campoEntreAspas(const QString& message) {
    const qsizetype at = message.indexOf("Field '");
    if (at < 0) return {};
    // 7 is the length of "Field '". For "Items: Field 'PRECO' not found" this gives "PRECO". With
    // no closing quote, the rest of the message is returned.
    const qsizetype start = at + 7;
    const qsizetype end = message.indexOf('\'', start);
    return message.mid(start, end < 0 ? -1 : end - start);
}

// "X: Field 'Y' not found": X, the text before the two characters that precede "Field".
QString recordSetDaMensagem(const QString& message) {
    const qsizetype at = message.indexOf("Field");
    // For "Items: Field …", "Field" is at 7, so left(5) gives "Items", dropping ": ". When "Field"
    // sits at 0 or 1, or is absent, the result is empty.
    return at >= 2 ? message.left(at - 2) : QString();
}

QString valorInvalido(const QString& message) {
    // "value is not a valid value for field 'name'. The allowed range is minimum to maximum"
    const qsizetype notValid = message.indexOf("is not a valid value for");
    // Rule 20 only calls this when the message contains "is not a valid value for field", so
    // notValid is never negative here.
    const QString value = message.left(notValid).trimmed();
    const qsizetype quote = message.indexOf('\'', notValid);
    const qsizetype closing = quote < 0 ? -1 : message.indexOf('\'', quote + 1);
    QString field =
        quote < 0 ? QString() : message.mid(quote + 1, closing < 0 ? -1 : closing - quote - 1);
    field = field.trimmed();
    const QString rangeMarker = QStringLiteral("The allowed range is");
    const qsizetype range = message.indexOf(rangeMarker);
    const qsizetype rangeStart = range < 0 ? 0 : range + rangeMarker.size();
    // The first "to" of the message separates the minimum from the maximum.
    const qsizetype to = message.indexOf("to");
    // For "150 is not a valid value for field 'PercPerda'. The allowed range is 0 to 100": value
    // is "150", field becomes "Percentual da Perda", the minimum is "0" and the maximum is "100".
    // If the first "to" comes before the range text, the minimum is left empty.
    const QString minimum =
        (range < 0 || to < rangeStart) ? QString() : message.mid(rangeStart, to - rangeStart);
    const QString maximum = to < 0 ? QString() : message.mid(to + 2);
    if (field == "PercConsumo") field = "Percentual de Consumo";
    if (field == "PercPerda") field = "Percentual da Perda";
    // The value and the maximum are both shown with a "%" suffix, whatever the field.
    return "O Valor Informado de: <" + value + "%> é Inválido!!  O Valor do Campo  <" + field +
           ">  deve estar entre  <" + minimum.trimmed() + ">  e  <" + maximum.trimmed() + "%>";
}

// Every message built here has show set. When the caller gives no title or icon, the title is
// "Atenção" and the icon is Information.
AppExceptionMessage mensagem(const QString& text, const QString& title = kAtencao,
                             MessageIcon icon = MessageIcon::Information) {
    AppExceptionMessage m;
    m.show = true;
    m.title = title;
    m.text = text;
    m.icon = icon;
    return m;
}

AppExceptionMessage falhaDeConexao(const QString& message) {
    // The raw message is appended right after the fixed text, with no separator. reconnect asks
    // the caller to reconnect.
    AppExceptionMessage m = mensagem("FALHA DE CONEXÃO. TENTE NOVAMENTE!!" + message);
    m.reconnect = true;
    return m;
}

// One rule of the record-set table: when `matches` holds, `build` gives the message.
struct RegraRecordSet {
    // Copied into the resulting message's rule field, so callers can tell which rule fired.
    int number;
    // Receives the original text and its upper-case copy, so each rule can choose case-sensitive
    // or case-insensitive tests.
    std::function<bool(const QString& message, const QString& upper)> matches;
    std::function<AppExceptionMessage(const QString& message)> build;
};

const std::vector<RegraRecordSet>& regrasRecordSet() {
    // Built once, on first use, as a function-local static. Order matters: the first match wins.
    // Rule 3's exact "Key violation" must come before rule 18's contains test. Rule 22 catches any
    // non-empty text, so it must stay last. An empty message matches nothing.
    static const std::vector<RegraRecordSet> regras{
        {1,
         [](const QString& m, const QString& u) {
             // "Field" is tested case-sensitively and "NOT FOUND" against the upper-case copy.
             return m.contains("Field") && u.contains("NOT FOUND");
         },
         [](const QString& m) {
             return mensagem("O Campo " + Q + campoEntreAspas(m) + Q +
                                 " não foi encontrado na tabela " + recordSetDaMensagem(m) + "!! " +
                                 CR + "Atualize a estrutura dos arquivos!!!" + CR + primeiraDica() +
                                 CR + CR + linhaFinal(),
                             kEstrutura);
         }},
        {2,
         [](const QString& m, const QString& u) {
             return m.contains("Field") && u.contains("IS NOT OF THE EXPECTED TYPE");
         },
         [](const QString& m) {
             return mensagem("O Tipo do Campo " + Q + campoEntreAspas(m) + Q +
                                 " foi modificado !!  " + CR +
                                 "Atualize a estrutura dos arquivos!!!" + CR + segundaDica() + CR +
                                 CR + linhaFinal(),
                             kEstrutura);
         }},
        {3, [](const QString& m, const QString&) { return m == "Key violation"; },
         [](const QString&) {
             return mensagem("Não foi possível inserir este Registro. Violação de Chave!!",
                             kAtencao, MessageIcon::Warning);
         }},
        {4,
         [](const QString& m, const QString&) {
             return m == "Master has detail records. Cannot delete or modify.";
         },
         [](const QString&) {
             return mensagem("Não é possivel deletar este registro." + CR +
                             "Está sendo utilizado em outro(s) cadastro(s)." + CR + CR +
                             "Verifique e tente novamente...");
         }},
        {5, [](const QString& m, const QString&) { return m.contains("a valid date"); },
         [](const QString&) { return mensagem("Data inválida, favor redigitá-la."); }},
        {6, [](const QString& m, const QString&) { return m.contains("must have a value"); },
         [](const QString& m) {
             // "Field 'X' must have a value": from the 7th character to the one before the
             // space that precedes "must".
             const qsizetype must = m.indexOf("must");
             // For "Field 'NOME' must have a value", must=13, so mid(6, 6) yields "'NOME'", quotes
             // included. must must exceed 7, otherwise the name is left empty.
             const QString campo = must > 7 ? m.mid(6, must - 1 - 6) : QString();
             return mensagem("O Campo " + campo + " deve ser preenchido!!");
         }},
        {7,
         [](const QString& m, const QString&) {
             return m.contains("Record locked by another user");
         },
         [](const QString&) {
             return mensagem("Acesso ao registro foi negado." + CR + CR +
                             "O mesmo esta em uso por outro usuário." + CR + CR +
                             "Verifique, ou tente mais tarde.");
         }},
        {8, [](const QString& m, const QString&) { return m == "Record/Key deleted"; },
         [](const QString&) { return mensagem("Este registro foi excluído por outro usuário!!"); }},
        {9, [](const QString& m, const QString&) { return m.contains("Field value required"); },
         [](const QString& m) {
             // For "… Field: NOME" this takes everything after "Field:" and one more character,
             // giving "NOME".
             return mensagem("O Campo " + depoisDe(m, "Field:", 1, false) +
                             " deve ser preenchido!!");
         }},
        {10,
         [](const QString& m, const QString&) {
             return m == "Cannot perform this operation on a closed dataset";
         },
         [](const QString&) {
             return mensagem("Um Arquivo utilizado por esta janela não está Aberto!!");
         }},
        {11,
         [](const QString& m, const QString&) {
             return m.contains("There is no default printer currently selected");
         },
         [](const QString&) {
             return mensagem("ATENÇÃO! Não existe impressora instala ou definida como padrão.");
         }},
        {12, [](const QString& m, const QString&) { return m.contains("Table does not exist"); },
         [](const QString& m) {
             // The file name is everything after "File:" and one more character, up to the end of
             // the message.
             return mensagem("O Arquivo não existe. -> " + depoisDe(m, "File:", 1, false));
         }},
        {13,
         [](const QString& m, const QString&) {
             return m.contains("Dataset not in edit or insert mode");
         },
         [](const QString&) {
             return mensagem("O Arquivo não está em modo edição ou inserção!!");
         }},
        {14, [](const QString& m, const QString&) { return m.contains("Cannot focus a disable"); },
         [](const QString&) {
             return mensagem("Não é possível focar uma janela invisível ou inexistente!!");
         }},
        {15, [](const QString& m, const QString&) { return m.contains("empty dataset"); },
         [](const QString&) { return mensagem("Operação inválida em uma tabela vazia!!"); }},
        {16,
         [](const QString& m, const QString&) { return m.contains("Circular datalinks are not"); },
         [](const QString&) { return mensagem("Ocorreu um Circular Datalink!!"); }},
        {17,
         [](const QString& m, const QString&) {
             return m.contains("is not a valid floating point");
         },
         [](const QString&) { return mensagem("Número inválido favor redigitá-lo!"); }},
        {18, [](const QString& m, const QString&) { return m.contains("Key violation"); },
         [](const QString& m) {
             // The raw message is appended on its own line after the fixed text.
             return mensagem("Violação de chave primária! Código já existe! Verifique! " + CR + m);
         }},
        {19, [](const QString& m, const QString&) { return m.contains("Invalid input value."); },
         [](const QString&) {
             return mensagem(
                 "Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para "
                 "retornar o conteúdo anterior");
         }},
        {20,
         [](const QString& m, const QString&) {
             return m.contains("is not a valid value for field");
         },
         [](const QString& m) { return mensagem(valorInvalido(m)); }},
        {21, [](const QString&, const QString& u) { return u.contains("UNABLE TO COMPLETE"); },
         [](const QString& m) { return falhaDeConexao(m); }},
        {22, [](const QString& m, const QString&) { return !m.isEmpty(); },
         [](const QString& m) { return mensagem(m); }},
    };
    return regras;
}

AppExceptionMessage outroErro(const QString& message) {
    // An empty database message shows nothing.
    if (message.isEmpty()) return {};
    // Only used for the case-insensitive checks. The texts themselves are cut from the original
    // message.
    const QString upper = message.toUpper();
    // A lost connection reaches us through the driver as well as through a record set.
    if (upper.contains("UNABLE TO COMPLETE")) return falhaDeConexao(message);
    if (upper.contains("TABLE UNKNOWN")) {
        // The name is on the line after "Table unknown" (after it and one more character).
        const QString tabela = depoisDe(message, "TABLE UNKNOWN", 1, true, Qt::CaseInsensitive);
        return mensagem("A Tabela " + Q + tabela + Q + " não foi encontrada no banco de dados !! " +
                            CR + "Atualize a estrutura dos arquivos!!!" + CR + primeiraDica() + CR +
                            CR + linhaFinal(),
                        kEstrutura);
    }
    if (upper.contains("COLUMN UNKNOWN")) {
        const QString coluna = depoisDe(message, "UNKNOWN", 1, true, Qt::CaseInsensitive);
        return mensagem("O Campo " + Q + coluna + Q + " não foi encontrado na tabela !! " + CR +
                            "Atualize a estrutura dos arquivos!!!" + CR + primeiraDica() + CR + CR +
                            linhaFinal(),
                        kEstrutura);
    }
    // The fallback for every other non-empty text: a fixed heading followed by the raw message.
    return mensagem("O seguinte erro ocorreu." + CR + "Erro:" + message);
}

}  // namespace

AppExceptionMessage mensagemDaExcecao(ErrorKind kind, const QString& message) {
    switch (kind) {
        case ErrorKind::RecordSet: {
            const QString upper = message.toUpper();
            // The record-set rule table is only consulted for RecordSet errors. A non-empty
            // message always matches rule 22.
            for (const RegraRecordSet& regra : regrasRecordSet()) {
                if (!regra.matches(message, upper)) continue;
                AppExceptionMessage m = regra.build(message);
                m.rule = regra.number;
                return m;
            }
            return {};  // an empty message shows nothing
        }
        // The raw message is appended directly after the fixed text.
        case ErrorKind::Conversion:
            return mensagem("Data ou Número Inválido." + CR +
                            " Verifique se os dados digitados estão dentro da faixa permitida! O "
                            "seguinte Erro Ocorreu:" +
                            message);
        // Memory-access errors return the empty result rather than a built message.
        case ErrorKind::MemoryAccess:
            return {};
        case ErrorKind::Other:
            return outroErro(message);
    }
    // Reached only for a kind value outside the enumerators.
    return {};
}

ClassifiedError classificaErro(const std::exception& error) {
    // Only session errors carry their own title. The other specific types keep their own message()
    // text and get no title.
    if (const auto* session = dynamic_cast<const SessionError*>(&error))
        return {ErrorKind::Other, session->message(), session->title()};
    if (const auto* database = dynamic_cast<const fb::Error*>(&error))
        return {ErrorKind::Other, database->message(), {}};
    if (const auto* folder = dynamic_cast<const FolderError*>(&error))
        return {ErrorKind::Other, folder->message(), {}};
    if (const auto* file = dynamic_cast<const FileWriteError*>(&error))
        return {ErrorKind::Other, file->message(), {}};
    // Errors without a specific type are described by their what() text, decoded as UTF-8.
    const QString message = QString::fromUtf8(error.what());
    // This check must run before the logic_error one, because std::invalid_argument derives from
    // std::logic_error and would otherwise be classified as a record-set error.
    if (dynamic_cast<const FormatError*>(&error) ||
        dynamic_cast<const std::invalid_argument*>(&error))
        return {ErrorKind::Conversion, message, {}};
    if (dynamic_cast<const std::logic_error*>(&error)) return {ErrorKind::RecordSet, message, {}};
    return {ErrorKind::Other, message, {}};
}

AppExceptionMessage mensagemDaExcecao(const std::exception& error) {
    const ClassifiedError classified = classificaErro(error);
    // An own title skips the kind handling, including the rule table, and shows the text as an
    // error.
    if (!classified.ownTitle.isEmpty()) {
        return mensagem(classified.message, classified.ownTitle, MessageIcon::Error);
    }
    return mensagemDaExcecao(classified.kind, classified.message);
}

AppExceptionMessage mensagemDaExcecao(const std::exception_ptr& error) {
    // A null pointer yields the empty result.
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return mensagemDaExcecao(e);
    } catch (...) {
        // Exceptions not derived from std::exception go through outroErro, producing the generic
        // "O seguinte erro ocorreu" text with this fixed description.
        return mensagemDaExcecao(ErrorKind::Other, QStringLiteral("Erro desconhecido."));
    }
}

}  // namespace kumba
