/*
 * Implements three lookup dialogs built on TJanelaLocaliza: a fixed code list picked by the
 * window's tag, the entities that appear in DESDIS or RECDIS, and a search over CONPLA_TCE with a
 * balance column. The chart search builds a parameterized SELECT from its inputs each time procura
 * runs, then reopens resultado_. CALCULA_SALDOS sums CONDIA_TCE per account on a worker thread
 * that opens its own Firebird attachment. The worker and the window share a Calculo record for
 * cancelling. A generation counter and a QPointer decide whether a posted result still applies,
 * and recebeSaldos then joins the thread and repaints SALDO. paraCalculo must run before any new
 * calculation and before destruction, because it is what joins the worker.
 */
#include "desktop/parameters/Localizadores.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <mutex>

#include "app/DatabaseSession.h"
#include "app/Firebird.h"
#include "app/TabelaEditavel.h"
#include "sicap/Funcoes.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// One code and its description, both as UTF-8 literals.
struct Identificador {
    const char* codigo;
    const char* descricao;
};
// A whole list: the window title with its leading spaces as given, the caption of the code column,
// and the items.
struct ListaDeIdentificadores {
    const char* titulo;
    const char* coluna;
    std::vector<Identificador> itens;
};

// Maps the window tag to one of the four static lists. Any tag outside 0..3 yields an empty list
// whose column is still captioned Identificador, so the window opens with no rows.
const ListaDeIdentificadores& listaDoTag(int t) {
    static const ListaDeIdentificadores listas[] = {
        {"   Identificador da Unidade Executora",
         "Identificador",
         {{"01", "Prefeitura Municipal"},
          {"02", "Câmara Municipal"},
          {"03", "Secretaria da Educação"},
          {"04", "Fundo Municipal"},
          {"05", "RPPS (Exceto Autarquia)"},
          {"06", "Autarquia (Exceto RPPS)"},
          {"07", "Autarquia (RPPS)"},
          {"08", "Fundação"},
          {"09", "Empresa Estatal Dependente"},
          {"10", "Empresa Estatal não Dependente"},
          {"11", "Consórcio"},
          {"12", "Outros"}}},
        {"   Tipo de Conta Bancária",
         "Tipo",
         {{"1", "Caixa"},
          {"2", "Banco Conta Movimento"},
          {"3", "Banco Conta Aplicação"},
          {"4", "Dep. Sentenças Judiciais"},
          {"5", "Dep. Judiciais de Restos à Pagar"},
          {"9", "Outros"}}},
        {"   Classificação de Conta Bancária",
         "Classif.",
         {{"1", "Poder Executivo"}, {"2", "Poder Legislativo"}, {"3", "RPPS"}, {"9", "Outros"}}},
        {"   Tipo de Ficha Extra",
         "Tipo",
         {{"1", "Restos à Pagar"},
          {"2", "Serviços da Dívida"},
          {"3", "Depósitos"},
          {"4", "Convênios"},
          {"5", "Débitos da Tesouraria"},
          {"6", "Outras Operações (Realizável)"},
          {"7", "Interferências Financeiras"}}},
    };
    static const ListaDeIdentificadores vazia{"", "Identificador", {}};
    return t >= 0 && t < 4 ? listas[t] : vazia;
}

}  // namespace

// --- TFrmLocIdentificador --------------------------------------------------------------

TFrmLocIdentificador::TFrmLocIdentificador(QWidget* parent)
    : TJanelaLocaliza(parent), lista_(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("FrmLocIdentificador"));
    DBGrid1->setModel(lista_);
    lblRodape = new QLabel(PnConf);
    lblRodape->setObjectName(QStringLiteral("lblRodape"));
    QFont negrito = lblRodape->font();
    negrito.setBold(true);
    lblRodape->setFont(negrito);
    // The bold footer goes first in PnConf's horizontal layout with stretch 1, so it takes the
    // spare width ahead of the widgets already there.
    static_cast<QHBoxLayout*>(PnConf->layout())->insertWidget(0, lblRodape, 1);
    resize(520, 400);
}

