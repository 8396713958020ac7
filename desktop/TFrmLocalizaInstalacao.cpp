/*
 * Lets the user choose where the suite's data lives: a folder that already has a ZEFRA.INI, a
 * database (a local file or a server path) for which a ZEFRA.INI is written, or a demo
 * installation that is created on OK. localizaInstalacao asks motivoParaLocalizar first and opens
 * the dialog only when it returns a reason. Both "Testar conexão" and "OK" copy the form into a
 * Pedido on the window thread, run tenta on a std::thread through executa, and get the Resultado
 * back as a queued call. While a job runs, ocupada_ blocks the buttons, reject and closing, so
 * only one job runs at a time. On OK the dialog may also create the demo, write the INI after
 * asking before it overwrites one, remember the folder and accept; the caller then sets the
 * program folder from pastaEscolhida.
 */
#include "desktop/TFrmLocalizaInstalacao.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "demo/DemoInstallation.h"
#include "desktop/Caixas.h"

namespace kumba {

namespace {

// The colour of status text that is not an error; mostraSituacao uses it.
const QString kTeal = QStringLiteral("#008080");

QString nativa(const QString& path) { return QDir::toNativeSeparators(path); }

// A blank folder returns false before the path is built, because QDir of an empty string means the
// current directory and would look for ZEFRA.INI there; otherwise the file is looked up through
// findFileNoCase under the folder's absolute path.
bool temZefraIni(const QString& folder) {
    return !folder.trimmed().isEmpty() &&
           QFileInfo::exists(findFileNoCase(QDir(folder).absolutePath(), "ZEFRA.INI"));
}

// A line edit with a name, for the tests and the screenshots.
QLineEdit* campo(const char* nome, const QString& texto, QWidget* parent) {
    auto* edit = new QLineEdit(texto, parent);
    edit->setObjectName(QString::fromLatin1(nome));
    return edit;
}

}  // namespace

// The text shown when no installation source was found; it names the executable folder that was
// searched.
QString motivoSemInstalacao() {
    return "Nenhuma instalação foi encontrada: o programa não recebeu ZEFRA_HOME e não há "
           "ZEFRA.INI na pasta do programa (" +
           nativa(executableFolder()) + ").";
}

// An empty result means the dialog is not needed. "--localizar" always asks; with no source, or
// with a remembered folder that has lost its ZEFRA.INI, the reason is returned. Home, environment
// and executable-folder sources never ask, even when their ZEFRA.INI is missing.
QString motivoParaLocalizar(const QStringList& arguments) {
    if (arguments.contains(QStringLiteral("--localizar")))
        return QStringLiteral("Escolha a instalação que o programa deve usar.");
    switch (installationSource()) {
        case InstallationSource::None:
            return motivoSemInstalacao();
        case InstallationSource::Remembered:
            if (!temZefraIni(programFolder()))
                return "A instalação escolhida antes (" + nativa(programFolder()) +
                       ") não tem mais o ZEFRA.INI.";
            return {};
        case InstallationSource::Home:
        case InstallationSource::Environment:
        case InstallationSource::ExecutableFolder:
            break;
    }
    // Reached for the sources that break out of the switch, so they too return an empty reason.
    return {};
}

QString TFrmLocalizaInstalacao::pastaPadraoDaDemonstracao() {
    return QDir::homePath() + QStringLiteral("/kumba-demo");
}

// The default folder offered for the ZEFRA.INI that the Base option writes, under the platform's
// generic writable data location.
QString TFrmLocalizaInstalacao::pastaPadraoDoPrograma() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kumba/instalacao");
}

// criaControles checks the starting option, then atualizaOpcoes runs once more so every group is
// enabled or disabled to match, including groups whose radio never sent a toggle.
TFrmLocalizaInstalacao::TFrmLocalizaInstalacao(const QString& motivo, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmLocalizaInstalacao"));
    setWindowTitle(QStringLiteral("Localizar instalação"));
    criaControles(motivo);
    atualizaOpcoes();
}

TFrmLocalizaInstalacao::~TFrmLocalizaInstalacao() {
    // The check or the demo in progress finishes; its result then finds no window.
    if (trabalho_.joinable()) trabalho_.join();
}

