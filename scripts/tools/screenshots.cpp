// Saves PNG pictures of the desktop program for a person to look at: the main window, the
// parameter windows in browse and edit mode and their lookups, the publication with a
// typed date and its calendar, the generator window after a run of a demo installation (also
// at 1280 x 720 and 1366 x 768), the error-log preview, the wait windows, the folder
// picker, "Localizar instalação" and the year of remittances after the run was packaged.
// Run by scripts/screenshots (offscreen or under a virtual display).
//
// Usage: kumba_screenshots FOLDER [INSTALLATION] [REFERENCE]
//   INSTALLATION: a folder with ZEFRA.INI (default: a new demo installation in FOLDER/demo)

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/Settings.h"
#include "app/TabelaEditavel.h"
#include "demo/DemoInstallation.h"
#include "desktop/Caixas.h"
#include "desktop/GeradorFrontEnd.h"
#include "desktop/Programa.h"
#include "desktop/RelatorioPreview.h"
#include "desktop/TFrmConferencia.h"
#include "desktop/TFrmGerador.h"
#include "desktop/TFrmLocalizaInstalacao.h"
#include "desktop/TFrmPrincipalKUMBA.h"
#include "desktop/TFrmRemessas.h"
#include "desktop/TfrmAguardeVista.h"
#include "desktop/TfrmAppException.h"
#include "desktop/parameters/Cadastros.h"
#include "desktop/parameters/CampoData.h"
#include "desktop/parameters/Deducoes.h"
#include "desktop/parameters/Localizadores.h"
#include "desktop/parameters/OrgaoUnidade.h"
#include "desktop/parameters/Publicacao.h"
#include "desktop/parameters/Vinculos.h"

using namespace kumba;

namespace {

QString g_pasta;

void salva(QWidget& widget, const QString& nome) {
    QCoreApplication::processEvents();
    const QString arquivo = g_pasta + "/" + nome;
    if (!widget.grab().save(arquivo))
        std::fprintf(stderr, "Não foi possível gravar %s\n", qPrintable(arquivo));
    else
        std::printf("%s\n", qPrintable(arquivo));
}

// A parameter window in browse mode and, when it has Alterar, in edit mode.
void salvaManutencao(TFormBase& janela, const QString& nome) {
    janela.show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    salva(janela, nome + "-consulta.png");
    if (janela.BtnAlterar->isVisible() && janela.BtnAlterar->isEnabled()) {
        janela.BtnAlterar->click();
        // A court row refuses Alterar: a new row shows the edit mode instead.
        if (janela.BtnAlterar->isEnabled() && janela.BtnIncluir->isVisible())
            janela.BtnIncluir->click();
        salva(janela, nome + "-edicao.png");
        janela.BtnCancel->click();
    }
    janela.close();
}

void salvaLocalizador(QDialog& janela, const QString& nome) {
    janela.show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    salva(janela, nome + ".png");
    janela.close();
}

// The boxes: messages go to the terminal; the first report preview is photographed.
class CaixasDaCaptura : public Caixas {
  public:
    void mensagem(QWidget*, const RunMessage& message) override {
        std::printf("[%s] %s\n", qPrintable(message.title), qPrintable(textoDaCaixa(message.text)));
    }
    bool pergunta(QWidget*, const QString&, const QString& text) override {
        std::printf("[pergunta] %s -> %s\n", qPrintable(textoDaCaixa(text)),
                    resposta ? "Sim" : "Não");
        return resposta;
    }
    void visualiza(QWidget* parent, const ReportDocument& report) override {
        RelatorioPreview preview(report, parent);
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(1280, 900);
        preview.show();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        salva(preview,
              relatorios++ == 0 ? "log-de-erros.png" : QString("relatorio-%1.png").arg(relatorios));
        preview.close();
    }
    QString escolhePasta(QWidget*, const QString&, const QString& start) override { return start; }
    // The long texts (the list of "Conferir") are photographed under the name asked for.
    void texto(QWidget* parent, const QString& title, const QString& text) override {
        std::unique_ptr<QDialog> janela = janelaDeTexto(parent, title, text);
        janela->show();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        salva(*janela, nomeDoTexto);
        janela->close();
    }
    // The check before sending, as its window shows it.
    void conferencia(QWidget* parent, const Conferencia& conferencia,
                     const std::function<bool(const QString&)>& abre) override {
        TFrmConferencia janela(conferencia, abre, parent);
        janela.show();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        salva(janela, nomeDoTexto);
        janela.close();
    }
    int relatorios = 0;
    QString nomeDoTexto = QStringLiteral("texto.png");
    bool resposta = false;  // what the questions are answered
};

}  // namespace