void TFrmLocIdentificador::abreLista() {
    // The list is rebuilt from the tag current when abreLista runs; clear() also drops the
    // previous headers, so they are set again below.
    const ListaDeIdentificadores& l = listaDoTag(tag(this));
    setTitulo(QString::fromUtf8(l.titulo));
    lista_->clear();
    lista_->setHorizontalHeaderLabels({QString::fromUtf8(l.coluna), QStringLiteral("Descrição")});
    // Kept in ascending order of the code.
    std::vector<Identificador> itens = l.itens;
    // Byte-wise comparison. Within each shown list the codes have equal length, so this matches
    // numeric order ("09" before "10").
    std::sort(itens.begin(), itens.end(), [](const Identificador& a, const Identificador& b) {
        return QByteArray(a.codigo) < QByteArray(b.codigo);
    });
    for (const Identificador& i : itens) {
        auto* codigo = new QStandardItem(QString::fromUtf8(i.codigo));
        auto* descricao = new QStandardItem(QString::fromUtf8(i.descricao));
        codigo->setEditable(false);
        descricao->setEditable(false);
        lista_->appendRow({codigo, descricao});
    }
    DBGrid1->setColumnWidth(0, 90);
    // The rows' header is the grid's record indicator, without numbers.
    lista_->setVerticalHeaderLabels(QStringList(lista_->rowCount(), QString()));
    // The first row is made current so a row is already chosen when the list opens; the empty list
    // has nothing to select.
    if (lista_->rowCount() > 0) DBGrid1->setCurrentIndex(lista_->index(0, 0));
}

QString TFrmLocIdentificador::identificador() const {
    const int linha = linhaEscolhida();
    // A negative chosen row (none) gives an empty string without touching the model.
    return linha < 0 ? QString() : lista_->item(linha, 0)->text();
}

// --- TFrmPesquisaEmpresa ---------------------------------------------------------------

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(DatabaseSession& session, QWidget* parent)
    : TJanelaLocaliza(parent), lista_(new TabelaEditavel(session, this)) {
    setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
    // CustomizeWindowHint with only WindowTitleHint leaves a title bar without the usual system
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setTitulo(QStringLiteral("   PESQUISA DE ENTIDADES"));
    lista_->defineTitulo(QStringLiteral("EMPRESA"), QStringLiteral("Empresa"));
    lista_->defineTitulo(QStringLiteral("NOME"), QStringLiteral("Nome"));
    DBGrid1->setModel(lista_);
    DBGrid1->installEventFilter(this);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    // Clicking a header re-queries in that column's order; ordena maps any field other than
    // EMPRESA to NOME.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { ordena(lista_->nomeDoCampo(section)); });
    connect(DBGrid1, &GradeParametros::enter, this, &QDialog::accept);
    resize(560, 420);
}

// Closes the query before the model, a child of this window, is destroyed.
TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa() { lista_->fecha(); }

void TFrmPesquisaEmpresa::ordena(const QString& campo) {
    // Only the list's own columns: nothing typed reaches the statement.
    ordem_ = campo.compare(QLatin1String("EMPRESA"), Qt::CaseInsensitive) == 0
                 ? QStringLiteral("EMPRESA")
                 : QStringLiteral("NOME");
    // Only entities numbered 0 or above that appear in DESDIS or RECDIS. The ORDER BY column is
    // one of the two fixed names set just above.
    lista_->defineConsulta(
        "SELECT A.EMPRESA, A.NOME FROM TABEMPRESA A WHERE A.EMPRESA >= 0 AND (EXISTS (SELECT 1 "
        "FROM DESDIS D WHERE D.EMPRESA = A.EMPRESA) OR EXISTS (SELECT 1 FROM RECDIS R WHERE "
        "R.EMPRESA = A.EMPRESA)) ORDER BY A." +
        ordem_.toLatin1());
    lista_->abre();
    lista_->buscaTudo();
    if (lista_->rowCount() > 0) DBGrid1->setCurrentIndex(lista_->index(0, 0));
}