// Each main option is a bold radio that spans the grid, followed by its detail widgets. Those
// widgets are collected in detalhesExistente_, detalhesBase_ or detalhesDemo_, which
// atualizaOpcoes enables as a whole.
void TFrmLocalizaInstalacao::criaControles(const QString& motivo) {
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Localizar instalação"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    titulo->setStyleSheet(
        "QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 "
        "#103a68, stop:1 #008080); color: white; font-weight: bold; padding: "
        "8px; font-size: 14px; }");
    layout->addWidget(titulo);
    auto* intro = new QLabel(
        motivo +
            "\n\nEscolha onde estão os dados da suíte. A escolha fica guardada para este "
            "usuário (" +
            nativa(rememberedInstallationFile()) +
            ") e vale também para o sicapto; --home e ZEFRA_HOME, quando usados, valem antes "
            "dela.",
        this);
    intro->setObjectName(QStringLiteral("lblMotivo"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // The grid's column 0 indents the detail rows under the radios, column 1 holds the labels,
    // column 2 the edits (it takes the extra width) and column 3 the "Procurar..." buttons.
    auto* grade = new QGridLayout;
    grade->setColumnMinimumWidth(0, 24);
    grade->setColumnStretch(2, 1);
    // The lambdas below share linha by reference and each one moves it forward, so rows stack in
    // the order the calls are made.
    int linha = 0;
    // Only the three main options join the group. rbArquivo_ and rbServidor_ stay outside it, so
    // picking a mode does not uncheck the Base option.
    auto* grupo = new QButtonGroup(this);
    auto opcao = [&](QRadioButton*& rb, const char* nome, const QString& texto) {
        rb = new QRadioButton(texto, this);
        rb->setObjectName(QString::fromLatin1(nome));
        QFont bold = rb->font();
        bold.setBold(true);
        rb->setFont(bold);
        grupo->addButton(rb);
        grade->addWidget(rb, linha++, 0, 1, 4);
        // toggled fires for the radio being unchecked as well as the one being checked, so
        // atualizaOpcoes may run twice for one click; it gives the same result each time.
        connect(rb, &QRadioButton::toggled, this, [this] { atualizaOpcoes(); });
    };
    // A labelled line with an edit and, when given, a picker button.
    auto detalhe = [&](std::vector<QWidget*>& detalhes, const QString& rotulo, QLineEdit* edit,
                       const std::function<void()>& escolhe) {
        // The label is the edit's buddy so its mnemonic focuses the edit. Everything created here
        // goes into the given details list, which ties its enabled state to the option.
        auto* label = new QLabel(rotulo, this);
        label->setBuddy(edit);
        grade->addWidget(label, linha, 1);
        grade->addWidget(edit, linha, 2);
        detalhes.push_back(label);
        detalhes.push_back(edit);
        if (escolhe) {
            auto* botao = new QPushButton(QStringLiteral("Procurar..."), this);
            // The button's name is derived from the edit's: "edtArquivo" drops its first three
            // letters to become "btnArquivo". atualizaOpcoes looks the button up by that name.
            botao->setObjectName("btn" + edit->objectName().mid(3));
            connect(botao, &QPushButton::clicked, this, escolhe);
            grade->addWidget(botao, linha, 3);
            detalhes.push_back(botao);
        }
        ++linha;
    };
    // Returns one picker closure per edit. It starts at the edit's text, or at the home folder
    // when the edit is empty, and writes the choice back with native separators; a cancelled
    // picker leaves the edit unchanged.
    auto pastaEm = [this](QLineEdit* edit, const QString& titulo) {
        return [this, edit, titulo] {
            const QString escolhida = caixas().escolhePasta(
                this, titulo, edit->text().isEmpty() ? QDir::homePath() : edit->text());
            if (!escolhida.isEmpty()) edit->setText(nativa(escolhida));
        };
    };

    opcao(rbExistente_, "rbExistente", QStringLiteral("Instalação existente da suíte"));
    edtPastaExistente_ = campo("edtPastaExistente", {}, this);
    edtPastaExistente_->setPlaceholderText(QStringLiteral("pasta que tem o ZEFRA.INI"));
    detalhe(detalhesExistente_, QStringLiteral("Pasta:"), edtPastaExistente_,
            pastaEm(edtPastaExistente_, QStringLiteral("Selecione a pasta que tem o ZEFRA.INI")));

    opcao(rbBase_, "rbBase", QStringLiteral("Base de dados da suíte (grava um ZEFRA.INI)"));
    rbArquivo_ = new QRadioButton(QStringLiteral("Arquivo nesta máquina"), this);
    rbArquivo_->setObjectName(QStringLiteral("rbArquivo"));
    rbServidor_ = new QRadioButton(QStringLiteral("Servidor Firebird"), this);
    rbServidor_->setObjectName(QStringLiteral("rbServidor"));
    // File mode is the default. It is checked before its toggled connection exists, so the
    // constructor's atualizaOpcoes call sets up the fields for it.
    rbArquivo_->setChecked(true);
    auto* modos = new QHBoxLayout;
    modos->addWidget(rbArquivo_);
    modos->addWidget(rbServidor_);
    modos->addStretch(1);
    grade->addLayout(modos, linha++, 1, 1, 3);
    // The mode radios belong to the Base details, so they are disabled whenever another main
    // option is chosen.
    detalhesBase_.push_back(rbArquivo_);
    detalhesBase_.push_back(rbServidor_);
    connect(rbArquivo_, &QRadioButton::toggled, this, [this] { atualizaOpcoes(); });
    edtArquivo_ = campo("edtArquivo", {}, this);
    edtArquivo_->setPlaceholderText(QStringLiteral(".../ARQ2026/ZEFRA2026.FDB"));
    // The file picker starts from the edit's current text and shows only .FDB or .fdb files.
    detalhe(detalhesBase_, QStringLiteral("Arquivo:"), edtArquivo_, [this] {
        const QString escolhido = QFileDialog::getOpenFileName(
            this, QStringLiteral("Selecione a base de dados do exercício"), edtArquivo_->text(),
            QStringLiteral("Bases Firebird (*.FDB *.fdb)"));
        if (!escolhido.isEmpty()) edtArquivo_->setText(nativa(escolhido));
    });
    edtServidor_ = campo("edtServidor", {}, this);
    edtServidor_->setPlaceholderText(QStringLiteral("nome ou endereço do servidor"));
    detalhe(detalhesBase_, QStringLiteral("Servidor:"), edtServidor_, {});
    edtCaminhoServidor_ = campo("edtCaminhoServidor", {}, this);
    edtCaminhoServidor_->setPlaceholderText(
        QStringLiteral("/dados/ZEFRA_8/DADOS/ARQ2026/ZEFRA2026.FDB"));
    detalhe(detalhesBase_, QStringLiteral("Caminho:"), edtCaminhoServidor_, {});
    edtPastaPrograma_ = campo("edtPastaPrograma", nativa(pastaPadraoDoPrograma()), this);
    detalhe(detalhesBase_, QStringLiteral("Gravar o ZEFRA.INI em:"), edtPastaPrograma_,
            pastaEm(edtPastaPrograma_, QStringLiteral("Selecione onde gravar o ZEFRA.INI")));

    opcao(rbDemonstracao_, "rbDemonstracao",
          QStringLiteral("Instalação de demonstração (um município fictício)"));
    edtPastaDemo_ = campo("edtPastaDemo", nativa(pastaPadraoDaDemonstracao()), this);
    detalhe(detalhesDemo_, QStringLiteral("Pasta:"), edtPastaDemo_,
            pastaEm(edtPastaDemo_, QStringLiteral("Selecione a pasta da demonstração")));
    layout->addLayout(grade);

    // The credentials of the database, for every choice.
    auto* credenciais = new QGridLayout;
    credenciais->setColumnStretch(3, 1);
    // The user field starts as ISC_USER, or SYSDBA when that is unset. usaCredenciais uses the
    // same fallback, so an untouched field counts as nothing typed.
    const QByteArray usuario = qgetenv("ISC_USER");
    edtUsuario_ =
        campo("edtUsuario",
              usuario.isEmpty() ? QStringLiteral("SYSDBA") : QString::fromUtf8(usuario), this);
    edtSenha_ = campo("edtSenha", {}, this);
    edtSenha_->setEchoMode(QLineEdit::Password);
    // The placeholder tells whether an empty password means ISC_PASSWORD or no password at all.
    edtSenha_->setPlaceholderText(qEnvironmentVariableIsSet("ISC_PASSWORD")
                                      ? QStringLiteral("a de ISC_PASSWORD")
                                      : QStringLiteral("nenhuma"));
    credenciais->addWidget(new QLabel(QStringLiteral("Usuário da base:"), this), 0, 0);
    credenciais->addWidget(edtUsuario_, 0, 1);
    credenciais->addWidget(new QLabel(QStringLiteral("Senha:"), this), 0, 2);
    credenciais->addWidget(edtSenha_, 0, 3);
    auto* nota = new QLabel(QStringLiteral("A senha não é gravada: vale só enquanto o programa "
                                           "estiver aberto. Para não digitá-la a cada início, "
                                           "use as variáveis ISC_USER e ISC_PASSWORD."),
                            this);
    nota->setObjectName(QStringLiteral("lblSenha"));
    nota->setWordWrap(true);
    credenciais->addWidget(nota, 1, 0, 1, 4);
    layout->addLayout(credenciais);

    lblSituacao_ = new QLabel(this);
    lblSituacao_->setObjectName(QStringLiteral("lblSituacao"));
    lblSituacao_->setWordWrap(true);
    lblSituacao_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblSituacao_->setMinimumHeight(90);
    lblSituacao_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblSituacao_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    lblSituacao_->setMargin(6);
    // Stretch 1 gives the status label the dialog's extra height, so long error causes stay
    // readable.
    layout->addWidget(lblSituacao_, 1);

    auto* botoes = new QHBoxLayout;
    btnTestar_ = new QPushButton(QStringLiteral("&Testar conexão"), this);
    btnTestar_->setObjectName(QStringLiteral("btnTestar"));
    btnOk_ = new QPushButton(QStringLiteral("&OK"), this);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    // As the default button, OK answers the Enter key.
    btnOk_->setDefault(true);
    btnCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar_->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnTestar_);
    botoes->addStretch(1);
    botoes->addWidget(btnOk_);
    botoes->addWidget(btnCancelar_);
    layout->addLayout(botoes);
    connect(btnTestar_, &QPushButton::clicked, this, &TFrmLocalizaInstalacao::testaConexao);
    connect(btnOk_, &QPushButton::clicked, this, &TFrmLocalizaInstalacao::confirma);
    // This reaches the overridden reject, which does nothing while a job runs.
    connect(btnCancelar_, &QPushButton::clicked, this, &TFrmLocalizaInstalacao::reject);

    // The demo when nothing was found; the folder when the remembered one is gone.
    const QString lembrada = rememberedInstallation();
    // The remembered folder fills the existing-installation field even when its ZEFRA.INI is gone,
    // so the user sees which folder failed. setChecked then fires toggled, which updates the
    // details.
    if (!lembrada.isEmpty()) {
        edtPastaExistente_->setText(nativa(lembrada));
        rbExistente_->setChecked(true);
    } else {
        rbDemonstracao_->setChecked(true);
    }
    resize(720, 560);
}

