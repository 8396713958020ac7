/*
 * Lets the user set each entity's default organ/unit code (TABEMPRESA.CODLO_TCE) in an editable
 * grid, or pick it from a lookup of the organ/unit pairs that entity's budget uses.
 * TFEntidadeCODLO loads every entity each time it is shown. F2 in the grid opens
 * TFrmLocOrgaoUnidade filtered by the current row's entity, and the chosen pair is written into
 * that row's code and unit name as pending changes. "&OK" sends the pending changes in one
 * database transaction and commits only when none failed; "&Voltar" closes without saving.
 */
#include "desktop/parameters/OrgaoUnidade.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DatabaseSession.h"
#include "app/Firebird.h"
#include "app/TabelaEditavel.h"
#include "desktop/Caixas.h"
#include "desktop/parameters/TraduzErro.h"

namespace kumba {

namespace {

// The header test below compares field names to this without case, but the painting hook compares
// with ==, so the field name must match this exact case.
const QString kCodlo = QStringLiteral("CODLO_TCE");

// The entity list: the unit column's title is bold and underlined (it is the one to fill).
class TabelaEntidades : public TabelaEditavel {
  public:
    using TabelaEditavel::TabelaEditavel;
    // Only the font role of the horizontal CODLO_TCE section is changed; every other section and
    // role is answered by the base model.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::FontRole &&
            nomeDoCampo(section).compare(kCodlo, Qt::CaseInsensitive) == 0) {
            QFont fonte;
            fonte.setBold(true);
            fonte.setUnderline(true);
            return fonte;
        }
        return TabelaEditavel::headerData(section, orientation, role);
    }
};

QLabel* barraDeTitulo(const QString& texto, QWidget* parent) {
    auto* titulo = new QLabel(texto, parent);
    // The "#PnTitulo" selector in the style sheet matches this object name, so the gradient
    // applies to this label alone.
    titulo->setObjectName(QStringLiteral("PnTitulo"));
    titulo->setMinimumHeight(34);
    titulo->setStyleSheet(QStringLiteral(
        "#PnTitulo { color: white; font-weight: bold; font-size: 13px; padding-left: 8px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgb(64,128,128),"
        " stop:1 rgb(83,166,167)); }"));
    return titulo;
}

}  // namespace

// --- TFrmLocOrgaoUnidade ---------------------------------------------------------------

TFrmLocOrgaoUnidade::TFrmLocOrgaoUnidade(DatabaseSession& session, QWidget* parent)
    : TJanelaLocaliza(parent), lista_(new TabelaEditavel(session, this)) {
    setObjectName(QStringLiteral("FrmLocOrgaoUnidade"));
    setTitulo(QString::fromUtf8("   Selecione o Orgão/Unidade Orçamentária"));
    lista_->defineTitulo(QStringLiteral("CODORGAO"), QString::fromUtf8("Orgão/TCE"));
    lista_->defineTitulo(QStringLiteral("CODUNDORCAMENTARIA"), QStringLiteral("Unidade/TCE"));
    lista_->defineTitulo(QStringLiteral("NOME"), QString::fromUtf8("Descrição"));
    // The model is built here, but its query is set and run only in abreLista, which the base
    // showEvent calls each time the window is shown.
    DBGrid1->setModel(lista_);
    // Enter outside cell editing accepts the dialog, like OK and a double-click, leaving the
    // current row as the choice.
    connect(DBGrid1, &GradeParametros::enter, this, &QDialog::accept);
    resize(560, 380);
}

TFrmLocOrgaoUnidade::~TFrmLocOrgaoUnidade() { lista_->fecha(); }

// This must be called before exec, because empresa_ is bound into the query only when abreLista
// runs at show time; left at -1, it matches only rows whose entity is -1.
void TFrmLocOrgaoUnidade::filtraEmpresa(qint64 empresa) { empresa_ = empresa; }

void TFrmLocOrgaoUnidade::abreLista() {
    setWindowTitle(QStringLiteral("Unidade"));
    // The units of the budget's expense lines and of the year's budget lines, of the entity
    // (each branch keeps only its rows, so the union stays small on a large budget).
    lista_->defineConsulta(
        "SELECT A.PODER AS CODORGAO, A.ORGAO || A.UNIDADE AS CODUNDORCAMENTARIA, C.NOME, "
        "B.EMPRESA FROM DESORC A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA "
        "INNER JOIN TABUNIDADE C ON C.PODER = A.PODER AND C.ORGAO = A.ORGAO AND "
        "C.UNIDADE = A.UNIDADE WHERE B.EMPRESA = ? "
        "UNION "
        "SELECT A.PODER AS CODORGAO, A.ORGAO || A.UNIDADE AS CODUNDORCAMENTARIA, C.NOME, "
        "A.EMPRESA FROM DESDIS A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA "
        "INNER JOIN TABUNIDADE C ON C.PODER = A.PODER AND C.ORGAO = A.ORGAO AND "
        "C.UNIDADE = A.UNIDADE WHERE A.EXTRA = 'N' AND A.EMPRESA = ? "
        "ORDER BY 1, 2",
        {FieldValue::integer(empresa_), FieldValue::integer(empresa_)});
    // Both parameters carry empresa_, one for each branch. UNION drops a pair found in both
    // tables, and ORDER BY 1, 2 sorts by organ and then by unit.
    lista_->abre();
    lista_->buscaTudo();
    // EMPRESA is selected but hidden. Columns 0 and 1, sized next, are CODORGAO and
    // CODUNDORCAMENTARIA in query order.
    DBGrid1->setColumnHidden(lista_->campo(QStringLiteral("EMPRESA")), true);
    DBGrid1->setColumnWidth(0, 80);
    DBGrid1->setColumnWidth(1, 90);
    // The first row is preselected so that OK or Enter gives a choice at once; an empty list
    // leaves no current row, and linhaEscolhida() then returns -1.
    if (lista_->rowCount() > 0) DBGrid1->selectRow(0);
}

