/*
 * A Qt table model over one Firebird query that the user can edit and send back to one table. abre
 * runs the query in a read-only, read-committed transaction and reads the first batch of rows;
 * later batches come through fetchMore or localiza until the cursor runs dry, which ends that
 * transaction. Each row keeps the values read and the current ones, inserted rows stay after all
 * read rows, and deleted rows move to excluidas_. envia turns the pending changes into DELETE,
 * INSERT and UPDATE statements keyed by chave_ in the caller's transaction; confirmaEnviadas then
 * accepts them and descarta reverts them. Calculated columns follow the query's columns and are
 * computed by callbacks.
 */
#include "app/TabelaEditavel.h"

#include "app/DatabaseSession.h"
#include "app/Firebird.h"
#include "sicap/Windows1252.h"

namespace kumba {

TabelaEditavel::TabelaEditavel(DatabaseSession& session, QObject* parent)
    : QAbstractTableModel(parent), session_(session) {}

// Releases the cursor and ends the read transaction if the model still holds them.
TabelaEditavel::~TabelaEditavel() { fecha(); }

// Takes effect only at the next abre.
void TabelaEditavel::defineConsulta(QByteArray sql, std::vector<FieldValue> parametros) {
    sql_ = std::move(sql);
    parametros_ = std::move(parametros);
}

// envia needs both the table and the key, and flags allows editing only when a table is set.
void TabelaEditavel::defineTabela(QString tabela, QStringList chave) {
    tabela_ = std::move(tabela);
    chave_ = std::move(chave);
}

// Every cell is signalled so that views refresh after the change.
void TabelaEditavel::setEditavel(bool on) {
    if (editavel_ == on) return;
    editavel_ = on;
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// columnCount changes, so the model is reset. A title given earlier through defineTitulo is used
// when there is one.
void TabelaEditavel::adicionaColunaCalculada(
    QString nome, std::function<QVariant(const TabelaEditavel&, int)> valor) {
    beginResetModel();
    Coluna c;
    c.nome = std::move(nome);
    c.titulo = titulos_.value(c.nome.toUpper(), c.nome);
    c.calculada = std::move(valor);
    calculadas_.push_back(std::move(c));
    endResetModel();
}

// Titles are kept by upper-case name, so abre applies them again to the new columns; one whose
// column already exists is also shown now.
void TabelaEditavel::defineTitulo(const QString& nome, const QString& titulo) {
    titulos_.insert(nome.toUpper(), titulo);
    const int c = campo(nome);
    if (c >= 0) setHeaderData(c, Qt::Horizontal, titulo);
}

// The cursor is released before the transaction it was opened in. The rows already read stay in
// the model.
void TabelaEditavel::fecha() {
    cursor_.reset();
    if (leitura_) {
        try {
            if (leitura_->isActive()) leitura_->commit();
        } catch (const fb::Error&) {
            // A read-only transaction: nothing is lost when it cannot end cleanly.
        }
        leitura_.reset();
    }
    aberta_ = false;
}

// The model is reset, and rows, pending edits and deletions are dropped. On any failure the model
// is left closed and empty, the reset is ended, and the error is rethrown.
void TabelaEditavel::abre() {
    beginResetModel();
    fecha();
    linhas_.clear();
    excluidas_.clear();
    try {
        leitura_ = std::make_unique<fb::Transaction>(session_.attachment(),
                                                     fb::Transaction::Mode::ReadCommittedReadOnly);
        cursor_ = std::make_unique<fb::Statement>(*leitura_, sql_);
        for (std::size_t i = 0; i < parametros_.size(); ++i)
            cursor_->bind(static_cast<int>(i), parametros_[i]);
        cursor_->open();
        std::vector<Coluna> colunas;
        for (int i = 0; i < cursor_->columnCount(); ++i) {
            Coluna c;
            c.nome = QString::fromLatin1(cursor_->columnName(i));
            c.tipo = cursor_->columnKind(i);
            // Only non-blob text columns have a size; 0 means defineTexto does not cut the text.
            c.tamanho = c.tipo == FieldValue::Kind::Text && !cursor_->columnIsBlob(i)
                            ? cursor_->columnSize(i)
                            : 0;
            c.titulo = titulos_.value(c.nome.toUpper(), c.nome);
            colunas.push_back(std::move(c));
        }
        colunas_ = std::move(colunas);
        aberta_ = true;
        leLote(kLote);
    } catch (...) {
        fecha();
        endResetModel();
        throw;
    }
    endResetModel();
}

// Reads up to `quantas` rows. When fetch reports the end, the cursor and read transaction are
// ended, so canFetchMore turns false and later calls do nothing.
void TabelaEditavel::leLote(int quantas) {
    if (!cursor_) return;
    std::vector<Linha> novas;
    for (int n = 0; n < quantas; ++n) {
        if (!cursor_->fetch()) {
            cursor_.reset();
            if (leitura_ && leitura_->isActive()) leitura_->commit();
            leitura_.reset();
            break;
        }
        Linha linha;
        linha.original.reserve(colunas_.size());
        for (int i = 0; i < static_cast<int>(colunas_.size()); ++i)
            linha.original.push_back(cursor_->value(i));
        linha.atual = linha.original;
        novas.push_back(std::move(linha));
    }
    if (novas.empty()) return;
    // The new rows go before the pending inserts, which stay at the end.
    int antes = static_cast<int>(linhas_.size());
    while (antes > 0 && linhas_[static_cast<std::size_t>(antes - 1)].inserida) --antes;
    // With 5 read rows followed by 2 inserted ones, antes is 5, so 3 new rows take rows 5 to 7 and
    // the inserted rows move to 8 and 9.
    beginInsertRows({}, antes, antes + static_cast<int>(novas.size()) - 1);
    linhas_.insert(linhas_.begin() + antes, std::make_move_iterator(novas.begin()),
                   std::make_move_iterator(novas.end()));
    endInsertRows();
}

// Reads in batches of ten times kLote until the cursor is exhausted.
void TabelaEditavel::buscaTudo() {
    while (cursor_) leLote(kLote * 10);
}

// The model is flat: only the root has rows, and more can come while the cursor is open.
bool TabelaEditavel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && cursor_ != nullptr;
}

void TabelaEditavel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) leLote(kLote);
}