// Only checks the radio; the toggled connections then update which details are enabled.
void TFrmLocalizaInstalacao::escolheOpcao(Opcao opcao) {
    switch (opcao) {
        case Opcao::Existente:
            rbExistente_->setChecked(true);
            break;
        case Opcao::Base:
            rbBase_->setChecked(true);
            break;
        case Opcao::Demonstracao:
            rbDemonstracao_->setChecked(true);
            break;
    }
}

// Demonstracao is the fallback whenever neither of the first two options is checked.
TFrmLocalizaInstalacao::Opcao TFrmLocalizaInstalacao::opcao() const {
    if (rbExistente_->isChecked()) return Opcao::Existente;
    if (rbBase_->isChecked()) return Opcao::Base;
    return Opcao::Demonstracao;
}

// Whole groups follow their option first. Only when Base is chosen does the mode then pick between
// the file edit with its button and the server name and path edits.
void TFrmLocalizaInstalacao::atualizaOpcoes() {
    for (QWidget* w : detalhesExistente_) w->setEnabled(rbExistente_->isChecked());
    for (QWidget* w : detalhesBase_) w->setEnabled(rbBase_->isChecked());
    for (QWidget* w : detalhesDemo_) w->setEnabled(rbDemonstracao_->isChecked());
    if (rbBase_->isChecked()) {
        const bool servidor = rbServidor_->isChecked();
        edtArquivo_->setEnabled(!servidor);
        edtServidor_->setEnabled(servidor);
        edtCaminhoServidor_->setEnabled(servidor);
        for (QWidget* w : detalhesBase_)
            if (w->objectName() == QLatin1String("btnArquivo")) w->setEnabled(!servidor);
    }
}

