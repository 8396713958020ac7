/*
 * The program's main window: a banner with a Sair button sits over a row made of a fixed-width
 * group bar, two side panels, the work area and a status bar. The group bar's tool buttons come
 * from the kGeracao and kParametros tables. Each button calls a member that either puts a window
 * in the work area through ABRE or runs a modal dialog on programa_.DM. The work area stacks the
 * background panel and at most one child window, held in filho_. After the window is first shown,
 * conecta opens the session, fills the year and client panes and imports the link catalog; a
 * failure ends the program with exit code 1.
 */
#include "desktop/TFrmPrincipalKUMBA.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "app/DatabaseSession.h"
#include "app/ImportaVinculos.h"
#include "app/Installation.h"
#include "app/Settings.h"
#include "desktop/Caixas.h"
#include "desktop/Programa.h"
#include "desktop/TFrmGerador.h"
#include "desktop/TFrmRemessas.h"
#include "desktop/TfrmAguardeVista.h"
#include "desktop/parameters/Cadastros.h"
#include "desktop/parameters/Deducoes.h"
#include "desktop/parameters/OrgaoUnidade.h"
#include "desktop/parameters/Publicacao.h"
#include "desktop/parameters/Vinculos.h"
#include "generation/ErrorLog.h"
#include "generation/ErrorLogHeader.h"
#include "sicap/Funcoes.h"

namespace kumba {

namespace {

// Pen colour of the scrolling status text.
const QString kTeal = QStringLiteral("#008080");

// The status bar's scrolling text: it moves from the right end of its pane to the left
// end and starts again, always whole (a pane narrower than the text shows it from its
// start, still). Its left edge is kept in the property "posicao".
class TextoRolante : public QWidget {
  public:
    // The minimum size fits the whole bold text plus 8 pixels across and 4 down. The timer moves
    // the text every 60 ms.
    TextoRolante(const QString& texto, QWidget* parent) : QWidget(parent), texto_(texto) {
        setObjectName(QStringLiteral("stbRolante"));
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        setMinimumWidth(fontMetrics().horizontalAdvance(texto_) + 8);
        setMinimumHeight(fontMetrics().height() + 4);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            // folga is the free room to the right of the text. Each tick moves the text 2 pixels
            // left, and at 0 it jumps back to folga. Example: pane 300 wide and text 200 wide
            // gives folga 100, so the position runs 0, 100, 98, …, 2, 0, 100. A pane narrower than
            // the text gives folga 0, so the position stays 0. The std::min keeps the text whole
            // after the pane shrinks mid-run.
            const int folga = std::max(width() - fontMetrics().horizontalAdvance(texto_), 0);
            posicao_ = posicao_ <= 0 ? folga : std::min(posicao_ - 2, folga);
            setProperty("posicao", posicao_);
            update();
        });
        // 2 pixels every 60 ms is about 33 pixels a second.
        timer->start(60);
        // The text starts in view, at the left.
        setProperty("posicao", posicao_);
    }
    const QString& texto() const { return texto_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor(kTeal));
        // The rectangle starts at the current position and ends at the pane's right edge; left
        // alignment puts the text's left edge at posicao_.
        p.drawText(QRect(posicao_, 0, width() - posicao_, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, texto_);
    }

  private:
    QString texto_;
    int posicao_ = 0;
};

// The background panel of the empty working area.
class Fundo : public QWidget {
  public:
    // The palette fills the area around the picture, which paintEvent draws on top.
    explicit Fundo(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("pnFundo"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(233, 241, 241));
        setPalette(pal);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The picture is loaded on each paint and centred. Example: an 800×600 panel has centre
        // (399,299) and a 200×100 picture has centre (99,49), so the picture's top-left is drawn
        // at (300,250).
        const QPixmap picture(QStringLiteral(":/kumba/fundo.png"));
        p.drawPixmap(rect().center() - picture.rect().center(), picture);
    }
};