void TFrmPesquisaEmpresa::abreLista() {
    // Reopens in the order last chosen; the first open uses NOME, the member's initial value.
    ordena(ordem_);
    DBGrid1->setColumnWidth(0, 80);
}

QString TFrmPesquisaEmpresa::empresa() const {
    return lista_->texto(linhaEscolhida(), QStringLiteral("EMPRESA"));
}

bool TFrmPesquisaEmpresa::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Only a single printable, non-space character is handled. Arrows, Enter and space carry
        // no such text and go to the base filter.
        if (typed.size() == 1 && typed.at(0).isPrint() && !typed.at(0).isSpace()) {
            // The list goes in name order and to the first name beginning with the key.
            if (ordem_ != QLatin1String("NOME")) ordena(QStringLiteral("NOME"));
            // A linear scan from the top. For example, typing m while the list is in EMPRESA order
            // first reorders it by name, then stops on the first name starting with M or m.
            for (int linha = 0; linha < lista_->rowCount(); ++linha)
                if (lista_->texto(linha, QStringLiteral("NOME"))
                        .startsWith(typed, Qt::CaseInsensitive)) {
                    DBGrid1->setCurrentIndex(lista_->index(linha, 0));
                    break;
                }
            // The key is consumed even when no name matches, so the grid never handles it.
            return true;
        }
    }
    return TJanelaLocaliza::eventFilter(watched, event);
}

// --- TFrmLocalizaPCASP -----------------------------------------------------------------