QString TFrmLocalizaInstalacao::situacao() const { return lblSituacao_->text(); }

// Errors are drawn in dark red and every other status in kTeal; only the last text is kept.
void TFrmLocalizaInstalacao::mostraSituacao(const QString& texto, bool erro) {
    lblSituacao_->setStyleSheet(erro ? QStringLiteral("QLabel { color: #b00000; }")
                                     : "QLabel { color: " + kTeal + "; }");
    lblSituacao_->setText(texto);
}

// ocupada_ is the only gate: testaConexao, confirma, executa, reject and closeEvent all check it.
// The wait cursor shows while it is set.
void TFrmLocalizaInstalacao::setOcupada(bool ocupada) {
    ocupada_ = ocupada;
    for (QPushButton* b : {btnTestar_, btnOk_, btnCancelar_}) b->setEnabled(!ocupada);
    setCursor(ocupada ? Qt::WaitCursor : Qt::ArrowCursor);
}

// Example: with ISC_USER unset, user "SYSDBA" and an empty password, the process credentials are
// cleared and the environment's rule applies. User "joao" with an empty password sets joao with an
// empty password.
void TFrmLocalizaInstalacao::usaCredenciais() {
    // Typed credentials replace ISC_USER and ISC_PASSWORD for this process only; the
    // environment's (or SYSDBA without password) when nothing else was typed.
    const QByteArray usuario = edtUsuario_->text().trimmed().toUtf8();
    const QByteArray senha = edtSenha_->text().toUtf8();
    QByteArray doAmbiente = qgetenv("ISC_USER");
    if (doAmbiente.isEmpty()) doAmbiente = "SYSDBA";
    if (senha.isEmpty() && (usuario.isEmpty() || usuario == doAmbiente))
        setProcessCredentials({}, {});
    else
        setProcessCredentials(usuario, senha);
}

