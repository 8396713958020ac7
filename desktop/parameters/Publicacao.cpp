/*
 * Maintains TCEAL_PUBL, which holds one row per report type, bimester and year, with a publication
 * date, a place and a free text. The inputs above the grid are bound to the current record's
 * columns through the shared register frame. The text lives in a memo on a panel that covers the
 * whole window and is kept in step by hand: mostraTexto loads it whenever the current row or the
 * model changes, and each edit writes it back into the record. Inserir and Alterar switch to edit
 * mode and enable the text buttons; Confirmar validates and saves, and Cancelar discards; both
 * hide the panel and disable the text buttons again.
 */
#include "desktop/parameters/Publicacao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/TabelaEditavel.h"
#include "desktop/Caixas.h"
#include "desktop/parameters/CampoData.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

void aviso(QWidget* janela, const QString& titulo, const QString& texto) {
    caixas().mensagem(janela, {titulo, texto, MessageIcon::Warning});
}

QLineEdit* entrada(const char* nome, int largura, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    // A width of 0 leaves the input unfixed, so edtLocal takes the extra width given to grid
    // column 4.
    if (largura > 0) e->setFixedWidth(largura);
    return e;
}

// A list inside an input (a drop-down's items) is part of that input: usable when the
// input is, so it takes the reversed rule of the grids.
void listaDaEntrada(QAbstractItemView* lista) {
    if (lista) setTag(lista, kTagInvertido);
}

}  // namespace