TFrmLocalizaPCASP::TFrmLocalizaPCASP(DatabaseSession& session, QWidget* parent)
    : TJanelaLocaliza(parent), session_(session), resultado_(new TabelaEditavel(session, this)) {
    setObjectName(QStringLiteral("FrmLocalizaPCASP"));
    setTitulo(QStringLiteral("   LOCALIZA PLANO DE CONTAS"));

    auto* busca = new QGroupBox(QStringLiteral("LOCALIZAR POR"), this);
    busca->setObjectName(QStringLiteral("gbLocalizar"));
    auto* grade = new QGridLayout(busca);
    edtCodigo = new QLineEdit(busca);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    // Digits only are kept from the mask.
    edtCodigo->setInputMask(QStringLiteral("0.0.0.0.0.00.00.00.00.00.00;_"));
    edtDescricao = new QLineEdit(busca);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    cbSistema = new QComboBox(busca);
    cbSistema->setObjectName(QStringLiteral("cbSistema"));
    edtEntidade = new QLineEdit(busca);
    edtEntidade->setObjectName(QStringLiteral("edtEntidade"));
    // Entity numbers run from 0 to 999999; saiDaEntidade and CALCULA_SALDOS convert the text with
    // toLongLong.
    edtEntidade->setValidator(new QIntValidator(0, 999999, edtEntidade));
    edtEntidade->setMaximumWidth(80);
    btnEntidade = new QToolButton(busca);
    btnEntidade->setObjectName(QStringLiteral("btnEntidade"));
    btnEntidade->setText(QStringLiteral("..."));
    btnEntidade->setToolTip(QStringLiteral("Consulta tabela de Entidades"));
    cbDetalhamento = new QComboBox(busca);
    cbDetalhamento->setObjectName(QStringLiteral("cbDetalhamento"));
    chkUsuario = new QCheckBox(QStringLiteral("Filtrar contas inseridas pelo usuário"), busca);
    chkUsuario->setObjectName(QStringLiteral("chkUsuario"));
    BtnProcurar = new QPushButton(QStringLiteral("&Procurar"), busca);
    BtnProcurar->setObjectName(QStringLiteral("BtnProcurar"));
    BtnProcurar->setAutoDefault(false);

    grade->addWidget(new QLabel(QStringLiteral("Código"), busca), 0, 0);
    grade->addWidget(edtCodigo, 1, 0);
    grade->addWidget(new QLabel(QStringLiteral("OU"), busca), 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Descrição"), busca), 0, 2);
    grade->addWidget(edtDescricao, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Sistema"), busca), 0, 3);
    grade->addWidget(cbSistema, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Entidade"), busca), 0, 4, 1, 2);
    grade->addWidget(edtEntidade, 1, 4);
    grade->addWidget(btnEntidade, 1, 5);
    grade->addWidget(new QLabel(QStringLiteral("Detalhamento (Conta  Corrente)"), busca), 2, 0);
    grade->addWidget(cbDetalhamento, 3, 0, 1, 3);
    grade->addWidget(chkUsuario, 3, 3, 1, 2);
    grade->addWidget(BtnProcurar, 3, 5);
    grade->setColumnStretch(2, 1);
    // The search box goes above the grid in the client area, and the FUNCAO memo is added below
    // it.
    areaCliente()->insertWidget(0, busca);

    memFuncao = new QPlainTextEdit(this);
    memFuncao->setObjectName(QStringLiteral("memFuncao"));
    memFuncao->setReadOnly(true);
    memFuncao->setMaximumHeight(64);
    areaCliente()->addWidget(memFuncao);

    // SALDO is computed per row from saldos_, not read from CONPLA_TCE. Until recebeSaldos sets
    // saldosProntos_, every row shows "...".
    resultado_->adicionaColunaCalculada(
        QStringLiteral("SALDO"), [this](const TabelaEditavel& t, int linha) -> QVariant {
            if (!saldosProntos_) return QStringLiteral("...");
            const Decimal d = saldo(t.texto(linha, QStringLiteral("BALCO")));
            // Balances are kept at scale 2, so units / 100 gives the value: units 123456 shows as
            // 1234.56 in the locale's format.
            return QLocale().toString(static_cast<double>(d.units) / 100.0, 'f', 2);
        });
    const std::pair<const char*, const char*> titulos[] = {
        {"BALCO", "Conta Contábil"},
        {"TIPO", "Tipo"},
        {"TITCO", "Descrição"},
        {"D_C", "D/C"},
        {"IDENTIFICADOR_SUP_FINAN", "Identificador"},
        {"GRUPO", "Grupo"},
        {"ESPECIFIC", "Especific."},
        {"SALDO", "Saldo"}};
    for (const auto& [campo, titulo] : titulos)
        resultado_->defineTitulo(QString::fromLatin1(campo), QString::fromUtf8(titulo));
    DBGrid1->setModel(resultado_);
    // Synthetic accounts (TIPO S) get a light background and red text. The highlighted row's
    // colours are set afterwards and so override them.
    DBGrid1->delegado()->setCores(
        [this](const QModelIndex& index, bool destacada, QColor& fundo, QColor& texto) {
            if (resultado_->texto(index.row(), QStringLiteral("TIPO")) == QLatin1String("S")) {
                fundo = QColor(217, 236, 236);
                texto = Qt::red;
            }
            if (destacada) {
                fundo = QColor(0, 64, 128);
                texto = Qt::white;
            }
            return true;
        });
    connect(DBGrid1, &GradeParametros::enter, this, &QDialog::accept);
    // The memo follows the current row with that account's FUNCAO, a column the grid hides.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                memFuncao->setPlainText(
                    resultado_->valor(atual.row(), QStringLiteral("FUNCAO")).toString());
            });

    connect(BtnProcurar, &QPushButton::clicked, this, &TFrmLocalizaPCASP::procura);
    // Choosing a group or a detail, or toggling the user filter, searches at once; the text fields
    // search on Enter through eventFilter.
    connect(cbSistema, &QComboBox::activated, this, [this] { procura(); });
    connect(cbDetalhamento, &QComboBox::activated, this, [this] { procura(); });
    connect(btnEntidade, &QToolButton::clicked, this, &TFrmLocalizaPCASP::escolheEntidade);
    connect(chkUsuario, &QCheckBox::toggled, this, [this] { procura(); });
    for (QLineEdit* e : {edtCodigo, edtDescricao, edtEntidade}) e->installEventFilter(this);
    cbDetalhamento->installEventFilter(this);
    resize(980, 600);
}