// Runs one job at a time. A finished previous thread is joined before trabalho_ is reassigned,
// since assigning to a joinable std::thread calls std::terminate.
void TFrmLocalizaInstalacao::executa(std::function<Resultado()> trabalho,
                                     std::function<void(Resultado)> fim) {
    if (ocupada_) return;
    if (trabalho_.joinable()) trabalho_.join();
    setOcupada(true);
    // trabalho runs off the window thread, so it must not touch widgets. fim runs back on the
    // window thread after the busy state is cleared, so fim may start another job or accept the
    // dialog.
    trabalho_ = std::thread([this, trabalho = std::move(trabalho), fim = std::move(fim)] {
        Resultado resultado = trabalho();
        QMetaObject::invokeMethod(
            this,
            [this, fim, resultado = std::move(resultado)]() mutable {
                setOcupada(false);
                fim(std::move(resultado));
            },
            Qt::QueuedConnection);
    });
}

// A copy of the form made on the window thread, so the worker reads no widget. Local paths are
// trimmed and turned to '/' separators; the server name is only trimmed.
TFrmLocalizaInstalacao::Pedido TFrmLocalizaInstalacao::pedido() const {
    auto texto = [](const QLineEdit* edit) {
        return QDir::fromNativeSeparators(edit->text().trimmed());
    };
    Pedido p;
    p.opcao = opcao();
    p.pastaExistente = texto(edtPastaExistente_);
    p.servidor = rbServidor_->isChecked();
    p.arquivo = texto(edtArquivo_);
    p.servidorNome = edtServidor_->text().trimmed();
    // A path on the server is the server's own: its separators stay as typed.
    p.caminho = edtCaminhoServidor_->text().trimmed();
    p.pastaPrograma = texto(edtPastaPrograma_);
    p.pastaDemo = texto(edtPastaDemo_);
    return p;
}

