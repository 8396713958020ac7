/*
 * Relates each deduction of the FUNDEB formation revenue to an account of the court's revenue
 * chart. leDeducoesTce reads the chart file that arquivoReceitasTce locates and keeps its 917
 * accounts. TFrmListaReceitaDeducao shows these accounts as a pick list that refuses synthetic
 * ones. TFrmReceitaDed edits only the COD_TCE column of RECORC_DEDUCOES through the shared
 * grid-edit helpers. It opens the list with the grid's hot key and paints a code red when it is
 * empty or, once the chart is loaded, is not one of the chart's analytic accounts.
 */
#include "desktop/parameters/Deducoes.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "app/DatabaseSession.h"
#include "app/RecordSet.h"
#include "app/Settings.h"
#include "app/TabelaEditavel.h"
#include "desktop/Caixas.h"
#include "files/accounting/MapeamentoReceita.h"
#include "sicap/Funcoes.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The one column the relationship window edits, writes back and marks red.
const QString kCodTce = QStringLiteral("COD_TCE");

// One account of the court's revenue chart, as the windows show it.
struct ContaTce {
    QString codigo;
    QString descricao;
    QString tipo;
    QString nivel;
};

// The deduction accounts (codes beginning with 917) of the court's revenue chart, in code
// order; the record-set engine's load error when the file cannot be read.
Result leDeducoesTce(std::vector<ContaTce>& contas) {
    RecordSet lista;
    // A load failure is returned as it came, and contas is left untouched.
    const Result lido = loadDataPacket(arquivoReceitasTce(), lista);
    if (!lido.ok) return lido;
    const int fCodigo = lista.fieldIndex(QStringLiteral("CODIGO"));
    const int fDescricao = lista.fieldIndex(QStringLiteral("DESCRICAO"));
    const int fTipo = lista.fieldIndex(QStringLiteral("TIPO"));
    const int fNivel = lista.fieldIndex(QStringLiteral("NIVEL"));
    // Without all four fields no account can be built, so the error names the file.
    if (fCodigo < 0 || fDescricao < 0 || fTipo < 0 || fNivel < 0)
        return Result::failure("O arquivo " + arquivoReceitasTce() +
                               QString::fromUtf8(" não tem os campos CODIGO, DESCRICAO, TIPO e "
                                                 "NIVEL."));
    // Values are decoded from Windows-1252 and trimmed, so codes compare without padding.
    auto texto = [&lista](int campo) {
        return fromWindows1252(lista.value(campo).toText()).trimmed();
    };
    for (lista.first(); !lista.eof(); lista.next()) {
        const QString codigo = texto(fCodigo);
        if (!codigo.startsWith(QLatin1String("917"))) continue;
        contas.push_back({codigo, texto(fDescricao), texto(fTipo), texto(fNivel)});
    }
    // The sort is by text, not by number. For example, "91711" comes before "9172". Equal codes
    // keep the order of the file.
    std::stable_sort(contas.begin(), contas.end(),
                     [](const ContaTce& a, const ContaTce& b) { return a.codigo < b.codigo; });
    return Result::success();
}

// The lookup's painting: synthetic rows in green, and bold when highlighted.
class DelegadoDeducoes : public DelegadoGrade {
  public:
    using DelegadoGrade::DelegadoGrade;

  protected:
    // A synthetic row (column 2 is "S") is drawn in bold only while it is selected or has focus.
    // Its colours come from setCores.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        DelegadoGrade::initStyleOption(option, index);
        if ((option->state & (QStyle::State_Selected | QStyle::State_HasFocus)) &&
            index.siblingAtColumn(2).data().toString() == QLatin1String("S"))
            option->font.setBold(true);
    }
};

}  // namespace

// The chart file is matched by name without regard to case, inside the folder that PASTA_SISTEMA
// gives for "TD".
QString arquivoReceitasTce() {
    return findFileNoCase(localPath(PASTA_SISTEMA(QStringLiteral("TD"))),
                          QString::fromLatin1(receita::kArquivoReceitasTce));
}

// --- TFrmListaReceitaDeducao -----------------------------------------------------------