int main(int argc, char** argv) {
    KumbaApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "Uso: kumba_screenshots PASTA [INSTALACAO] [REFERENCIA]\n");
        return 3;
    }
    g_pasta = QDir(args[1]).absolutePath();
    QDir().mkpath(g_pasta);
    QString instalacao = args.size() > 2 ? args[2] : QString();
    const QString referencia = args.size() > 3 ? args[3] : QStringLiteral("01");
    if (instalacao.isEmpty()) {
        instalacao = g_pasta + "/demo";
        if (!QFileInfo::exists(instalacao + "/ZEFRA.INI")) {
            demo::DemoOptions options;
            options.folder = instalacao;
            // With its faults: the error-log preview and the Conferir list have something
            // to show.
            options.problems = true;
            demo::createDemoInstallation(options);
        }
    }
    setProgramFolder(instalacao);
    // As the program itself: amounts, dates and Qt's own dialogs in Brazilian Portuguese.
    usaPortuguesDoBrasil(app);
    const QString saida = instalacao + "/saida";
    QDir().mkpath(saida);

    CaixasDaCaptura caixasDaCaptura;
    setCaixas(&caixasDaCaptura);

    // "Localizar instalação" as a first start shows it, after trying a folder without a
    // ZEFRA.INI (the cause under the program's message), and after trying the demo.
    {
        TFrmLocalizaInstalacao janela(motivoSemInstalacao());
        janela.show();
        salva(janela, "localizar-instalacao.png");
        const auto testa = [&](const QString& pasta, const QString& nome) {
            janela.escolheOpcao(TFrmLocalizaInstalacao::Opcao::Existente);
            janela.findChild<QLineEdit*>("edtPastaExistente")->setText(pasta);
            janela.testaConexao();
            QElapsedTimer relogio;
            relogio.start();
            while (janela.ocupada() && relogio.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            salva(janela, nome);
        };
        QDir().mkpath(g_pasta + "/sem-instalacao");
        testa(g_pasta + "/sem-instalacao", "localizar-instalacao-erro.png");
        testa(instalacao, "localizar-instalacao-ok.png");
    }

    Programa programa;
    programa.arquivoDoPrograma = QCoreApplication::applicationFilePath();
    TfrmAppException::instancia().setSessao(&programa.DM);
    TFrmPrincipalKUMBA principal(programa);
    principal.resize(1280, 800);
    principal.show();
    if (!principal.conecta()) return 4;
    salva(principal, "principal.png");

    {
        TfrmAguardeVista aguarde;
        aguarde.setTexto(QStringLiteral("Abrindo o Gerador XML"));
        aguarde.setTag(TfrmAguardeVista::kTagProgresso);
        aguarde.setMaximo(10);
        aguarde.setPosicao(4);
        aguarde.show();
        salva(aguarde, "aguarde.png");
    }

    // The parameter windows on the demo (the catalogue was imported by conecta()).
    {
        TFrmCadVinculo cadVinculo(programa.DM, &principal);
        salvaManutencao(cadVinculo, "cad-vinculo");
        // A court link's PCASP account, 17 digits, whole in its field.
        cadVinculo.show();
        cadVinculo.BtnAlterar->click();
        cadVinculo.edtBalco->setText(QStringLiteral("72111010100000000"));
        salva(cadVinculo, "cad-vinculo-conta.png");
        cadVinculo.BtnCancel->click();
        cadVinculo.close();
        TFrmVinculo vinculo(programa.DM, &principal);
        salvaManutencao(vinculo, "vinculo-tce");
        TFrmCadSubGrupo subgrupo(programa.DM, &principal);
        salvaManutencao(subgrupo, "cad-subgrupo");
        TFrmLocGrupo grupos(programa.DM, &principal);
        salvaLocalizador(grupos, "loc-grupo");
        TFrmLocSubGrupo subgrupos(programa.DM, &principal);
        salvaLocalizador(subgrupos, "loc-subgrupo");
        TFrmListaVinculo lista(programa.DM, &principal);
        lista.lblVinculo->setText(QStringLiteral("005001 - CONVÊNIO PAVIMENTAÇÃO"));
        salvaLocalizador(lista, "lista-vinculo");
        TFrmLocalizaPCASP contas(programa.DM, &principal);
        contas.show();
        contas.esperaSaldos();
        salvaLocalizador(contas, "localiza-pcasp");
        TFrmLocalizaPCASP contas7211(programa.DM, &principal);
        contas7211.setFiltroGeral(QStringLiteral("BALCO LIKE ?"), {FieldValue::text("7211%")});
        setTag(&contas7211, 2);
        contas7211.procura();
        contas7211.show();
        contas7211.esperaSaldos();
        salvaLocalizador(contas7211, "localiza-pcasp-7211");
        TFrmPesquisaEmpresa empresas(programa.DM, &principal);
        salvaLocalizador(empresas, "pesquisa-empresa");
        TFrmPublicacao publicacao(programa.DM, &principal);
        salvaManutencao(publicacao, "publicacao");
        // A new declaration whose date is typed with the keyboard, and its calendar.
        publicacao.show();
        publicacao.BtnIncluir->click();
        publicacao.cbTipo->setCurrentIndex(0);
        emit publicacao.cbTipo->activated(0);
        publicacao.dtData->setFocus();
        publicacao.dtData->setCursorPosition(0);
        for (const QChar c : QStringLiteral("15/06/2026")) {
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(publicacao.dtData, &tecla);
        }
        salva(publicacao, "publicacao-data-digitada.png");
        publicacao.dtData->abreCalendario();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        salva(*publicacao.dtData->calendarWidget(), "publicacao-calendario.png");
        publicacao.dtData->calendarWidget()->hide();
        publicacao.BtnCancel->click();
        publicacao.close();
        publicacao.show();
        publicacao.BtnAlterar->click();
        publicacao.BtnTexto->click();
        salva(publicacao, "publicacao-texto.png");
        publicacao.BtnCancel->click();
        publicacao.close();
        TFrmUnidOrc unidades(programa.DM, &principal);
        salvaManutencao(unidades, "tipo-unidade");
        TFrmContaBancaria contasBancarias(programa.DM, &principal);
        salvaManutencao(contasBancarias, "tipo-conta-bancaria");
        TFrmExtra extras(programa.DM, &principal);
        salvaManutencao(extras, "tipo-ficha-extra");
        for (int t = 0; t < 4; ++t) {
            TFrmLocIdentificador identificadores(&principal);
            setTag(&identificadores, t);
            salvaLocalizador(identificadores, QString("loc-identificador-%1").arg(t));
        }
    }
    // The revenue parameters: the entities' default units (the health fund still without
    // one, its cell current) with the units of the municipality's budget, and the revenue
    // deductions with the court's deduction accounts.
    {
        TFEntidadeCODLO entidades(programa.DM, &principal);
        entidades.show();
        const int fundo = entidades.tabela().localiza({{"EMPRESA", FieldValue::integer(3)}});
        if (fundo >= 0)
            entidades.DBGrid1->setCurrentIndex(
                entidades.tabela().index(fundo, entidades.tabela().campo("CODLO_TCE")));
        salvaLocalizador(entidades, "entidade-codlo");
        TFrmLocOrgaoUnidade unidades(programa.DM, &principal);
        unidades.filtraEmpresa(1);
        salvaLocalizador(unidades, "loc-orgao-unidade");
        TFrmReceitaDed deducoes(programa.DM, &principal);
        salvaManutencao(deducoes, "receita-deducao");
        TFrmListaReceitaDeducao lista(&principal);
        lista.lblDeducao->setText(
            QString::fromUtf8("9510.04.00.00.00.00.00.00 - DEDUÇÃO FUNDEB - ITR"));
        lista.show();
        lista.DBGrid1->selectRow(4);
        salvaLocalizador(lista, "lista-receita-deducao");
        // A synthetic account highlighted: its code in bold, whole.
        lista.show();
        lista.DBGrid1->selectRow(1);
        salvaLocalizador(lista, "lista-receita-deducao-sintetica");
    }

    principal.GeradorXML();
    auto* gerador = qobject_cast<TFrmGerador*>(principal.filho());
    if (!gerador) return 4;
    // The wait window a generator shows (the trial balance's).
    gerador->frontEnd().showWait(QStringLiteral("Aguarde..."),
                                 QStringLiteral("Aguarde\rPode Demorar!"));
    if (TfrmAguardeVista* aguarde = TfrmAguardeVista::atual())
        salva(*aguarde, "aguarde-pode-demorar.png");
    gerador->frontEnd().hideWait();
    auto* referencias = gerador->findChild<QComboBox*>(QStringLiteral("CbRef"));
    referencias->setCurrentIndex(referencias->findText(referencia, Qt::MatchStartsWith));
    gerador->findChild<QLineEdit*>(QStringLiteral("EdtLocal"))->setText(saida + "/");
    salva(principal, "gerador-antes.png");

    QEventLoop loop;
    QObject::connect(gerador, &TFrmGerador::geracaoTerminada, &loop, &QEventLoop::quit);
    // A picture in the middle of the run, once a file's bar is over its "Status" cell.
    auto* lista = gerador->findChild<QTableWidget*>(QStringLiteral("lstArqs"));
    QTimer espreita;
    espreita.setInterval(2);
    QObject::connect(&espreita, &QTimer::timeout, &principal, [&] {
        for (int r = 0; r < lista->rowCount(); ++r) {
            QWidget* barra = lista->cellWidget(r, 1);
            if (barra && barra->isVisible() && r >= 3) {
                espreita.stop();
                salva(principal, "gerador-durante.png");
                return;
            }
        }
    });
    espreita.start();
    gerador->findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
    loop.exec();
    salva(principal, "gerador.png");
    // The list of a whole run on the smaller screens: every column whole.
    for (const QSize tamanho : {QSize(1280, 720), QSize(1366, 768)}) {
        principal.resize(tamanho);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        salva(principal, QString("gerador-%1x%2.png").arg(tamanho.width()).arg(tamanho.height()));
    }
    principal.resize(1280, 800);

    // Qt's folder picker, in its detail view: the kind of a folder and the dates in
    // Portuguese whatever the environment's locale.
    QTimer::singleShot(0, [] {
        auto fotografa = std::make_shared<QTimer>();
        fotografa->setInterval(20);
        QObject::connect(fotografa.get(), &QTimer::timeout, [fotografa] {
            auto* seletor = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!seletor) return;
            fotografa->stop();
            seletor->setViewMode(QFileDialog::Detail);
            seletor->resize(900, 500);
            QElapsedTimer espera;
            espera.start();
            while (espera.elapsed() < 1500) QCoreApplication::processEvents();
            salva(*seletor, "seletor-de-pasta.png");
            seletor->reject();
        });
        fotografa->start();
    });
    Caixas().escolhePasta(&principal, QStringLiteral("Selecione onde o Arquivo será Gerado"),
                          saida);

    // "Conferir" on the same reference and entity: the list it shows.
    QObject::connect(gerador, &TFrmGerador::conferenciaTerminada, &loop, &QEventLoop::quit);
    caixasDaCaptura.nomeDoTexto = QStringLiteral("conferir.png");
    gerador->findChild<QPushButton*>(QStringLiteral("btnConferir"))->click();
    loop.exec();

    // "Empacotar" (the demo's run logs blocking problems: packaged when asked), then the
    // year in "Remessas" and the window that marks a package sent.
    caixasDaCaptura.resposta = true;
    gerador->findChild<QPushButton*>(QStringLiteral("btnEmpacotar"))->click();
    caixasDaCaptura.resposta = false;
    {
        TFrmRemessas remessas(programa.DM, &principal);
        remessas.show();
        auto* grade = remessas.findChild<QTableWidget*>(QStringLiteral("grdRemessas"));
        grade->selectRow(referencia.left(2).toInt());
        salva(remessas, "remessas.png");
        const int linha = referencia.left(2).toInt();
        TFrmMarcaEnviada marca(
            "Remessa " + referencia.left(2) + " - " +
                remessas.linhas()[static_cast<std::size_t>(linha)].nome,
            QStringLiteral("TCE-TO 2026/004512"), QDate::currentDate(),
            [](const QString&, const QDate&) { return Result::success(); }, &remessas);
        marca.show();
        salva(marca, "remessas-enviada.png");
    }

    setCaixas(nullptr);
    return 0;
}