// Works only from the Pedido, so it can run on the worker. It fills pasta and check for each
// option, plus ini and aviso for Base and criarDemo for a demo folder without ZEFRA.INI.
TFrmLocalizaInstalacao::Resultado TFrmLocalizaInstalacao::tenta(const Pedido& p,
                                                                bool paraConfirmar) {
    Resultado r;
    r.opcao = p.opcao;
    switch (p.opcao) {
        case Opcao::Existente:
            r.pasta = p.pastaExistente;
            r.check = checkInstallation(r.pasta);
            break;
        case Opcao::Base: {
            r.pasta = p.pastaPrograma;
            if (p.servidor && p.servidorNome.isEmpty()) {
                r.check.cause = QStringLiteral("Informe o servidor.");
                break;
            }
            if (r.pasta.isEmpty()) {
                r.check.cause = QStringLiteral("Informe a pasta onde gravar o ZEFRA.INI.");
                break;
            }
            // In file mode the server part is empty and the local file is the path; in server mode
            // the server name goes with the path as typed.
            const IniText ini = zefraIniFor(
                {p.servidor ? p.servidorNome : QString(), p.servidor ? p.caminho : p.arquivo},
                r.pasta);
            if (!ini.error.isEmpty()) {
                r.check.cause = ini.error;
                break;
            }
            r.ini = ini.text;
            // The settings tried from a folder of their own, exactly as they will be written.
            QTemporaryDir prova;
            if (const Result escrito = writeZefraIni(prova.path(), ini.text); !escrito) {
                r.check.cause = escrito.error;
                break;
            }
            r.check = checkInstallation(prova.path());
            if (p.servidor)
                r.aviso =
                    "Com um servidor, as tabelas do tribunal (pasta TABDEF) e os parâmetros "
                    "do módulo ficam em " +
                    nativa(r.pasta) + ": copie para lá a pasta TABDEF da instalação da suíte.";
            break;
        }
        case Opcao::Demonstracao:
            r.pasta = p.pastaDemo;
            if (r.pasta.isEmpty()) {
                r.check.cause = QStringLiteral("Informe a pasta da demonstração.");
                break;
            }
            // Example: testing an empty new folder gives ok true with criarDemo, which
            // mostraResultado shows as "will be created". Confirming gives ok false, and confirma
            // then replaces the check after creating the demo.
            if (!temZefraIni(r.pasta)) {
                r.criarDemo = true;
                r.check.ok = !paraConfirmar;  // nothing to try before it is laid out
                break;
            }
            r.check = checkInstallation(r.pasta);
            break;
    }
    return r;
}

// A demo still to be created, a working connection (with any warning added) and a failure each get
// their own text. A failure also gets a next-step hint for the chosen option.
void TFrmLocalizaInstalacao::mostraResultado(const Resultado& r) {
    if (r.check.ok && r.criarDemo) {
        mostraSituacao("A demonstração será criada em " + nativa(r.pasta) +
                           " ao confirmar (OK): um município fictício com três entidades, "
                           "pronto para gerar todas as referências.",
                       false);
        return;
    }
    if (r.check.ok) {
        QString texto = "Conexão estabelecida: " + r.check.client + ", exercício " + r.check.year +
                        ".\nBase de dados: " + r.check.database;
        if (!r.aviso.isEmpty()) texto += "\n" + r.aviso;
        mostraSituacao(texto, false);
        return;
    }
    QString proximo;
    switch (r.opcao) {
        case Opcao::Existente:
            proximo = QStringLiteral(
                "Escolha a pasta que tem o ZEFRA.INI da suíte, ou outra "
                "opção.");
            break;
        case Opcao::Base:
            proximo = QStringLiteral(
                "Confira o arquivo (ou o servidor e o caminho nele) e as "
                "credenciais da base.");
            break;
        case Opcao::Demonstracao:
            proximo = QStringLiteral("Escolha uma pasta nova para a demonstração.");
            break;
    }
    mostraSituacao("Erro ao Conectar com a Base de Dados!\n" + r.check.cause + "\n" + proximo,
                   true);
}

// Credentials are set on the window thread before the worker starts, so the connection test uses
// what is typed now.
void TFrmLocalizaInstalacao::testaConexao() {
    if (ocupada_) return;
    usaCredenciais();
    mostraSituacao(QStringLiteral("Testando a conexão..."), false);
    executa([p = pedido()] { return tenta(p, false); },
            [this](Resultado r) { mostraResultado(r); });
}