TFrmListaReceitaDeducao::TFrmListaReceitaDeducao(QWidget* parent)
    : TJanelaLocaliza(parent), lista_(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("FrmListaReceitaDeducao"));
    setTitulo(QString::fromUtf8("   Listagem de Receitas de Dedução"));
    DBGrid1->setModel(lista_);
    auto* delegado = new DelegadoDeducoes(DBGrid1);
    // A highlighted row is orange, a synthetic row green, and other rows alternate. Row 0 gives
    // (0+1)%2 == 1, the darker colour, and row 1 the lighter one. Returning true means these
    // colours are always used.
    delegado->setCores(
        [this](const QModelIndex& index, bool destacada, QColor& fundo, QColor& texto) {
            texto = Qt::black;
            if (destacada)
                fundo = QColor(255, 182, 108);
            else if (sintetica(index.row()))
                fundo = QColor(192, 220, 192);
            else
                fundo = (index.row() + 1) % 2 == 1 ? QColor(218, 218, 197) : QColor(249, 249, 247);
            return true;
        });
    DBGrid1->setItemDelegate(delegado);
    lblDeducao = new QLabel(PnConf);
    lblDeducao->setObjectName(QStringLiteral("lblDeducao"));
    QFont negrito = lblDeducao->font();
    negrito.setBold(true);
    lblDeducao->setFont(negrito);
    // This cast requires PnConf's layout to be a QHBoxLayout. With stretch 1 the label fills the
    // space before the buttons.
    static_cast<QHBoxLayout*>(PnConf->layout())->insertWidget(0, lblDeducao, 1);
    // Enter accepts the dialog, and done still refuses a synthetic row.
    connect(DBGrid1, &GradeParametros::enter, this, &QDialog::accept);
    resize(820, 440);
}