TFrmPublicacao::TFrmPublicacao(DatabaseSession& session, QWidget* parent)
    : TJanelaCadastro(session, parent) {
    setObjectName(QStringLiteral("FrmPublicacao"));
    setTitulo(QString::fromUtf8("   Declaração de Publicação RGF/RREO"));
    // TIPO, BIMESTRE and EXERCICIO together form the key passed to defineTabela.
    chave_ = {QStringLiteral("TIPO"), QStringLiteral("BIMESTRE"), QStringLiteral("EXERCICIO")};
    // Within one year and bimester, TIPO DESC puts RREO before RGF, because the second letter 'R'
    // sorts after 'G'.
    tabela().defineConsulta("SELECT * FROM TCEAL_PUBL ORDER BY EXERCICIO,BIMESTRE,TIPO DESC");
    tabela().defineTabela(QStringLiteral("TCEAL_PUBL"), chave_);
    for (const auto& [campo, titulo] : {std::pair{"TIPO", "Tipo"},
                                        {"BIMESTRE", "Bim."},
                                        {"EXERCICIO", "Exerc."},
                                        {"DATA", "Dt. Publ."},
                                        {"LOCAL", "Local"}})
        tabela().defineTitulo(QString::fromLatin1(campo), QString::fromUtf8(titulo));

    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems({QStringLiteral("RGF"), QStringLiteral("RREO")});
    cbTipo->setFixedWidth(80);
    listaDaEntrada(cbTipo->view());
    edtBimestre = entrada("edtBimestre", 40, this);
    edtExercicio = entrada("edtExercicio", 60, this);
    dtData = new CampoData(this);
    dtData->setObjectName(QStringLiteral("dtData"));
    dtData->setFixedWidth(dtData->minimumWidth());
    edtLocal = entrada("edtLocal", 0, this);
    BtnTexto = new QPushButton(QStringLiteral("&Texto"), this);
    BtnTexto->setObjectName(QStringLiteral("BtnTexto"));
    BtnTexto->setAutoDefault(false);
    // Usable in edit mode only.
    setTag(BtnTexto, kTagInvertido);

    auto* campos = new QGridLayout;
    auto rotulo = [this](const char* t) { return new QLabel(QString::fromUtf8(t), this); };
    // Each label goes in row 0 and its input beneath it in row 1, in columns 0 to 4. The Text
    // button takes column 5, and column 4 (Local) absorbs any extra width.
    const std::pair<const char*, QWidget*> linha[] = {{"Tipo", cbTipo},
                                                      {"Bim.", edtBimestre},
                                                      {"Exerc.", edtExercicio},
                                                      {"Data Publicação", dtData},
                                                      {"Local de Publicação", edtLocal}};
    int coluna = 0;
    for (const auto& [texto, entrada] : linha) {
        campos->addWidget(rotulo(texto), 0, coluna);
        campos->addWidget(entrada, 1, coluna++);
    }
    campos->addWidget(BtnTexto, 1, coluna);
    campos->setColumnStretch(4, 1);
    areaCliente()->addLayout(campos);
    areaCliente()->addWidget(DBGrid1, 1);
    liga(cbTipo, QStringLiteral("TIPO"));
    liga(edtBimestre, QStringLiteral("BIMESTRE"));
    liga(edtExercicio, QStringLiteral("EXERCICIO"));
    liga(dtData, QStringLiteral("DATA"));
    liga(edtLocal, QStringLiteral("LOCAL"));

    // The text panel, over the whole window while it is open.
    pnlTexto = new QFrame(this);
    pnlTexto->setObjectName(QStringLiteral("pnlTexto"));
    pnlTexto->setAutoFillBackground(true);
    QPalette fundo = pnlTexto->palette();
    fundo.setColor(QPalette::Window, cores::kFundo);
    pnlTexto->setPalette(fundo);
    auto* texto = new QVBoxLayout(pnlTexto);
    texto->setContentsMargins(0, 0, 0, 6);
    auto* titulo = new QLabel(QString::fromUtf8("   Texto da Publicação"), pnlTexto);
    titulo->setObjectName(QStringLiteral("PnTituloTexto"));
    titulo->setMinimumHeight(34);
    titulo->setStyleSheet(QStringLiteral(
        "#PnTituloTexto { color: white; font-weight: bold; font-size: 13px; padding-left: 8px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgb(64,128,128),"
        " stop:1 rgb(83,166,167)); }"));
    texto->addWidget(titulo);
    memTexto = new QPlainTextEdit(pnlTexto);
    memTexto->setObjectName(QStringLiteral("memTexto"));
    // Marking the memo as bound keeps aplicaModo from clearing it on each mode switch; its content
    // still comes only from mostraTexto.
    setCampo(memTexto, QStringLiteral("TEXTO"));
    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(6, 0, 6, 0);
    corpo->addWidget(memTexto, 1);
    texto->addLayout(corpo, 1);
    BtnFechar = new QPushButton(QStringLiteral("&Fechar"), pnlTexto);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setAutoDefault(false);
    BtnFechar->setMinimumSize(96, 30);
    // Like BtnTexto, this button is enabled by the mode switch only in edit mode.
    setTag(BtnFechar, kTagInvertido);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(BtnFechar);
    rodape->addSpacing(6);
    texto->addLayout(rodape);
    // The panel stays hidden until Texto is called; showEvent and resizeEvent keep its geometry at
    // the full window rect.
    pnlTexto->hide();

    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmPublicacao::Inserir);
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmPublicacao::Alterar);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmPublicacao::Excluir);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmPublicacao::Confirmar);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmPublicacao::Cancelar);
    connect(BtnTexto, &QPushButton::clicked, this, &TFrmPublicacao::Texto);
    connect(BtnFechar, &QPushButton::clicked, this, &TFrmPublicacao::Fechar);
    // A change of selected row reloads the memo from the new record.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostraTexto(); });
    connect(&tabela(), &QAbstractItemModel::modelReset, this, [this] {
        // Tipo, Bim., Exerc., Dt. Publ. and Local (the rest of the grid); the text only in
        // its panel.
        for (int c = 0; c < tabela().columnCount(); ++c) DBGrid1->setColumnHidden(c, true);
        QHeaderView* titulos = DBGrid1->horizontalHeader();
        int posicao = 0;
        for (const auto& [campo, largura] : {std::pair{"TIPO", 60},
                                             {"BIMESTRE", 50},
                                             {"EXERCICIO", 60},
                                             {"DATA", 90},
                                             {"LOCAL", 0}}) {
            // A field missing from the result is skipped. Each field found is unhidden and moved
            // to the next visual position, so the fields appear in the listed order whatever order
            // SELECT * returns. LOCAL's width of 0 keeps its default width.
            const int c = tabela().campo(QString::fromLatin1(campo));
            if (c < 0) continue;
            DBGrid1->setColumnHidden(c, false);
            titulos->moveSection(titulos->visualIndex(c), posicao++);
            if (largura > 0) DBGrid1->setColumnWidth(c, largura);
        }
        // A reload can change the current record, so the memo is refreshed as well.
        mostraTexto();
    });
    connect(memTexto, &QPlainTextEdit::textChanged, this, [this] {
        // The flag skips the textChanged signal that setPlainText fires inside mostraTexto, so
        // loading a row never writes it back. With no current record, nothing is written.
        if (mostrandoTexto_ || registro() < 0) return;
        // The whole text: a memo has no size to cut it to.
        const QString t = memTexto->toPlainText();
        tabela().defineValor(registro(), QStringLiteral("TEXTO"),
                             t.isEmpty() ? FieldValue() : FieldValue::text(toWindows1252(t)));
    });
    resize(820, 520);
}