TFrmLocalizaPCASP::~TFrmLocalizaPCASP() {
    // The worker must be joined before the std::thread member is destroyed, because destroying a
    // joinable thread terminates the program. paraCalculo does that join.
    paraCalculo();
    resultado_->fecha();
}

void TFrmLocalizaPCASP::setFiltroGeral(const QString& condicao, std::vector<FieldValue> valores) {
    // The filter is only stored here. It takes effect on the next procura, appended after the
    // other conditions with its values last, so its ? markers must follow that order.
    filtroGeral_ = condicao;
    valoresDoFiltro_ = std::move(valores);
}

void TFrmLocalizaPCASP::abreLista() {
    // Runs once per window; later calls leave the search and the balances as they are.
    if (ativada_) return;
    ativada_ = true;
    // Tag 0 drops any general filter a caller set; other tags keep it.
    if (tag(this) == 0) setFiltroGeral({});
    // CALCULA_SALDOS also runs the first search, because no query is defined yet. It runs before
    // preencheSistemas, so that first search sees an empty group box.
    CALCULA_SALDOS(edtEntidade->text().trimmed());
    preencheSistemas();
}

void TFrmLocalizaPCASP::preencheSistemas() {
    cbSistema->clear();
    // The blank first item means no group filter in procura.
    cbSistema->addItem(QString());
    const RecordSet grupos = session_.query(
        "SELECT DISTINCT GRUPO FROM CONPLA_TCE WHERE GRUPO IS NOT NULL ORDER BY GRUPO");
    for (const auto& row : grupos.rows()) cbSistema->addItem(row[0].toString().trimmed());
}

void TFrmLocalizaPCASP::carregaDetalhamentos() {
    // Loaded once, on the combo's first focus or mouse press (see eventFilter), not when the
    // window opens.
    if (detalhamentosCarregados_) return;
    detalhamentosCarregados_ = true;
    cbDetalhamento->clear();
    cbDetalhamento->addItem(QString());
    const RecordSet detalhes = session_.query(
        "SELECT DISTINCT ESPECIFIC FROM CONPLA_TCE WHERE ESPECIFIC IS NOT NULL "
        "ORDER BY ESPECIFIC");
    for (const auto& row : detalhes.rows()) cbDetalhamento->addItem(row[0].toString().trimmed());
}