void TFrmListaReceitaDeducao::abreLista() {
    // clear also drops the headers, so they are set again. On a read error the grid keeps only
    // these headers.
    lista_->clear();
    lista_->setHorizontalHeaderLabels({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
                                       QStringLiteral("TIPO"), QStringLiteral("NIVEL")});
    std::vector<ContaTce> contas;
    const Result lido = leDeducoesTce(contas);
    if (!lido.ok) {
        caixas().mensagem(this, {QStringLiteral("Erro"), lido.error, MessageIcon::Error});
        return;
    }
    for (const ContaTce& c : contas) {
        QList<QStandardItem*> linha;
        for (const QString& valor : {c.codigo, c.descricao, c.tipo, c.nivel}) {
            auto* item = new QStandardItem(valor);
            // The list is only for choosing, so its cells cannot be edited.
            item->setEditable(false);
            linha << item;
        }
        lista_->appendRow(linha);
    }
    // The rows' header is the grid's record indicator, without numbers.
    lista_->setVerticalHeaderLabels(QStringList(lista_->rowCount(), QString()));
    // The code whole on every row, also in bold on a highlighted synthetic row.
    QFont negrito = DBGrid1->font();
    negrito.setBold(true);
    const QFontMetrics medida(negrito);
    int codigo = 0;
    for (const ContaTce& c : contas) codigo = std::max(codigo, medida.horizontalAdvance(c.codigo));
    // The code column fits the widest code in bold, plus the focus frame margin and one pixel on
    // each side, plus 8, and is never under 140. For example, a 120 px code with a margin of 1
    // gives 120+12 = 132, so the column is 140.
    const int margens = 2 * (DBGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 8;
    DBGrid1->setColumnWidth(0, std::max(140, codigo + margens));
    DBGrid1->setColumnWidth(1, 470);
    DBGrid1->setColumnWidth(2, 50);
    if (lista_->rowCount() > 0) DBGrid1->setCurrentIndex(lista_->index(0, 0));
}

// Rows out of range, including -1 for no choice, count as not synthetic.
bool TFrmListaReceitaDeducao::sintetica(int linha) const {
    return linha >= 0 && linha < lista_->rowCount() &&
           lista_->item(linha, 2)->text() == QLatin1String("S");
}

// Empty when no row is chosen, and the caller then writes nothing.
QString TFrmListaReceitaDeducao::codigo() const {
    const int linha = linhaEscolhida();
    return linha < 0 || linha >= lista_->rowCount() ? QString() : lista_->item(linha, 0)->text();
}

// While a synthetic row is chosen, the dialog shows the warning and stays open. Otherwise the base
// class closes it with resultado.
void TFrmListaReceitaDeducao::done(int resultado) {
    if (sintetica(linhaEscolhida())) {
        caixas().mensagem(this, {QString::fromUtf8("Atenção"),
                                 QString::fromUtf8("Conta Sintética não pode ser Relacionada!"),
                                 MessageIcon::Warning});
        return;
    }
    TJanelaLocaliza::done(resultado);
}

// --- TFrmReceitaDed --------------------------------------------------------------------

TFrmReceitaDed::TFrmReceitaDed(DatabaseSession& session, QWidget* parent)
    : TFormBase(parent), session_(session), tabela_(new TabelaEditavel(session, this)) {
    setObjectName(QStringLiteral("FrmReceitaDed"));
    setTitulo(QString::fromUtf8("   Relacionamento das Receitas de Dedução"));
    // The deductions of the FUNDEB formation (9510...) on revenue sheets in force, of valid
    // accounts.
    tabela_->defineConsulta(
        "SELECT DISTINCT D.CODRE_REF, D.FICHA, D.CODRE, T.NOMRE, T.TIPO, T.NIVEL, D.COD_TCE "
        "FROM RECORC_DEDUCOES D INNER JOIN RECDIS R ON R.CODRE = D.CODRE "
        "INNER JOIN RECTAB T ON T.CODRE = D.CODRE "
        "WHERE R.EXTRA = 'N' AND SUBSTRING(D.CODRE_REF FROM 1 FOR 4) = '9510' AND "
        "T.VALIDO = 'S' ORDER BY D.CODRE, D.FICHA");
    // Saves are written to RECORC_DEDUCOES by CODRE_REF and FICHA, which are hidden after each
    // reset.
    tabela_->defineTabela(QStringLiteral("RECORC_DEDUCOES"),
                          {QStringLiteral("CODRE_REF"), QStringLiteral("FICHA")});
    tabela_->defineCamposEditaveis({kCodTce});
    // The account's name, kind and level come from the chart: only the code is written.
    tabela_->defineCamposGravados({kCodTce});
    // Rows are only related to a code, never added.
    tabela_->setPermiteInserir(false);
    tabela_->defineTitulo(QStringLiteral("CODRE"), QStringLiteral("Receita"));
    tabela_->defineTitulo(QStringLiteral("NOMRE"), QString::fromUtf8("Descrição"));
    tabela_->defineTitulo(QStringLiteral("TIPO"), QStringLiteral("Tipo"));
    tabela_->defineTitulo(QStringLiteral("NIVEL"), QString::fromUtf8("Nível"));
    tabela_->defineTitulo(kCodTce, QString::fromUtf8("Código TCE"));
    DBGrid1 = new GradeParametros(this);
    DBGrid1->setModel(tabela_);
    areaCliente()->addWidget(DBGrid1, 1);
    for (QPushButton* b : {BtnIncluir, BtnExcluir, BtnLocalizar, BtnImprimir}) painel(b)->hide();
    painel(BtnSair)->show();

    // The common painting, with the court code marked red when it is missing or not one of
    // the court's analytic deduction accounts.
    DBGrid1->delegado()->setCores(
        [this](const QModelIndex& index, bool destacada, QColor& fundo, QColor&) {
            if (tabela_->nomeDoCampo(index.column()) != kCodTce || !codigoInvalido(index.row()))
                return false;
            // A stronger red on the highlighted cell keeps the marking visible under the
            // highlight.
            fundo = destacada ? QColor(Qt::red) : QColor(255, 128, 128);
            return true;
        });

    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmReceitaDed::Alterar);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmReceitaDed::Confirmar);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmReceitaDed::Cancelar);
    // The grid's hot key opens the list only in edit mode.
    connect(DBGrid1, &GradeParametros::teclaDeAtalho, this, [this] {
        if (emEdicao()) LocalizaDeducao();
    });
    // The model's columns come back with each reset, so the hidden keys and the widths are applied
    // again every time.
    connect(tabela_, &QAbstractItemModel::modelReset, this, [this] {
        for (const char* oculto : {"CODRE_REF", "FICHA"})
            DBGrid1->setColumnHidden(tabela_->campo(QString::fromLatin1(oculto)), true);
        DBGrid1->setColumnWidth(tabela_->campo(QStringLiteral("CODRE")), 190);
        DBGrid1->setColumnWidth(tabela_->campo(QStringLiteral("NOMRE")), 300);
        DBGrid1->setColumnWidth(tabela_->campo(QStringLiteral("TIPO")), 45);
        DBGrid1->setColumnWidth(tabela_->campo(QStringLiteral("NIVEL")), 45);
    });
    resize(860, 460);
}