// Same path as the test, but tenta is told it is confirming, and a missing demo is created on the
// worker before the result comes back.
void TFrmLocalizaInstalacao::confirma() {
    if (ocupada_) return;
    usaCredenciais();
    mostraSituacao(QStringLiteral("Testando a conexão..."), false);
    executa(
        [this, p = pedido()] {
            Resultado r = tenta(p, true);
            if (!r.criarDemo) return r;
            // The demo, laid out where the user said; its progress under the choices.
            const QString onde = "Criando a demonstração em " + nativa(r.pasta) + "...";
            // Called from the worker; each progress line is posted to the window thread under the
            // "Criando" heading.
            auto progresso = [this, onde](const QString& linha) {
                QMetaObject::invokeMethod(
                    this, [this, onde, linha] { mostraSituacao(onde + "\n" + linha, false); },
                    Qt::QueuedConnection);
            };
            // Cleared before the attempt so terminaConfirmacao sees the demo as done. If creation
            // throws, check.ok stays false from tenta and the exception text becomes the cause.
            r.criarDemo = false;
            try {
                demo::DemoOptions opcoes;
                opcoes.folder = r.pasta;
                demo::createDemoInstallation(opcoes, progresso);
                r.check = checkInstallation(r.pasta);
            } catch (const std::exception& e) {
                r.check.cause = QString::fromUtf8(e.what());
            }
            return r;
        },
        [this](Resultado r) { terminaConfirmacao(std::move(r)); });
}

// Stops on any failure and leaves the dialog open. For Base, the INI tried in the temporary folder
// is written to the real folder, after the user confirms replacing one that exists; declining or a
// failed write keeps the dialog open.
void TFrmLocalizaInstalacao::terminaConfirmacao(Resultado r) {
    mostraResultado(r);
    if (!r.check.ok || r.criarDemo) return;
    if (!r.ini.isEmpty()) {
        const QString existente = findFileNoCase(r.pasta, "ZEFRA.INI");
        if (QFileInfo::exists(existente) &&
            !caixas().pergunta(this, QStringLiteral("Atenção"),
                               "Já existe um ZEFRA.INI em " + nativa(r.pasta) +
                                   ".\rSubstituí-lo pelo desta base de dados?"))
            return;
        if (const Result escrito = writeZefraIni(r.pasta, r.ini); !escrito) {
            mostraSituacao(escrito.error + "\nEscolha outra pasta para o ZEFRA.INI.", true);
            return;
        }
    }
    // The absolute form is stored, so a relative folder typed by the user still works from any
    // working directory.
    pastaEscolhida_ = QDir(r.pasta).absolutePath();
    // Failing to remember only warns; the dialog still accepts and this run uses the folder.
    if (!rememberInstallation(pastaEscolhida_))
        caixas().mensagem(
            this, {QStringLiteral("Atenção"),
                   "A escolha não pôde ser guardada em " + nativa(rememberedInstallationFile()) +
                       ".\rO programa usa esta instalação agora e vai perguntar de novo "
                       "no próximo início.",
                   MessageIcon::Warning});
    // Only the field is cleared; the credentials usaCredenciais gave the process stay in effect.
    edtSenha_->clear();
    accept();
}

// Also covers the Escape key, which QDialog routes to reject.
void TFrmLocalizaInstalacao::reject() {
    if (ocupada_) return;
    QDialog::reject();
}

// The window stays open until the running job's result has been handled.
void TFrmLocalizaInstalacao::closeEvent(QCloseEvent* event) {
    if (ocupada_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Returns true when the program can go on: either no reason to ask or a choice was accepted. It
// returns false only when the dialog was cancelled, and the program folder is set only on accept.
bool localizaInstalacao(const QStringList& arguments) {
    const QString motivo = motivoParaLocalizar(arguments);
    if (motivo.isEmpty()) return true;
    TFrmLocalizaInstalacao janela(motivo);
    if (janela.exec() != QDialog::Accepted) return false;
    setProgramFolder(janela.pastaEscolhida());
    return true;
}

}  // namespace kumba
