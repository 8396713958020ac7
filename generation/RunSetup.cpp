#include "generation/RunSetup.h"

#include <QDir>
#include <QFileInfo>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "generation/ModuleSettings.h"
#include "generation/Referencia.h"
#include "generation/RunFrontEnd.h"

namespace kumba {

namespace {

bool allDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The entity number of the entity input: the whole text when it is a number, else the
// number in the first five characters of the list item ("00003 - PREFEITURA").
QString entityNumber(const QString& input) {
    const QString text = input.trimmed();
    const QString digits = allDigits(text) ? text : text.left(5).trimmed();
    if (!allDigits(digits) || digits.size() > 9) return {};
    return QString::number(digits.toLongLong());
}

using Refused = Expected<RunContext, RunRefusal>;

Refused refuse(Refusal kind, const QString& message) { return Refused::failure({kind, message}); }

// The folder and the run's subfolder must take files: found only when the first file is
// written, the gates, fix-ups and settings would already be done.
std::optional<QString> unwritable(const QString& caminho, const QString& bim, const QString& ano) {
    QString folder = caminho;
    if (!folder.endsWith('/') && !folder.endsWith('\\')) folder += '/';
    const QFileInfo base(localPath(folder));
    QString subfolder = folder + pastaDaReferencia(bim, ano);
    subfolder.chop(1);  // without its separator, a file of that name is seen as a file
    const QFileInfo sub(localPath(subfolder));
    if (base.isWritable() && !(sub.exists() && (!sub.isDir() || !sub.isWritable())))
        return std::nullopt;
    return QDir::toNativeSeparators(sub.exists() ? sub.filePath() : base.filePath());
}

}  // namespace

Expected<RunContext, RunRefusal> prepareRun(DatabaseSession& session, const RunInputs& inputs,
                                            RunFrontEnd& frontEnd) {
    using Kind = Refusal;
    // 2. A reference must be chosen, and only the codes the list offers reach a statement.
    const QString reference = inputs.referencia.trimmed();
    if (reference.isEmpty())
        return refuse(Kind::NoReference, QStringLiteral("Selecione o Bimestre de Referência!"));
    if (!isReferenceCode(reference.left(2)))
        return refuse(Kind::BadReference, "Referência inválida: \"" + reference +
                                              "\". Escolha uma das referências de 00 a 08.");
    const QString entity = entityNumber(inputs.entidade);
    if (entity.isEmpty())
        return refuse(Kind::BadEntity, "Entidade inválida: \"" + inputs.entidade.trimmed() +
                                           "\". Informe o número da entidade.");

    // 3. Reference, year and entity.
    RunContext context;
    context.Ano =
        QString::fromLatin1(session.scalar("SELECT MEXER FROM CADCLI").toText().trimmed());
    const QString settingsYear = suiteSettings().read("ZEFRA", "Ano").trimmed();
    // The database of another year than the settings name is most likely a mistake.
    if (!settingsYear.isEmpty() && !context.Ano.isEmpty() && settingsYear != context.Ano)
        frontEnd.showMessage({"Atenção",
                              "O exercício da base de dados (" + context.Ano +
                                  ") é diferente do ano do ZEFRA.INI (" + settingsYear +
                                  "). Confira se a base de dados aberta é a do exercício "
                                  "desejado.",
                              MessageIcon::Warning});
    context.Bim = reference.left(2);
    context.Entidade = entity;

    // 4. The period.
    const Periodo periodo = periodoDaReferencia(context.Bim, context.Ano);
    if (periodo.set) {
        context.Mes1 = periodo.Mes1;
        context.Mes2 = periodo.Mes2;
        context.dtini = periodo.dtini;
        context.dtfim = periodo.dtfim;
    }

    // 5. The output folder.
    context.Caminho = inputs.caminho;
    if (context.Caminho.trimmed().isEmpty())
        return refuse(Kind::NoFolder,
                      QStringLiteral("Local onde o Arquivo será gerado deve ser informado!"));
    if (!QFileInfo(localPath(context.Caminho)).isDir())
        return refuse(Kind::MissingFolder, "Local onde o Arquivo será gerado Inexistente!\r" +
                                               QDir::toNativeSeparators(localPath(context.Caminho)) +
                                               "\rCrie a pasta ou escolha outra.");
    if (const std::optional<QString> folder = unwritable(context.Caminho, context.Bim, context.Ano))
        return refuse(Kind::UnwritableFolder,
                      "Não é possível gravar em " + *folder + " (sem permissão de escrita).");
    return context;
}

void writeModuleSettings(DatabaseSession& session, const RunContext& context) {
    int position = -1;
    auto entities = session.cursor("SELECT EMPRESA FROM TABEMPRESA ORDER BY  NOME ASC");
    for (int i = 0; entities->fetch(); ++i)
        if (QString::number(entities->value(0).toInt()) == context.Entidade) {
            position = i;
            break;
        }
    ModuleSettings::write(context.Caminho, position);
}

}  // namespace kumba