// Closes the record set the window opened.
TFrmReceitaDed::~TFrmReceitaDed() { tabela_->fecha(); }

void TFrmReceitaDed::showEvent(QShowEvent* event) {
    TFormBase::showEvent(event);
    tabela_->abre();
    // The chart is read again on each showing, so a file replaced since the last showing is used.
    carregaListaTce();
    if (tabela_->rowCount() > 0) DBGrid1->selectRow(0);
    BLOQUEIA_EDICAO(this);
}

void TFrmReceitaDed::carregaListaTce() {
    // The state is cleared first, so a missing or unreadable file leaves listaCarregada_ false and
    // only empty codes are marked.
    analiticas_.clear();
    listaCarregada_ = false;
    // Without the file only the empty codes are marked.
    if (!QFileInfo::exists(arquivoReceitasTce())) return;
    std::vector<ContaTce> contas;
    const Result lido = leDeducoesTce(contas);
    if (!lido.ok) {
        caixas().mensagem(this, {QStringLiteral("Erro"), lido.error, MessageIcon::Error});
        return;
    }
    // Only accounts of type "A" are valid codes. They are kept as Latin-1 bytes for comparison
    // with the stored code.
    for (const ContaTce& c : contas)
        if (c.tipo == QLatin1String("A")) analiticas_.insert(c.codigo.toLatin1());
    listaCarregada_ = true;
}

bool TFrmReceitaDed::codigoInvalido(int linha) const {
    const QString codigo = tabela_->texto(linha, kCodTce);
    if (codigo.isEmpty()) return true;
    // The stored code, passed through SO_NUMEROS, must be one of the analytic codes. Before the
    // chart is loaded, any non-empty code passes.
    return listaCarregada_ && !analiticas_.contains(SO_NUMEROS(codigo.toLatin1()));
}

void TFrmReceitaDed::Alterar() {
    // Edit mode puts the hot key in the COD_TCE header.
    entraNaEdicaoDaGrade(this, DBGrid1, *tabela_, kCodTce, QString::fromUtf8("Código TCE (F2)"));
}

void TFrmReceitaDed::voltaAoModoConsulta() {
    saiDaEdicaoDaGrade(this, DBGrid1, *tabela_, kCodTce, QString::fromUtf8("Código TCE"));
}

void TFrmReceitaDed::Confirmar() {
    // The shared save gets the failure message and voltaAoModoConsulta as the way to leave edit
    // mode.
    confirmaNaGrade(this, DBGrid1, *tabela_, QStringLiteral("Erro ao Gravar"),
                    [this] { voltaAoModoConsulta(); });
}

void TFrmReceitaDed::Cancelar() {
    cancelaNaGrade(DBGrid1, *tabela_, [this] { voltaAoModoConsulta(); });
}

void TFrmReceitaDed::LocalizaDeducao() {
    const int linha = DBGrid1->linhaAtual();
    if (linha < 0) return;
    // The editor closes first so that text typed in the cell reaches the row before the list
    // opens.
    DBGrid1->fechaEditor();
    TFrmListaReceitaDeducao lista(this);
    // The list's label names the deduction being related, for example "CODRE - NOMRE".
    lista.lblDeducao->setText(tabela_->texto(linha, QStringLiteral("CODRE")) + " - " +
                              tabela_->texto(linha, QStringLiteral("NOMRE")));
    if (lista.exec() != QDialog::Accepted) return;
    const QString codigo = lista.codigo();
    // Cancelling or choosing nothing leaves COD_TCE as it was.
    if (codigo.isEmpty()) return;
    tabela_->defineTexto(linha, kCodTce, codigo);
}

}  // namespace kumba