void TFrmLocalizaPCASP::procura() {
    QStringList condicoes;
    std::vector<FieldValue> valores;
    const QString sistema = cbSistema->currentText().trimmed();
    if (!sistema.isEmpty()) {
        // Accounts with a null or empty group match every chosen group.
        condicoes << QStringLiteral("(GRUPO IS NULL OR GRUPO = '' OR GRUPO = ?)");
        valores.push_back(FieldValue::text(toWindows1252(sistema)));
    }
    if (!edtDescricao->text().trimmed().isEmpty()) {
        // The helper supplies both the LIKE text and its values; the values are appended in the
        // same order as the markers.
        const CondicaoLike like = filtroLikeLiteral(QStringLiteral("TITCO"), edtDescricao->text());
        condicoes << "(" + like.condicao + ")";
        valores.insert(valores.end(), like.valores.begin(), like.valores.end());
    }
    // Keeps only the digits of the masked code. For example, 1.1.1._._... becomes 111, which
    // matches every BALCO beginning with 111.
    const QByteArray digitos = SO_NUMEROS(edtCodigo->text().toLatin1());
    if (!digitos.isEmpty()) {
        condicoes << QStringLiteral("BALCO STARTING WITH ?");
        valores.push_back(FieldValue::text(digitos));
    }
    const QString detalhe = cbDetalhamento->currentText().trimmed();
    if (!detalhe.isEmpty()) {
        condicoes << QStringLiteral("ESPECIFIC = ?");
        valores.push_back(FieldValue::text(toWindows1252(detalhe)));
    }
    if (chkUsuario->isChecked()) condicoes << QStringLiteral("USUARIO IS NOT NULL");
    if (!filtroGeral_.isEmpty()) {
        condicoes << "(" + filtroGeral_ + ")";
        valores.insert(valores.end(), valoresDoFiltro_.begin(), valoresDoFiltro_.end());
    }
    QString sql = QStringLiteral(
        "SELECT BALCO, TIPO, TITCO, D_C, IDENTIFICADOR_SUP_FINAN, GRUPO, ESPECIFIC, USUARIO, "
        "FUNCAO FROM CONPLA_TCE");
    // Conditions are joined with AND in the order pushed, which is also the order of valores. With
    // no input at all, the whole chart is listed.
    if (!condicoes.isEmpty()) sql += " WHERE " + condicoes.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY BALCO");
    resultado_->defineConsulta(sql.toLatin1(), std::move(valores));
    // The code filter applies to one search only: it is cleared afterwards, so the next search
    // (from a combo, for example) drops the prefix.
    edtCodigo->clear();
    reabreResultado();
}

void TFrmLocalizaPCASP::reabreResultado() {
    resultado_->abre();
    // USUARIO and FUNCAO are selected but hidden; FUNCAO feeds the memo.
    for (const char* oculto : {"USUARIO", "FUNCAO"})
        DBGrid1->setColumnHidden(resultado_->campo(QString::fromLatin1(oculto)), true);
    DBGrid1->setColumnWidth(resultado_->campo(QStringLiteral("BALCO")), 150);
    DBGrid1->setColumnWidth(resultado_->campo(QStringLiteral("TITCO")), 330);
    for (const char* estreita : {"TIPO", "D_C", "GRUPO"})
        DBGrid1->setColumnWidth(resultado_->campo(QString::fromLatin1(estreita)), 44);
    if (resultado_->rowCount() > 0) DBGrid1->setCurrentIndex(resultado_->index(0, 0));
    // The memo is filled from row 0 here directly, not only through the row-change signal.
    memFuncao->setPlainText(resultado_->valor(0, QStringLiteral("FUNCAO")).toString());
}

// Shared by the window and the worker through shared_ptr, so it outlives whichever finishes last;
// the mutex guards both fields.
struct TFrmLocalizaPCASP::Calculo {
    std::mutex mutex;
    fb::Attachment* conexao = nullptr;  // while the sums are read
    // Set by paraCalculo. The worker checks it before registering its connection and again after
    // the query.
    bool cancelado = false;
};

void TFrmLocalizaPCASP::paraCalculo() {
    // Nothing to stop when no worker was started or it has already been joined.
    if (!trabalhador_.joinable()) return;
    {
        std::lock_guard lock(calculo_->mutex);
        calculo_->cancelado = true;
        // cancelOperation makes the blocking fetch on the worker fail with a cancel error, so the
        // join below does not wait for the whole sum.
        if (calculo_->conexao) calculo_->conexao->cancelOperation();
    }
    // Joined outside the lock, because the worker takes the same mutex to clear conexao; joining
    // while holding it would deadlock.
    trabalhador_.join();
}