// One group-bar entry: the visible text, an icon name resolved as :/kumba/<imagem>.png, the object
// name, and the member to call.
struct Botao {
    const char* texto;
    const char* imagem;
    const char* nome;
    void (TFrmPrincipalKUMBA::*acao)();  // nullptr: its window is not part of the program yet
};

// The group bar, from top to bottom.
const Botao kGeracao[] = {
    {"Gerador XML", "gerador", "btnGeradorXML", &TFrmPrincipalKUMBA::GeradorXML},
    {"Log de Erros", "log", "btnLogErros", &TFrmPrincipalKUMBA::LogDeErros},
    {"Remessas", "remessas", "btnRemessas", &TFrmPrincipalKUMBA::Remessas},
    {"Publ. RGF/RREO", "publicacao", "btnPublicacao", &TFrmPrincipalKUMBA::Publicacao},
};
const Botao kParametros[] = {
    {"Org/Unid. Receitas", "orgao", "btnOrgUnidReceitas", &TFrmPrincipalKUMBA::OrgUnidReceitas},
    {"Tipo Unid.Orçam.", "unidade", "btnTipoUnidOrcam", &TFrmPrincipalKUMBA::TipoUnidOrcam},
    {"Tipo Conta Banc.", "conta", "btnTipoContaBanc", &TFrmPrincipalKUMBA::TipoContaBanc},
    {"Tipo Ficha Extra", "extra", "btnTipoFichaExtra", &TFrmPrincipalKUMBA::TipoFichaExtra},
    {"Cad. Vinculo", "vinculo", "btnCadVinculo", &TFrmPrincipalKUMBA::CadVinculo},
    {"Vinculo TCE/TO", "vinculotce", "btnVinculoTCE", &TFrmPrincipalKUMBA::VinculoTCE},
    {"Receitas Deduç.", "deducao", "btnReceitasDeduc", &TFrmPrincipalKUMBA::ReceitasDeducao},
};

}  // namespace

// Lays out the banner above a row of group bar, left panel, work area and right panel, then adds
// the status bar.
TFrmPrincipalKUMBA::TFrmPrincipalKUMBA(Programa& programa, QWidget* parent)
    : QMainWindow(parent), programa_(programa) {
    setObjectName(QStringLiteral("FrmPrincipalKUMBA"));
    setWindowTitle(tituloDoPrograma(programa_.arquivoDoPrograma, programa_.debug));
    setMinimumSize(800, 560);

    auto* central = new QWidget(this);
    auto* vertical = new QVBoxLayout(central);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);
    vertical->addWidget(criaBanner());

    auto* horizontal = new QHBoxLayout;
    horizontal->setContentsMargins(0, 0, 0, 0);
    horizontal->setSpacing(0);
    horizontal->addWidget(criaBarraDeGrupos());
    pnEsquerdo_ = new QWidget(central);
    pnEsquerdo_->setObjectName(QStringLiteral("pnEsquerdo"));
    pnDireito_ = new QWidget(central);
    pnDireito_->setObjectName(QStringLiteral("pnDireito"));
    // Both side panels get the same fill so they read as one margin around the work area.
    for (QWidget* lateral : {pnEsquerdo_, pnDireito_}) {
        lateral->setAutoFillBackground(true);
        QPalette pal = lateral->palette();
        pal.setColor(QPalette::Window, QColor(214, 226, 226));
        lateral->setPalette(pal);
    }
    area_ = new QWidget(central);
    area_->setObjectName(QStringLiteral("areaTrabalho"));
    // pilha_ holds the background panel plus the child window that ABRE puts in.
    pilha_ = new QStackedLayout(area_);
    pilha_->setContentsMargins(0, 0, 0, 0);
    pnFundo_ = new Fundo(area_);
    pilha_->addWidget(pnFundo_);
    horizontal->addWidget(pnEsquerdo_);
    // Only the work area stretches; the side panels' widths are set by ajustaLaterais.
    horizontal->addWidget(area_, 1);
    horizontal->addWidget(pnDireito_);
    vertical->addLayout(horizontal, 1);
    setCentralWidget(central);

    criaBarraDeStatus();
    // Side widths for the starting size; resizeEvent keeps them right afterwards.
    ajustaLaterais();
}