// This reads the grid's current row, so callers check linhaEscolhida() first, as LocalizaUnidade
// does.
QString TFrmLocOrgaoUnidade::escolhido(const QString& campo) const {
    return lista_->texto(linhaEscolhida(), campo);
}

// --- TFEntidadeCODLO -------------------------------------------------------------------

TFEntidadeCODLO::TFEntidadeCODLO(DatabaseSession& session, QWidget* parent)
    : QDialog(parent), session_(session), tabela_(new TabelaEntidades(session, this)) {
    setObjectName(QStringLiteral("FEntidadeCODLO"));
    setWindowTitle(QString::fromUtf8("Unidades Orçamentárias padrão por Entidade"));
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, cores::kFundo);
    setPalette(fundo);

    // The LEFT JOIN keeps entities that have no matching unit; their UNIDADE is null, and the
    // painting hook highlights rows whose code reads as empty.
    tabela_->defineConsulta(
        "SELECT TABEMPRESA.EMPRESA, TABEMPRESA.NOME, TABEMPRESA.CODLO_TCE, TABUNIDADE.NOME AS "
        "UNIDADE FROM TABEMPRESA LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = "
        "TABEMPRESA.CODLO_TCE ORDER BY TABEMPRESA.EMPRESA");
    // Rows are written to TABEMPRESA keyed by EMPRESA. Only CODLO_TCE is editable and saved, and
    // no row can be inserted.
    tabela_->defineTabela(QStringLiteral("TABEMPRESA"), {QStringLiteral("EMPRESA")});
    tabela_->defineCamposEditaveis({kCodlo});
    // The unit's name is shown beside the code, never written.
    tabela_->defineCamposGravados({kCodlo});
    tabela_->setComparaAlterados(true);
    tabela_->setPermiteInserir(false);
    tabela_->defineTitulo(QStringLiteral("EMPRESA"), QStringLiteral("Empresa"));
    tabela_->defineTitulo(QStringLiteral("NOME"), QString::fromUtf8("Descrição da Entidade"));
    tabela_->defineTitulo(kCodlo, QStringLiteral("Unidade [F2]"));
    tabela_->defineTitulo(QStringLiteral("UNIDADE"), QString::fromUtf8("Descrição da Unidade"));
    tabela_->setEditavel(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PnTitulo =
        barraDeTitulo(QString::fromUtf8("  Unidades Orçamentárias padrão por Entidade"), this);
    layout->addWidget(PnTitulo);

    auto* cliente = new QWidget(this);
    auto* area = new QVBoxLayout(cliente);
    area->setContentsMargins(8, 8, 8, 8);
    lblInstrucao = new QLabel(
        QString::fromUtf8("Selecione a Unidade Orçamentária padrão\npara as Entidades listadas "
                          "abaixo"),
        cliente);
    lblInstrucao->setObjectName(QStringLiteral("lblInstrucao"));
    QFont negrito = lblInstrucao->font();
    negrito.setBold(true);
    lblInstrucao->setFont(negrito);
    area->addWidget(lblInstrucao);
    DBGrid1 = new GradeParametros(cliente);
    DBGrid1->setModel(tabela_);
    // Cell mode lets the code be typed straight into its cell, as well as filled by F2.
    DBGrid1->setEdicaoNaCelula(true);
    area->addWidget(DBGrid1, 1);
    layout->addWidget(cliente, 1);

    // Painting: the entities still without a unit stand out in red.
    DBGrid1->delegado()->setCores(
        [this](const QModelIndex& index, bool destacada, QColor& fundo, QColor& texto) {
            // Example: row 0 gives (0+1)%2 == 1, so it gets the beige fill and row 1 the
            // near-white one. Only the code cell of a row without a unit turns pink. A highlighted
            // cell is red when its row lacks a unit and orange otherwise.
            const bool semUnidade = tabela_->texto(index.row(), kCodlo).isEmpty();
            texto = Qt::black;
            fundo = (index.row() + 1) % 2 == 1 ? QColor(218, 218, 197) : QColor(249, 249, 247);
            if (semUnidade && tabela_->nomeDoCampo(index.column()) == kCodlo)
                fundo = QColor(255, 128, 128);
            if (destacada) fundo = semUnidade ? QColor(Qt::red) : QColor(255, 182, 108);
            return true;
        });

    auto* barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("PnConf"));
    barra->setFrameShape(QFrame::StyledPanel);
    auto* botoes = new QHBoxLayout(barra);
    botoes->setContentsMargins(4, 4, 4, 4);
    botoes->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&OK"), barra);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btncancelar = new QPushButton(QStringLiteral("&Voltar"), barra);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    for (QPushButton* b : {btnOK, btncancelar}) {
        b->setMinimumSize(96, 34);
        // With auto-default off, and Enter swallowed in keyPressEvent, Enter can never click OK.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    layout->addWidget(barra);

    connect(btnOK, &QPushButton::clicked, this, &TFEntidadeCODLO::Gravar);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The signal's column argument is dropped, so F2 works on the current row whichever cell it is
    // pressed in.
    connect(DBGrid1, &GradeParametros::teclaDeAtalho, this, &TFEntidadeCODLO::LocalizaUnidade);
    connect(tabela_, &QAbstractItemModel::modelReset, this, [this] {
        // Columns 0 to 2 are EMPRESA, NOME and CODLO_TCE in query order; the widths are set again
        // after every reload.
        DBGrid1->setColumnWidth(0, 70);
        DBGrid1->setColumnWidth(1, 380);
        DBGrid1->setColumnWidth(2, 110);
    });
    resize(900, 420);
}