void TFrmPublicacao::mostraTexto() {
    // The flag is held only while the memo is loaded, then cleared.
    mostrandoTexto_ = true;
    const int r = registro();
    const QString texto = r < 0 ? QString() : tabela().valor(r, QStringLiteral("TEXTO")).toString();
    // The text is compared first because setPlainText resets the cursor and undo history; an
    // unchanged text is therefore left alone.
    if (memTexto->toPlainText() != texto) memTexto->setPlainText(texto);
    mostrandoTexto_ = false;
}

void TFrmPublicacao::botoesDeTexto(bool ligados) {
    BtnTexto->setEnabled(ligados);
    BtnFechar->setEnabled(ligados);
}

void TFrmPublicacao::showEvent(QShowEvent* event) {
    // The panel is closed and sized before the base handler runs, so a reopened window starts on
    // the grid. The text buttons are switched off after the base handler, so they stay off when
    // the window opens.
    pnlTexto->hide();
    pnlTexto->setGeometry(rect());
    TJanelaCadastro::showEvent(event);
    botoesDeTexto(false);
    mostraTexto();
}

void TFrmPublicacao::resizeEvent(QResizeEvent* event) {
    TJanelaCadastro::resizeEvent(event);
    pnlTexto->setGeometry(rect());
}

void TFrmPublicacao::Inserir() {
    const int linha = tabela().insereLinha();
    // A negative row means nothing was added, and the window then stays in browse mode.
    if (linha < 0) return;
    // Edit mode is entered before the new row is selected and its fields and text are loaded.
    LIBERA_EDICAO(this);
    botoesDeTexto(true);
    DBGrid1->selectRow(linha);
    mostraRegistro();
    mostraTexto();
    cbTipo->setFocus();
}

void TFrmPublicacao::Alterar() {
    if (registro() < 0) {
        aviso(this, QStringLiteral("Erro"), QString::fromUtf8("Não há registros para Alterar!!!"));
        return;
    }
    LIBERA_EDICAO(this);
    botoesDeTexto(true);
    cbTipo->setFocus();
}

void TFrmPublicacao::Excluir() {
    if (registro() < 0) {
        aviso(this, QStringLiteral("Erro"), QString::fromUtf8("Não há registros para Excluir!!!"));
        return;
    }
    if (!caixas().pergunta(this, QStringLiteral("Aviso"),
                           QStringLiteral("Deseja realmente excluir o Registro?")))
        return;
    excluiRegistro();
    botoesDeTexto(false);
    mostraTexto();
}

void TFrmPublicacao::Confirmar() {
    // Checks run in on-screen order and stop at the first failure. An empty date and a filled but
    // non-existent date get separate messages; the second quotes what was typed.
    if (!validaPreenchido(cbTipo, QStringLiteral("Tipo")) ||
        !validaPreenchido(edtBimestre, QStringLiteral("Bimestre")) ||
        !validaPreenchido(edtExercicio, QString::fromUtf8("Exercício")))
        return;
    if (dtData->vazio()) {
        aviso(this, QString::fromUtf8("Atenção"),
              QString::fromUtf8("Campo \"Data Publicação\" não pode ser vazio!!!"));
        dtData->setFocus();
        return;
    }
    if (!dtData->date().isValid()) {
        aviso(this, QString::fromUtf8("Atenção"),
              "A data " + dtData->displayText() +
                  " do campo \"Data Publicação\" não existe. Informe dia, mês e ano como "
                  "dd/mm/aaaa, por exemplo 15/06/2026.");
        dtData->setFocus();
        return;
    }
    if (!validaPreenchido(edtLocal, QString::fromUtf8("Local de Publicação"))) return;
    // If the save fails, the function returns with edit mode and the panel as they were, so the
    // user can correct the entry.
    if (!gravaRegistro()) return;
    pnlTexto->hide();
    botoesDeTexto(false);
    mostraTexto();
}

void TFrmPublicacao::Cancelar() {
    // The panel is hidden after cancela so that it never stays over the grid in browse mode.
    cancela();
    pnlTexto->hide();
    botoesDeTexto(false);
    mostraTexto();
}

void TFrmPublicacao::Texto() {
    // The geometry is set again on every open, and raise keeps the panel above every sibling
    // widget while it is shown.
    pnlTexto->setGeometry(rect());
    pnlTexto->show();
    pnlTexto->raise();
    memTexto->setFocus();
}

// This only hides the panel. The text was already written into the record on each change, and is
// then kept or dropped by Confirmar or Cancelar.
void TFrmPublicacao::Fechar() { pnlTexto->hide(); }

}  // namespace kumba