TFrmPrincipalKUMBA::~TFrmPrincipalKUMBA() {
    // The child window is destroyed with the base classes, when this window is no longer
    // whole: its destroyed signal must not reach filhoDestruido then.
    if (filho_) disconnect(filho_.data(), &QObject::destroyed, this, nullptr);
}

// Without an existing program file the title is just the object name. The build's file date and
// VERSAO_EXE go in only when that file is found.
QString TFrmPrincipalKUMBA::tituloDoPrograma(const QString& arquivoDoPrograma, bool debug) {
    QString titulo = QStringLiteral("FrmPrincipalKUMBA");
    const QFileInfo arquivo(arquivoDoPrograma);
    if (!arquivoDoPrograma.isEmpty() && arquivo.exists()) {
        const QDateTime quando = arquivo.lastModified();
        // The short date, a space and the long time; no time at midnight.
        QString data = quando.toString(QStringLiteral("dd/MM/yyyy"));
        // Only a time of exactly 00:00:00 is dropped; a file changed at 00:00:05 still shows its
        // time.
        if (quando.time() != QTime(0, 0)) data += quando.toString(QStringLiteral(" HH:mm:ss"));
        titulo =
            "ZEFRA 8.0 - MÓDULO TCE-TO - Atualizado dia " + data + " - Versão: " + VERSAO_EXE();
    }
    // The debug mark is added whether or not the file was found.
    if (debug) titulo += QStringLiteral(" (Debug)");
    return titulo;
}

// Splits whatever exceeds 1024 pixels equally between the two side panels. Example: 1280 gives
// (1280−1024)/2 = 128 per side; 1024 or less gives 0, so the panels take no room.
int TFrmPrincipalKUMBA::larguraLateral(int largura) {
    if (largura <= 1024) return 0;
    return static_cast<int>(ARREDONDA(0, (largura - 1024) / 2.0));
}

// The 64-pixel banner stretches its picture to the window's width. The stretch pushes the Sair
// button to the right end.
QWidget* TFrmPrincipalKUMBA::criaBanner() {
    auto* banner = new QLabel;
    banner->setObjectName(QStringLiteral("imgBanner"));
    banner->setFixedHeight(64);
    banner->setScaledContents(true);
    banner->setPixmap(QPixmap(QStringLiteral(":/kumba/banner.png")));
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(8, 8, 12, 8);
    layout->addStretch(1);
    auto* sair = new QPushButton(QIcon(QStringLiteral(":/kumba/sair.png")), QStringLiteral("Sair"));
    sair->setObjectName(QStringLiteral("btnSair"));
    sair->setIconSize(QSize(24, 24));
    sair->setMinimumHeight(40);
    sair->setCursor(Qt::PointingHandCursor);
    connect(sair, &QPushButton::clicked, this, &TFrmPrincipalKUMBA::Sair);
    layout->addWidget(sair);
    return banner;
}