void TFrmLocalizaPCASP::CALCULA_SALDOS(const QString& entidade) {
    paraCalculo();
    // Cleared before the new worker starts, so the column shows "..." instead of the previous
    // entity's balances.
    saldosProntos_ = false;
    saldos_.clear();
    // The generation lets the posted callback drop results from an earlier run that were already
    // queued.
    const int geracao = ++geracao_;
    // A fresh Calculo for each run, so the old run's cancelled flag never reaches the new worker.
    calculo_ = std::make_shared<Calculo>();
    QByteArray sql =
        // Nulls count as 0; summed first and replaced once per account, not once per line.
        "SELECT BALCO, COALESCE(SUM(DEBIT), 0) - COALESCE(SUM(CREDI), 0) FROM CONDIA_TCE";
    std::vector<FieldValue> valores;
    if (!entidade.isEmpty()) {
        sql += " WHERE UG = ?";
        // With empty entity text, the sums cover all UG values.
        valores.push_back(FieldValue::integer(entidade.toLongLong()));
    }
    sql += " GROUP BY BALCO";
    const QString database = session_.database();
    QPointer<TFrmLocalizaPCASP> janela(this);
    // Everything is captured by value. The worker reaches the window only through the queued call
    // at the end, guarded by the QPointer.
    trabalhador_ = std::thread([calculo = calculo_, database, sql, valores, janela, geracao] {
        QHash<QByteArray, Decimal> saldos;
        QString erro;
        try {
            // A separate attachment, so the sums do not use session_ from another thread.
            fb::Attachment conexao = fb::Attachment::open(connectParams(database));
            {
                std::lock_guard lock(calculo->mutex);
                // Cancelled before the connection was registered: the worker leaves without
                // posting anything, and paraCalculo's join ends the thread.
                if (calculo->cancelado) return;
                calculo->conexao = &conexao;
            }
            try {
                fb::Transaction leitura(conexao, fb::Transaction::Mode::ReadCommittedReadOnly);
                fb::Statement somas(leitura, sql);
                for (std::size_t i = 0; i < valores.size(); ++i)
                    somas.bind(static_cast<int>(i), valores[i]);
                somas.open();
                while (somas.fetch()) {
                    Decimal d = somas.value(1).toDecimal();
                    // Two places, as the balance shows it.
                    for (; d.scale > 2; --d.scale) d.units /= 10;
                    for (; d.scale < 2; ++d.scale) d.units *= 10;
                    // The key is the trimmed BALCO bytes, which saldo() later matches through
                    // toWindows1252.
                    saldos.insert(somas.textView(0).trimmed().toByteArray(), d);
                }
                somas.closeCursor();
                leitura.commit();
            } catch (...) {
                std::lock_guard lock(calculo->mutex);
                calculo->conexao = nullptr;
                throw;
            }
            std::lock_guard lock(calculo->mutex);
            calculo->conexao = nullptr;
            // A cancel that arrives after the fetch has finished still discards the sums.
            if (calculo->cancelado) return;
        } catch (const fb::Error& e) {
            // A cancelled statement posts nothing; other Firebird and standard errors are carried
            // to the GUI thread as text.
            if (e.isCancelled()) return;
            erro = e.message();
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        // Queued on qApp, so the lambda runs on the GUI thread. It delivers only if the window
        // still exists and no newer CALCULA_SALDOS has started.
        QMetaObject::invokeMethod(
            qApp,
            [janela, geracao, saldos = std::move(saldos), erro]() mutable {
                if (janela && janela->geracao_ == geracao)
                    janela->recebeSaldos(std::move(saldos), erro);
            },
            Qt::QueuedConnection);
    });
    // The first call defines the query through procura; later calls just reopen it, so the grid
    // shows "..." again.
    if (resultado_->consulta().isEmpty())
        procura();
    else
        reabreResultado();
}

void TFrmLocalizaPCASP::recebeSaldos(QHash<QByteArray, Decimal> saldos, const QString& erro) {
    // Marked ready before the error check. After an error, saldos_ stays cleared and every account
    // shows 0.
    saldosProntos_ = true;
    // The worker posted as its last step, so this join waits at most for it to return.
    if (trabalhador_.joinable()) trabalhador_.join();
    // Worker errors are raised here, on the GUI thread.
    if (!erro.isEmpty()) throw fb::Error(erro);
    saldos_ = std::move(saldos);
    const int coluna = resultado_->campo(QStringLiteral("SALDO"));
    // Repaints only the SALDO column, across all rows; an empty grid needs nothing.
    if (resultado_->rowCount() > 0)
        emit resultado_->dataChanged(resultado_->index(0, coluna),
                                     resultado_->index(resultado_->rowCount() - 1, coluna));
}

void TFrmLocalizaPCASP::esperaSaldos() {
    // Spins the event loop in 10 ms slices so the queued result can arrive; the loop also ends
    // when no worker is joinable.
    while (!saldosProntos_ && trabalhador_.joinable())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

Decimal TFrmLocalizaPCASP::saldo(const QString& balco) const {
    // Accounts without diary rows give zero at scale 2.
    return saldos_.value(toWindows1252(balco), Decimal{0, 2});
}

QString TFrmLocalizaPCASP::balco() const {
    return resultado_->texto(linhaEscolhida(), QStringLiteral("BALCO"));
}

void TFrmLocalizaPCASP::escolheEntidade() {
    // Modal entity search; cancelling leaves the field as it was.
    TFrmPesquisaEmpresa pesquisa(session_, this);
    if (pesquisa.exec() == QDialog::Accepted) edtEntidade->setText(pesquisa.empresa());
    // Focus returns to the field, so leaving it later runs the change check in eventFilter and
    // recomputes the balances.
    if (edtEntidade->isEnabled()) edtEntidade->setFocus();
}

void TFrmLocalizaPCASP::saiDaEntidade() {
    const QString entidade = edtEntidade->text().trimmed();
    // A number not found in TABEMPRESA opens the search. The balances are then recomputed for
    // whatever the field holds, which may be the same unknown number if the search was cancelled;
    // empty means all entities.
    if (!entidade.isEmpty() && session_
                                   .query("SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = ?",
                                          {FieldValue::integer(entidade.toLongLong())})
                                   .isEmpty())
        escolheEntidade();
    CALCULA_SALDOS(edtEntidade->text().trimmed());
}

bool TFrmLocalizaPCASP::eventFilter(QObject* watched, QEvent* event) {
    // The detail list is loaded lazily, before the combo first takes focus or opens.
    if (watched == cbDetalhamento && event->type() == QEvent::FocusIn) carregaDetalhamentos();
    if (watched == cbDetalhamento && event->type() == QEvent::MouseButtonPress)
        carregaDetalhamentos();
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Leaving the entity field recomputes only when the text differs from the property ultimo, the
    // last text handled. The property starts unset and reads as empty, so leaving an untouched
    // empty field does nothing.
    if (edit && event->type() == QEvent::FocusOut && edit == edtEntidade &&
        edtEntidade->property("ultimo").toString() != edtEntidade->text()) {
        edtEntidade->setProperty("ultimo", edtEntidade->text());
        saiDaEntidade();
    }
    if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (edit == edtEntidade) {
                // ultimo is set first, so moving the focus to the grid below does not trigger a
                // second recompute through FocusOut.
                edtEntidade->setProperty("ultimo", edtEntidade->text());
                saiDaEntidade();
            } else {
                procura();
            }
            DBGrid1->setFocus();
            // Enter is consumed so it does not reach the dialog's default-button handling.
            return true;
        }
        QLineEdit* ordem[] = {edtCodigo, edtDescricao, edtEntidade};
        // Down and Up walk through code, description and entity; at either end the key goes on to
        // the base filter.
        const int i = edit == edtCodigo ? 0 : edit == edtDescricao ? 1 : 2;
        if (key == Qt::Key_Down && i < 2) {
            ordem[i + 1]->setFocus();
            return true;
        }
        if (key == Qt::Key_Up && i > 0) {
            ordem[i - 1]->setFocus();
            return true;
        }
    }
    return TJanelaLocaliza::eventFilter(watched, event);
}

}  // namespace kumba