// Query columns are searched first, then calculated ones, ignoring case. With 4 query columns, the
// second calculated column is index 5. Gives -1 when no column has the name.
int TabelaEditavel::campo(const QString& nome) const {
    for (std::size_t i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].nome.compare(nome, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    for (std::size_t i = 0; i < calculadas_.size(); ++i)
        if (calculadas_[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return static_cast<int>(colunas_.size() + i);
    return -1;
}

QString TabelaEditavel::nomeDoCampo(int coluna) const {
    if (coluna < 0) return {};
    if (coluna < static_cast<int>(colunas_.size()))
        return colunas_[static_cast<std::size_t>(coluna)].nome;
    const auto c = static_cast<std::size_t>(coluna) - colunas_.size();
    return c < calculadas_.size() ? calculadas_[c].nome : QString();
}

// Calculated columns and indexes out of range give 0.
int TabelaEditavel::tamanhoDoCampo(int coluna) const {
    return coluna >= 0 && coluna < static_cast<int>(colunas_.size())
               ? colunas_[static_cast<std::size_t>(coluna)].tamanho
               : 0;
}

// Reads the current values, so pending edits are seen. A calculated column or an index out of
// range gives a null value.
FieldValue TabelaEditavel::valor(int linha, int coluna) const {
    if (linha < 0 || linha >= rowCount() || coluna < 0 ||
        coluna >= static_cast<int>(colunas_.size()))
        return {};
    return linhas_[static_cast<std::size_t>(linha)].atual[static_cast<std::size_t>(coluna)];
}

FieldValue TabelaEditavel::valor(int linha, const QString& nome) const {
    return valor(linha, campo(nome));
}

QString TabelaEditavel::texto(int linha, const QString& nome) const {
    return valor(linha, nome).toString().trimmed();
}

// Only query columns can be set. An equal value succeeds without a signal. A change signals the
// whole row, since calculated columns may depend on it.
bool TabelaEditavel::defineValor(int linha, const QString& nome, const FieldValue& novo) {
    const int coluna = campo(nome);
    if (linha < 0 || linha >= rowCount() || coluna < 0 ||
        coluna >= static_cast<int>(colunas_.size()))
        return false;
    FieldValue& atual =
        linhas_[static_cast<std::size_t>(linha)].atual[static_cast<std::size_t>(coluna)];
    if (atual == novo) return true;
    atual = novo;
    emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
    return true;
}

// Blank text stores a null value. Text that does not parse as the column's number type gives false
// and leaves the value as it was.
bool TabelaEditavel::defineTexto(int linha, const QString& nome, const QString& texto) {
    const int coluna = campo(nome);
    if (coluna < 0 || coluna >= static_cast<int>(colunas_.size())) return false;
    FieldValue novo;
    const QString limpo = texto.trimmed();
    if (!limpo.isEmpty()) {
        switch (colunas_[static_cast<std::size_t>(coluna)].tipo) {
            case FieldValue::Kind::Integer: {
                bool ok = false;
                const qlonglong n = limpo.toLongLong(&ok);
                if (!ok) return false;
                novo = FieldValue::integer(n);
                break;
            }
            case FieldValue::Kind::Decimal: {
                Decimal d;
                if (!Decimal::parse(limpo.toLatin1(), d)) return false;
                novo = FieldValue::decimal(d.units, d.scale);
                break;
            }
            default: {
                // Text keeps what was typed (trailing blanks aside), cut to the field's size.
                QString guardado = texto;
                while (guardado.endsWith(u' ')) guardado.chop(1);
                const int tamanho = colunas_[static_cast<std::size_t>(coluna)].tamanho;
                if (tamanho > 0) guardado = guardado.left(tamanho);
                // For a text column of size 5, "abcdefg  " is stored as "abcde". Leading blanks
                // are kept.
                novo = FieldValue::text(toWindows1252(guardado));
            }
        }
    }
    return defineValor(linha, nome, novo);
}

// Gives -1 unless insertion is allowed and the query is open. The original values stay null. Names
// that match no query column are ignored. The new row goes at the end, and its index is returned.
int TabelaEditavel::insereLinha(const std::vector<std::pair<QString, FieldValue>>& iniciais) {
    if (!permiteInserir_ || !aberta_) return -1;
    Linha linha;
    linha.original.resize(colunas_.size());
    linha.atual.resize(colunas_.size());
    linha.inserida = true;
    for (const auto& [nome, v] : iniciais) {
        const int c = campo(nome);
        if (c >= 0 && c < static_cast<int>(colunas_.size()))
            linha.atual[static_cast<std::size_t>(c)] = v;
    }
    const int n = rowCount();
    beginInsertRows({}, n, n);
    linhas_.push_back(std::move(linha));
    endInsertRows();
    return n;
}

// A row that was read is kept in excluidas_ so envia can delete it; a row inserted here just
// disappears.
void TabelaEditavel::excluiLinha(int linha) {
    if (linha < 0 || linha >= rowCount()) return;
    beginRemoveRows({}, linha, linha);
    Linha removida = std::move(linhas_[static_cast<std::size_t>(linha)]);
    linhas_.erase(linhas_.begin() + linha);
    if (!removida.inserida) excluidas_.push_back(std::move(removida));
    endRemoveRows();
}

bool TabelaEditavel::linhaInserida(int linha) const {
    return linha >= 0 && linha < rowCount() && linhas_[static_cast<std::size_t>(linha)].inserida;
}

bool TabelaEditavel::temPendencias() const {
    if (!excluidas_.empty()) return true;
    for (const Linha& l : linhas_)
        if (l.alterada()) return true;
    return false;
}

// Inserted rows are dropped and edits reverted. The model is reset because deleted rows come back
// at the end.
void TabelaEditavel::descarta() {
    beginResetModel();
    std::vector<Linha> mantidas;
    for (Linha& l : linhas_) {
        if (l.inserida) continue;
        l.atual = l.original;
        mantidas.push_back(std::move(l));
    }
    // Deleted rows come back at the end of what was read; reopening puts them in order.
    for (Linha& l : excluidas_) {
        l.atual = l.original;
        mantidas.push_back(std::move(l));
    }
    excluidas_.clear();
    linhas_ = std::move(mantidas);
    endResetModel();
}

// Calculated columns are never editable. An empty editaveis_ list allows every query column.
bool TabelaEditavel::campoEditavel(int coluna) const {
    if (coluna < 0 || coluna >= static_cast<int>(colunas_.size())) return false;
    if (editaveis_.isEmpty()) return true;
    return editaveis_.contains(colunas_[static_cast<std::size_t>(coluna)].nome,
                               Qt::CaseInsensitive);
}

// Appends parameters after any already in `parametros`, so their order matches the '?' marks of
// the whole statement. A null key value uses IS NULL and adds no parameter. For a key (EMPRESA,
// CODIGO) with CODIGO null, this gives "EMPRESA = ? AND CODIGO IS NULL" and one parameter.
QByteArray TabelaEditavel::condicaoDaChave(std::vector<FieldValue>& parametros,
                                           const std::vector<FieldValue>& valores) const {
    QByteArray where;
    for (const QString& nome : chave_) {
        const int c = campo(nome);
        if (!where.isEmpty()) where += " AND ";
        const FieldValue& v = valores[static_cast<std::size_t>(c)];
        if (v.isNull()) {
            where += nome.toLatin1() + " IS NULL";
        } else {
            where += nome.toLatin1() + " = ?";
            parametros.push_back(v);
        }
    }
    return where;
}

// Sends every pending change in `transacao` without committing. Failures are collected as
// messages, not thrown, and the remaining rows are still sent. Deletions go first, then inserts
// and updates in row order.
QStringList TabelaEditavel::envia(fb::Transaction& transacao) {
    QStringList erros;
    if (tabela_.isEmpty() || chave_.isEmpty()) {
        if (temPendencias()) erros << QStringLiteral("A tabela não pode ser alterada.");
        return erros;
    }
    auto executa = [&](const QByteArray& sql, const std::vector<FieldValue>& parametros,
                       bool umaLinha) {
        try {
            fb::Statement statement(transacao, sql);
            for (std::size_t i = 0; i < parametros.size(); ++i) {
                if (parametros[i].isNull())
                    statement.bindNull(static_cast<int>(i));
                else
                    statement.bind(static_cast<int>(i), parametros[i]);
            }
            const std::int64_t n = statement.execute();
            // Another user changed or deleted the row since it was read.
            if (umaLinha && n != 1)
                erros << QStringLiteral("Registro não encontrado ou alterado por outro usuário.");
        } catch (const fb::Error& e) {
            erros << e.message();
        }
    };
    const QByteArray tabela = tabela_.toLatin1();
    for (const Linha& l : excluidas_) {
        std::vector<FieldValue> parametros;
        const QByteArray where = condicaoDaChave(parametros, l.original);
        executa("DELETE FROM " + tabela + " WHERE " + where, parametros, true);
    }
    for (const Linha& l : linhas_) {
        if (!l.alterada()) continue;
        std::vector<FieldValue> parametros;
        if (l.inserida) {
            QByteArray campos, marcas;
            // Null values are left out of the INSERT. When gravados_ is set, only its columns and
            // the key columns are written.
            for (std::size_t c = 0; c < colunas_.size(); ++c) {
                if (l.atual[c].isNull()) continue;
                if (!gravados_.isEmpty() &&
                    !gravados_.contains(colunas_[c].nome, Qt::CaseInsensitive) &&
                    !chave_.contains(colunas_[c].nome, Qt::CaseInsensitive))
                    continue;
                if (!campos.isEmpty()) {
                    campos += ", ";
                    marcas += ", ";
                }
                campos += colunas_[c].nome.toLatin1();
                marcas += "?";
                parametros.push_back(l.atual[c]);
            }
            executa("INSERT INTO " + tabela + " (" + campos + ") VALUES (" + marcas + ")",
                    parametros, false);
        } else {
            // Only changed columns are written, limited to gravados_ when that list is set.
            QByteArray sets;
            for (std::size_t c = 0; c < colunas_.size(); ++c) {
                if (l.atual[c] == l.original[c]) continue;
                if (!gravados_.isEmpty() &&
                    !gravados_.contains(colunas_[c].nome, Qt::CaseInsensitive))
                    continue;
                if (!sets.isEmpty()) sets += ", ";
                sets += colunas_[c].nome.toLatin1() + " = ?";
                parametros.push_back(l.atual[c]);
            }
            // Only fields that are not written back changed: nothing to send.
            if (sets.isEmpty()) continue;
            // The key comes from the values read, so a row whose key was edited is still found.
            QByteArray where = condicaoDaChave(parametros, l.original);
            // The values read of the written columns are also required, so a row someone else
            // changed in those fields matches nothing. For example, if PRECO was read as 10, the
            // UPDATE adds "AND PRECO = 10" and affects 0 rows when PRECO is now 12.
            if (comparaAlterados_)
                for (std::size_t c = 0; c < colunas_.size(); ++c) {
                    if (l.atual[c] == l.original[c]) continue;
                    if (!gravados_.isEmpty() &&
                        !gravados_.contains(colunas_[c].nome, Qt::CaseInsensitive))
                        continue;
                    if (l.original[c].isNull()) {
                        where += " AND " + colunas_[c].nome.toLatin1() + " IS NULL";
                    } else {
                        where += " AND " + colunas_[c].nome.toLatin1() + " = ?";
                        parametros.push_back(l.original[c]);
                    }
                }
            executa("UPDATE " + tabela + " SET " + sets + " WHERE " + where, parametros, true);
        }
    }
    return erros;
}

// Call after the transaction given to envia commits: the current values become the values read,
// and nothing is read again.
void TabelaEditavel::confirmaEnviadas() {
    excluidas_.clear();
    for (Linha& l : linhas_) {
        l.original = l.atual;
        l.inserida = false;
    }
}

// Compares the trimmed text of each given field and reads more batches as needed; a name that
// matches no field compares as empty text. Gives -1 once every row has been read without a match.
int TabelaEditavel::localiza(const std::vector<std::pair<QString, FieldValue>>& chave) {
    std::vector<std::pair<int, QString>> campos;
    for (const auto& [nome, v] : chave) campos.emplace_back(campo(nome), v.toString().trimmed());
    for (int linha = 0;; ++linha) {
        while (linha >= rowCount() && cursor_) leLote(kLote);
        if (linha >= rowCount()) return -1;
        bool igual = true;
        for (const auto& [c, texto] : campos)
            if (valor(linha, c).toString().trimmed() != texto) igual = false;
        if (igual) return linha;
    }
}

int TabelaEditavel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(linhas_.size());
}

int TabelaEditavel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(colunas_.size() + calculadas_.size());
}

// Display and edit show the same text; null shows as empty. Calculated cells are computed on each
// call from the row.
QVariant TabelaEditavel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const int coluna = index.column();
    if (coluna >= static_cast<int>(colunas_.size())) {
        const auto c = static_cast<std::size_t>(coluna) - colunas_.size();
        return c < calculadas_.size() ? calculadas_[c].calculada(*this, index.row()) : QVariant();
    }
    const FieldValue v = valor(index.row(), coluna);
    return v.isNull() ? QString() : v.toString();
}

// Goes through defineTexto, so the text is parsed by the column's type.
bool TabelaEditavel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return defineTexto(index.row(), nomeDoCampo(index.column()), value.toString());
}

Qt::ItemFlags TabelaEditavel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editavel_ && !tabela_.isEmpty() && campoEditavel(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant TabelaEditavel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The rows' header is the grid's record indicator, without numbers.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return QString();
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0) return {};
    if (section < static_cast<int>(colunas_.size()))
        return colunas_[static_cast<std::size_t>(section)].titulo;
    const auto c = static_cast<std::size_t>(section) - colunas_.size();
    return c < calculadas_.size() ? calculadas_[c].titulo : QVariant();
}

// Titles set here are not kept in titulos_, so the next abre goes back to the names or to titles
// given through defineTitulo.
bool TabelaEditavel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                   int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) ||
        section < 0)
        return false;
    if (section < static_cast<int>(colunas_.size()))
        colunas_[static_cast<std::size_t>(section)].titulo = value.toString();
    else if (const auto c = static_cast<std::size_t>(section) - colunas_.size();
             c < calculadas_.size())
        calculadas_[c].titulo = value.toString();
    else
        return false;
    emit headerDataChanged(orientation, section, section);
    return true;
}

}  // namespace kumba
