/*
 * Packages a finished run folder and records the package in the ledger of remittances, telling the
 * user each outcome through caixas(). The ledger is read first, so a damaged ledger stops the work
 * before any packaging. Packaging runs behind a wait window, and a refusal for blocking log errors
 * leads to a question and a forced second try. Messages use '\r' as their line break, which the
 * boxes convert, while the text window gets '\n'.
 */
#include "desktop/Empacotamento.h"

#include <QDateTime>
#include <QDir>
#include <memory>

#include "desktop/Caixas.h"
#include "desktop/TfrmAguardeVista.h"
#include "generation/RemittanceLedger.h"

namespace kumba {

namespace {

Expected<RemittancePackage, PackageRefusal> empacota(QWidget* parent, const QString& pasta,
                                                     bool forcar) {
    // The wait window is destroyed, and so closed, when this function returns, which is after
    // packageRunFolder has finished.
    auto aguarde = std::make_unique<TfrmAguardeVista>(parent);
    aguarde->setCaption(QStringLiteral("Aguarde"));
    aguarde->setTexto(QStringLiteral("Conferindo e empacotando os arquivos..."));
    aguarde->mostra();
    return packageRunFolder(pasta, forcar);
}

}  // namespace

std::optional<RemittancePackage> empacotaGeracao(QWidget* parent, const QString& pastaDaGeracao) {
    const QString registro = RemittanceLedger::filePath();
    if (const Expected<RemittanceLedger> lido = RemittanceLedger::read(registro); !lido) {
        caixas().mensagem(parent, {QStringLiteral("Erro"), lido.error(), MessageIcon::Error});
        return std::nullopt;
    }
    Expected<RemittancePackage, PackageRefusal> feito = empacota(parent, pastaDaGeracao, false);
    // Only a refusal for blocking errors is offered a retry. After a No nothing is packaged, and a
    // refusal on the forced retry falls to the generic handling below.
    if (!feito && feito.error().kind == PackageRefusal::Kind::Impeditivo) {
        const QString pergunta =
            QStringLiteral(
                "A geração registrou %1 erro(s) impeditivo(s) no log: o tribunal "
                "pode rejeitar os arquivos.\rO melhor é corrigir os dados e gerar de "
                "novo.\r\rEmpacotar assim mesmo?")
                .arg(feito.error().impeditivos);
        if (!caixas().pergunta(parent, QStringLiteral("Atenção"), pergunta)) return std::nullopt;
        feito = empacota(parent, pastaDaGeracao, true);
    }
    if (!feito) {
        const PackageRefusal& recusa = feito.error();
        // NotVerified shows each finding line plus the message in the text window; Failed becomes
        // an error box, and any other kind becomes a warning.
        if (recusa.kind == PackageRefusal::Kind::NotVerified)
            caixas().texto(parent, QStringLiteral("Empacotar: a pasta não confere"),
                           recusa.lines.join('\n') + "\n\n" + recusa.message + "\n");
        else
            caixas().mensagem(
                parent, {recusa.kind == PackageRefusal::Kind::Failed ? QStringLiteral("Erro")
                                                                     : QStringLiteral("Atenção"),
                         recusa.message,
                         recusa.kind == PackageRefusal::Kind::Failed ? MessageIcon::Error
                                                                     : MessageIcon::Warning});
        return std::nullopt;
    }
    const RemittancePackage& pacote = *feito;
    bool novo = false;
    // novo is true when record() added a new entry and false when the same package was already
    // listed, which chooses between the two final texts.
    const Result registrado = updateLedger(registro, [&](RemittanceLedger& ledger) {
        novo = ledger.record(LedgerEntry::fromPackage(pacote, QDateTime::currentDateTimeUtc()));
        return Result::success();
    });
    if (!registrado) {
        caixas().mensagem(parent,
                          {QStringLiteral("Erro"),
                           "O pacote foi gravado em " + QDir::toNativeSeparators(pacote.zipPath) +
                               ", mas não entrou no registro de remessas:\r" + registrado.error,
                           MessageIcon::Error});
        // The zip is already on disk, so the package is still returned even though it is not in
        // the ledger.
        return pacote;
    }
    QString texto = "Pacote gravado:\r" + QDir::toNativeSeparators(pacote.zipPath) + "\r\r" +
                    (novo ? QStringLiteral("Registrado em \"Remessas\"; depois do envio, marque-o "
                                           "como enviado lá, com o protocolo do tribunal.")
                          : QStringLiteral("O mesmo pacote já estava registrado em \"Remessas\"."));
    // A count above zero is only expected from the forced retry, and it is repeated so the user
    // sees it.
    if (pacote.impeditivos > 0)
        texto += QStringLiteral("\r\rAtenção: empacotado com %1 erro(s) impeditivo(s) no log.")
                     .arg(pacote.impeditivos);
    caixas().mensagem(parent, {QStringLiteral("OK"), texto, MessageIcon::Information});
    return pacote;
}

}  // namespace kumba