QWidget* TFrmPrincipalKUMBA::criaBarraDeGrupos() {
    auto* barra = new QWidget;
    barra->setObjectName(QStringLiteral("gbPrincipal"));
    barra->setFixedWidth(170);
    barra->setAutoFillBackground(true);
    barra->setStyleSheet(QStringLiteral(
        "#gbPrincipal { background: #e4eded; border-right: 1px solid #9cb8b8; }"
        "QLabel[grupo=\"true\"] { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
        "stop:0 #103a68, stop:1 #008080); color: white; font-weight: bold; padding: 5px; }"
        "QToolButton { border: none; padding: 4px; text-align: left; }"
        "QToolButton:hover { background: #cfe3e3; }"
        "QToolButton:disabled { color: #8a9a9a; }"));
    auto* layout = new QVBoxLayout(barra);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // Builds one titled group. A table entry with a null member becomes a disabled button; the
    // others call their member on this window when clicked.
    auto grupo = [&](const QString& titulo, const char* nome, const auto& botoes) {
        auto* cabecalho = new QLabel(titulo, barra);
        cabecalho->setObjectName(QString::fromLatin1(nome));
        cabecalho->setProperty("grupo", true);
        layout->addWidget(cabecalho);
        for (const Botao& b : botoes) {
            auto* botao = new QToolButton(barra);
            botao->setObjectName(QString::fromLatin1(b.nome));
            botao->setText(QString::fromUtf8(b.texto));
            botao->setIcon(QIcon(":/kumba/" + QString::fromLatin1(b.imagem) + ".png"));
            botao->setIconSize(QSize(32, 32));
            botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            botao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            botao->setAutoRaise(true);
            if (b.acao) {
                // The member pointer is captured by value, so the slot calls it on this window
                // whatever table entry it came from.
                const auto acao = b.acao;
                connect(botao, &QToolButton::clicked, this, [this, acao] { (this->*acao)(); });
            } else {
                botao->setEnabled(false);
            }
            layout->addWidget(botao);
            // botoes_ is what botao() searches, so a button's visible text is its key there.
            botoes_.push_back(botao);
        }
    };
    grupo(QStringLiteral("Geração"), "grpGeracao", kGeracao);
    layout->addSpacing(6);
    grupo(QStringLiteral("Parâmetros"), "grpParametros", kParametros);
    layout->addStretch(1);
    return barra;
}

// The scrolling text takes the spare width. The version, year and client panes stay at the right
// end; conecta completes the year after "Ex: " and fills the client.
void TFrmPrincipalKUMBA::criaBarraDeStatus() {
    QStatusBar* barra = statusBar();
    barra->setObjectName(QStringLiteral("StatusBar"));
    barra->setSizeGripEnabled(false);
    barra->addWidget(
        new TextoRolante(QStringLiteral("Tribunal de Contas do Estado do Tocantins"), barra), 1);
    stbVersao_ = new QLabel("Vrs: " + VERSAO_EXE(), barra);
    stbVersao_->setObjectName(QStringLiteral("stbVersao"));
    stbExercicio_ = new QLabel(QStringLiteral("Ex: "), barra);
    stbExercicio_->setObjectName(QStringLiteral("stbExercicio"));
    stbCliente_ = new QLabel(barra);
    stbCliente_->setObjectName(QStringLiteral("stbCliente"));
    stbVersao_->setMinimumWidth(110);
    stbExercicio_->setMinimumWidth(80);
    stbCliente_->setMinimumWidth(300);
    for (QLabel* pane : {stbVersao_, stbExercicio_, stbCliente_}) {
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        barra->addPermanentWidget(pane);
    }
}

// Returns the first button whose text equals texto, or nullptr. The two tables' texts are all
// distinct, so at most one can match.
QToolButton* TFrmPrincipalKUMBA::botao(const QString& texto) const {
    for (QToolButton* b : botoes_)
        if (b->text() == texto) return b;
    return nullptr;
}

void TFrmPrincipalKUMBA::ajustaLaterais() {
    const int lateral = larguraLateral(width());
    pnEsquerdo_->setFixedWidth(lateral);
    pnDireito_->setFixedWidth(lateral);
}

void TFrmPrincipalKUMBA::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ajustaLaterais();
}

// mostrada_ limits the connection to the first showing. The zero-delay timer runs it once the
// event loop has painted the window.
void TFrmPrincipalKUMBA::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (mostrada_) return;
    mostrada_ = true;
    // After the window appears: the connection, then the year and client.
    QTimer::singleShot(0, this, [this] { conecta(); });
}

// Returns false after showing the cause, closing the window and ending the event loop with code 1.
// When cadcli has rows, MEXER fills the year pane and the trimmed CLNT1 fills the client pane.
bool TFrmPrincipalKUMBA::conecta() {
    const QString causa = abreConexao(programa_.DM);
    if (!causa.isEmpty()) {
        caixas().mensagem(this,
                          {QStringLiteral("Erro"), mensagemDeConexao(causa), MessageIcon::Error});
        close();
        QCoreApplication::exit(1);
        return false;
    }
    const RecordSet cadcli = programa_.DM.query("select clnt1,mexer from cadcli");
    if (!cadcli.isEmpty()) {
        stbExercicio_->setText("Ex: " + cadcli.value(QStringLiteral("MEXER")).toString());
        stbCliente_->setText(cadcli.value(QStringLiteral("CLNT1")).toString().trimmed());
    }
    importaCatalogoDeVinculos();
    return true;
}