TFEntidadeCODLO::~TFEntidadeCODLO() { tabela_->fecha(); }

void TFEntidadeCODLO::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The entity query runs again on every show, after the base handler. The first row's first
    // cell is made current so that F2 has a row to work on.
    tabela_->abre();
    tabela_->buscaTudo();
    if (tabela_->rowCount() > 0) DBGrid1->setCurrentIndex(tabela_->index(0, 0));
    DBGrid1->setFocus();
}

void TFEntidadeCODLO::keyPressEvent(QKeyEvent* event) {
    // Enter belongs to the grid, never to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFEntidadeCODLO::LocalizaUnidade() {
    const int linha = DBGrid1->linhaAtual();
    // An empty list, or no current cell, means there is no entity to look up.
    if (linha < 0) return;
    // A code being typed into the cell is the row's before the list opens.
    DBGrid1->fechaEditor();
    TFrmLocOrgaoUnidade unidades(session_, this);
    // The lookup is limited to the current row's entity id.
    unidades.filtraEmpresa(tabela_->valor(linha, QStringLiteral("EMPRESA")).toInt());
    // A cancelled lookup, or one closed with no row, leaves the entity row untouched.
    if (unidades.exec() != QDialog::Accepted || unidades.linhaEscolhida() < 0) return;
    // The code is the organ code followed by the unit column, which is itself ORGAO || UNIDADE.
    // For example, organ "1" with unit column "0203" stores "10203". The name is set only for
    // display, since just CODLO_TCE is saved.
    tabela_->defineTexto(linha, kCodlo,
                         unidades.escolhido(QStringLiteral("CODORGAO")) +
                             unidades.escolhido(QStringLiteral("CODUNDORCAMENTARIA")));
    tabela_->defineTexto(linha, QStringLiteral("UNIDADE"),
                         unidades.escolhido(QStringLiteral("NOME")));
}

void TFEntidadeCODLO::Gravar() {
    // A cell being typed into is part of what is saved.
    DBGrid1->fechaEditor();
    QStringList erros;
    try {
        // Rolled back by its destructor unless every change went and it was committed.
        // A row another user holds is waited for a few seconds, not as long as they keep it.
        fb::Transaction transacao(session_.attachment(), fb::Transaction::Mode::ReadCommitted,
                                  kEsperaPorTrava);
        // With nothing pending, erros stays empty, so the empty transaction is still committed and
        // the success message is shown.
        if (tabela_->temPendencias()) erros = tabela_->envia(transacao);
        if (erros.isEmpty()) {
            transacao.commit();
            // Rows are marked as sent only after the commit, so a failed save leaves every change
            // pending.
            tabela_->confirmaEnviadas();
            session_.refresh();
        }
    } catch (const fb::Error& e) {
        // An exception from opening, sending or committing becomes the only error. The transaction
        // object has already been destroyed by the time this runs.
        erros << e.message();
    }
    // What the database refused is explained; the changes stay for the user to correct.
    for (const QString& erro : erros) TRADUZ_ERRO_BD(this, erro);
    if (!erros.isEmpty()) return;
    caixas().mensagem(this,
                      {QStringLiteral("OK"), QString::fromUtf8("Alteração Salva Com Sucesso!"),
                       MessageIcon::Information});
}

}  // namespace kumba