void TFrmPrincipalKUMBA::importaCatalogoDeVinculos() {
    // Once per showing of the window: the wait window processes events, and a second
    // call from them would import beside the first.
    if (catalogoVerificado_) return;
    catalogoVerificado_ = true;
    // The first callback creates and shows the wait window and the second destroys it. The
    // unique_ptr also removes it when the function returns.
    std::unique_ptr<TfrmAguardeVista> aguarde;
    const ResultadoDaImportacao resultado = importaVinculosTCE(
        programa_.DM, {},
        [&] {
            aguarde = std::make_unique<TfrmAguardeVista>(this);
            aguarde->setCaption(QStringLiteral("Importando Vínculo do TCE-(AL/TO)"));
            aguarde->mostra();
        },
        [&] { aguarde.reset(); });
    // A message box appears only when the import produced text.
    if (!resultado.mensagem.text.isEmpty()) caixas().mensagem(this, resultado.mensagem);
}

// Empty means the session is open. A SessionError gives its message and any other std::exception
// gives what() as UTF-8; other exceptions propagate to the caller.
QString TFrmPrincipalKUMBA::abreConexao(DatabaseSession& sessao) {
    if (sessao.isOpen()) return {};
    // The settings first: a missing or yearless ZEFRA.INI says so, not what a session
    // opened without one would say.
    if (const QString problema = settingsProblem(); !problema.isEmpty()) return problema;
    try {
        sessao.open();
    } catch (const SessionError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The parts are joined by \r, with a doubled \r leaving an empty line between the failure, the
// cause and the hint about kumba --localizar.
QString TFrmPrincipalKUMBA::mensagemDeConexao(const QString& causa) {
    return "Erro ao Conectar com a Base de Dados!\rO Módulo será Finalizado!!\r\r" + causa +
           "\r\rPara escolher outra instalação, abra o programa com kumba --localizar (no menu: "
           "Kumba, ação \"Localizar instalação\").";
}

// Replaces the child window in the work area with the one cria builds and returns the child now
// shown. abrindo_ stops a second call, made from events the wait window processes, from opening
// beside the first; that call gets the current child. A visible child that refuses to close stays
// and is returned unchanged.
QWidget* TFrmPrincipalKUMBA::ABRE(const std::function<QWidget*(QWidget* parent)>& cria) {
    if (abrindo_) return filho_;
    abrindo_ = true;
    auto aguarde = std::make_unique<TfrmAguardeVista>(this);
    aguarde->mostra();
    try {
        if (filho_ && filho_->isVisible()) {
            QWidget* anterior = filho_;
            if (!anterior->close()) {
                abrindo_ = false;
                return anterior;
            }
            // The old child leaves the stack before deletion so the stack never points at a
            // deleted widget.
            pilha_->removeWidget(anterior);
            delete anterior;
        }
        // Updates stay off while the old child is replaced, and both the normal and the exception
        // paths turn them back on.
        setUpdatesEnabled(false);
        QWidget* novo = cria(area_);
        // Closing the child deletes it. Its destroyed signal then reaches filhoDestruido, which
        // shows the background again.
        novo->setAttribute(Qt::WA_DeleteOnClose);
        connect(novo, &QObject::destroyed, this, &TFrmPrincipalKUMBA::filhoDestruido);
        filho_ = novo;
        pilha_->addWidget(novo);
        pilha_->setCurrentWidget(novo);
        pnFundo_->hide();
        novo->show();
        setUpdatesEnabled(true);
    } catch (...) {
        setUpdatesEnabled(true);
        abrindo_ = false;
        throw;  // the wait window goes first; then the handler shows the error
    }
    abrindo_ = false;
    return filho_;
}

void TFrmPrincipalKUMBA::filhoDestruido() {
    // With no child window the background panel is shown again.
    if (filho_) return;
    pilha_->setCurrentWidget(pnFundo_);
    pnFundo_->show();
}

// The generator gets a callback that opens another window by clicking the group-bar button with
// that text. Example: "Remessas" clicks btnRemessas and so runs Remessas. It returns false for an
// unknown text or a disabled button.
void TFrmPrincipalKUMBA::GeradorXML() {
    ABRE([this](QWidget* parent) {
        auto* gerador = new TFrmGerador(programa_, parent);
        gerador->setAbreJanela([this](const QString& texto) {
            QToolButton* b = botao(texto);
            if (!b || !b->isEnabled()) return false;
            b->click();
            return true;
        });
        return gerador;
    });
}

// With no log file only an information box is shown. Otherwise the file is loaded, and a load
// failure shows its error text.
void TFrmPrincipalKUMBA::LogDeErros() {
    const QString arquivo = ErrorLog::filePath();
    if (!QFileInfo::exists(arquivo)) {
        caixas().mensagem(this,
                          {QStringLiteral("Atenção"), QStringLiteral("Não há registros de Log!"),
                           MessageIcon::Information});
        return;
    }
    // While a run writes to the session's log, the file is shown from a log of its own.
    const auto* gerador = qobject_cast<const TFrmGerador*>(filho_.data());
    ErrorLog proprio;
    ErrorLog& log = gerador && gerador->emExecucao() ? proprio : programa_.CdsLog;
    const Result lido = log.load(arquivo);
    if (!lido) {
        caixas().mensagem(this, {QStringLiteral("Erro"), lido.error, MessageIcon::Error});
        return;
    }
    // Each printed page says which run it is the log of.
    caixas().visualiza(this,
                       withErrorLogHeader(log.report(), errorLogHeader(arquivo, &programa_.DM)));
}

// This and the parameter windows below run as modal dialogs on the stack against programa_.DM.
// They are gone on return and never enter the work area.
void TFrmPrincipalKUMBA::Remessas() {
    TFrmRemessas janela(programa_.DM, this);
    janela.exec();
}

void TFrmPrincipalKUMBA::CadVinculo() {
    TFrmCadVinculo janela(programa_.DM, this);
    janela.exec();
}

void TFrmPrincipalKUMBA::VinculoTCE() {
    TFrmVinculo janela(programa_.DM, this);
    janela.exec();
}

void TFrmPrincipalKUMBA::OrgUnidReceitas() {
    TFEntidadeCODLO janela(programa_.DM, this);
    janela.exec();
}

void TFrmPrincipalKUMBA::ReceitasDeducao() {
    TFrmReceitaDed janela(programa_.DM, this);
    janela.exec();
}

void TFrmPrincipalKUMBA::Publicacao() {
    TFrmPublicacao janela(programa_.DM, this);
    janela.exec();
}

void TFrmPrincipalKUMBA::TipoUnidOrcam() {
    TFrmUnidOrc janela(programa_.DM, this);
    janela.exec();
}

void TFrmPrincipalKUMBA::TipoContaBanc() {
    TFrmContaBancaria janela(programa_.DM, this);
    janela.exec();
}

void TFrmPrincipalKUMBA::TipoFichaExtra() {
    TFrmExtra janela(programa_.DM, this);
    janela.exec();
}

// With a visible child, the first press only closes that child. A later press asks before closing
// the program.
void TFrmPrincipalKUMBA::Sair() {
    if (filho_ && filho_->isVisible()) {
        filho_->close();
        return;
    }
    if (caixas().pergunta(this, QStringLiteral("Atenção"),
                          QStringLiteral("Deseja Finalizar o Módulo TCE-TO?")))
        close();
}

// If the child refuses to close, the event is ignored and the main window stays open.
void TFrmPrincipalKUMBA::closeEvent(QCloseEvent* event) {
    // A child window in the middle of a run stops it before the program ends.
    if (filho_ && !filho_->close()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace kumba
