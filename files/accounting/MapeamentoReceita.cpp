/*
 * Implements the revenue code mapping that the revenue generators share. SQL fragments are built
 * as plain text around the aliases A (the RECTAB row) and Z (its synthetic origin), so they only
 * work inside statements whose FROM comes from receitasPublicadasFrom(). The ten-level table
 * drives both the SQL and the C++ level codes. CatalogoReceitas (cdsREC) loads RECTAB lazily at
 * its first lookup, while CodigosMapeados (cdsVer) is loaded explicitly and keeps its analytic
 * codes sorted for prefix searches. MapeamentoReceita ties both to one run through
 * RunShared::receitas and keeps the session its catalogue lookups use.
 */
#include "files/accounting/MapeamentoReceita.h"

#include <algorithm>
#include <array>
#include <memory>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "generation/RunContext.h"
#include "sicap/Funcoes.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The first n characters of a text, or all of it when shorter.
QByteArrayView inicio(QByteArrayView texto, qsizetype n) {
    // std::min keeps the length within the text, so a short text is returned whole instead of
    // breaking first()'s size limit.
    return texto.first(std::min(n, texto.size()));
}

}  // namespace

namespace receita {

namespace {

// prefixo characters are kept from the mapped code and mascara is appended; together they always
// make 25 characters.
struct Nivel {
    int prefixo;
    const char* mascara;
};

// Indexed by level minus one. At level 5, "1112.01." (8 characters) plus "00.00.00.00.00.00" (17)
// gives 25.
constexpr std::array<Nivel, 10> kNiveis{{
    {1, "000.00.00.00.00.00.00.00"},
    {2, "00.00.00.00.00.00.00.00"},
    {3, "0.00.00.00.00.00.00.00"},
    {5, "00.00.00.00.00.00.00"},
    {8, "00.00.00.00.00.00"},
    {11, "00.00.00.00.00"},
    {14, "00.00.00.00"},
    {17, "00.00.00"},
    {20, "00.00"},
    {23, "00"},
}};

// Every level function goes through here, so a bad level throws before any SQL or code text is
// built.
const Nivel& nivel(int n) {
    if (n < 1 || n > 10)
        throw std::invalid_argument("Nível de receita fora de 1 a 10: " + std::to_string(n));
    return kNiveis[static_cast<std::size_t>(n - 1)];
}

}  // namespace

int prefixoNivel(int n) { return nivel(n).prefixo; }

QByteArray mascaraNivel(int n) { return nivel(n).mascara; }

// The first WHEN that matches wins. Imported rows and local analytic rows derived from an analytic
// account are published under CODRE_ORIGEM. A local analytic row derived from a synthetic account
// keeps its own CODRE, and any other row falls to A.CODRE.
QByteArray codigoMapeado() {
    return "CASE"
           " WHEN A.TIPO = 'S' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM"
           " WHEN A.TIPO = 'A' AND A.IMPORTADO = 'S' THEN A.CODRE_ORIGEM"
           " WHEN A.TIPO = 'A' AND A.IMPORTADO = 'N' AND EXISTS (SELECT 1 FROM RECTAB RC"
           " WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'S') THEN A.CODRE"
           " WHEN A.TIPO = 'A' AND A.IMPORTADO = 'N' AND EXISTS (SELECT 1 FROM RECTAB RC"
           " WHERE RC.CODRE = A.CODRE_ORIGEM AND RC.TIPO = 'A') THEN A.CODRE_ORIGEM"
           " ELSE A.CODRE END";
}

// Depends on Z from receitasPublicadasFrom(): the origin is used only when the joined synthetic
// row exists and has its own CODRE_ORIGEM.
QByteArray codigoOrigem() {
    return "CASE WHEN Z.CODRE_ORIGEM IS NOT NULL THEN A.CODRE_ORIGEM ELSE A.CODRE END";
}

// LEFT JOIN keeps rows whose origin is not synthetic; their Z columns are null.
QByteArray receitasPublicadasFrom() {
    return "RECTAB A LEFT JOIN RECTAB Z ON Z.CODRE = A.CODRE_ORIGEM AND Z.TIPO = 'S'";
}

// ENVIADO_TCE null counts as not sent. A local row passes only when a valid local row with its
// code points to an imported synthetic account.
QByteArray receitasPublicadasWhere() {
    return "(A.VALIDO = 'S')"
           " AND ((A.IMPORTADO = 'S') OR EXISTS (SELECT 1 FROM RECTAB Z2 WHERE Z2.IMPORTADO = 'N'"
           " AND Z2.VALIDO = 'S' AND Z2.CODRE = A.CODRE AND EXISTS (SELECT 1 FROM RECTAB Y"
           " WHERE Y.IMPORTADO = 'S' AND Y.TIPO = 'S' AND Y.CODRE = Z2.CODRE_ORIGEM)))"
           " AND (COALESCE(A.ENVIADO_TCE, 'N') <> 'S')";
}

// Level 3 gives the first 3 characters of the mapped code followed by "0.00.00.00.00.00.00.00".
QByteArray codigoNivel(int n) {
    const Nivel& l = nivel(n);
    return "SUBSTRING(" + codigoMapeado() + " FROM 1 FOR " + QByteArray::number(l.prefixo) +
           ") ||'" + l.mascara + "'";
}

QByteArray codigoNivel(QByteArrayView mapeado, int n) {
    const Nivel& l = nivel(n);
    // Unlike the SQL form, a mapped code shorter than the prefix yields fewer than 25 characters.
    return inicio(mapeado, l.prefixo).toByteArray() + l.mascara;
}

// Only the first character of the origin code, '9' or not, chooses the account.
QByteArray contaContabil() {
    return "CASE WHEN SUBSTRING(" + codigoOrigem() +
           " FROM 1 FOR 1) = '9' THEN '62131010000000000' ELSE '62120000000000000' END";
}

// Only origin codes beginning "917" get "105".
QByteArray caracteristicaPeculiar() {
    return "CASE WHEN SUBSTRING(" + codigoOrigem() +
           " FROM 1 FOR 3) = '917' THEN '105' ELSE '000' END";
}

// Exact match only: "5" or " 05" gives -1, while "05" gives 6.
int prefixoDeducao(QByteArrayView n) {
    static constexpr std::array<std::pair<const char*, int>, 10> kPrefixos{{
        {"01", 1},
        {"02", 2},
        {"03", 3},
        {"04", 4},
        {"05", 6},
        {"06", 8},
        {"07", 10},
        {"08", 12},
        {"09", 14},
        {"10", 16},
    }};
    for (const auto& [texto, prefixo] : kPrefixos)
        if (n == QByteArrayView(texto)) return prefixo;
    return -1;
}

QByteArray NIVEL_RECEITA(QByteArrayView codigo) {
    // Character positions (from 0) and lengths of the ten levels.
    static constexpr std::array<std::pair<int, int>, 10> kPosicoes{{
        {0, 1},
        {1, 1},
        {2, 1},
        {3, 1},
        {5, 2},
        {8, 2},
        {11, 2},
        {14, 2},
        {17, 2},
        {20, 2},
    }};
    // A code shorter than 22 characters is read with the characters it has: a level cut
    // short is not zero.
    auto zero = [&](std::size_t k) {
        // A level starting past the end gives an empty view, which never equals "0" or "00", so it
        // counts as not zero.
        const auto [inicio, tamanho] = kPosicoes[k];
        const QByteArrayView parte =
            inicio >= codigo.size()
                ? QByteArrayView()
                : codigo.sliced(inicio, std::min<qsizetype>(tamanho, codigo.size() - inicio));
        return parte == QByteArrayView(tamanho == 1 ? "0" : "00");
    };
    // Scans from level 10 down. "1112.01.00.00.00.00.00.00" finds "00" at positions 20 to 8 and
    // "01" at 5, giving "05". The text "1112" gives "10", since its tenth level is missing.
    for (std::size_t k = kPosicoes.size(); k-- > 0;) {
        if (!zero(k)) return QByteArray::number(static_cast<int>(k) + 1).rightJustified(2, '0');
    }
    return "00";
}

std::vector<FieldDef> camposListaReceitas() {
    return {{"CODIGO", FieldType::String, 30},
            {"DESCRICAO", FieldType::String, 256},
            {"TIPO", FieldType::String, 10},
            {"NIVEL", FieldType::String, 10}};
}

void acrescentaConta(RecordSet& lista, const QByteArray& codigo, const QByteArray& descricao,
                     const QByteArray& tipo, const QByteArray& nivel) {
    // The values go to the row append() opened, and post() stores it.
    lista.append();
    lista.setValue("CODIGO", FieldValue::text(codigo));
    lista.setValue("DESCRICAO", FieldValue::text(descricao));
    lista.setValue("TIPO", FieldValue::text(tipo));
    lista.setValue("NIVEL", FieldValue::text(nivel));
    lista.post();
}

}  // namespace receita

// --- cdsREC ------------------------------------------------------------------------------

QByteArray CatalogoReceitas::sql() {
    // Ordered by the whole code, so that of two codes sharing their first 22 characters
    // the first in code order is found.
    return "SELECT  SUBSTRING(CODRE FROM 1 FOR 22) AS CODRE, NOMRE, TIPO\nFROM  RECTAB\nORDER BY "
           "RECTAB.CODRE";
}

// Zeroing linhas_ makes isEmpty() true, so the next lookup reloads.
void CatalogoReceitas::limpar() {
    contas_.clear();
    linhas_ = 0;
}

// linhas_ counts every row, duplicates included. Rows arrive in full-code order, so only the first
// row of each 22-character code is kept.
void CatalogoReceitas::carregar(DatabaseSession& session) {
    limpar();
    auto cursor = session.cursor(sql());
    while (cursor->fetch()) {
        ++linhas_;
        const QByteArray codigo = cursor->value(0).toText();
        if (contas_.contains(codigo)) continue;
        contas_.insert(codigo, Conta{cursor->value(2).toText(), cursor->value(1).toText()});
    }
}

// A catalogue that loaded no rows is read again at every lookup. The returned pointer points into
// contas_ and is good until it is cleared or filled again.
const CatalogoReceitas::Conta* CatalogoReceitas::procura(DatabaseSession& session,
                                                         QByteArrayView codigo) {
    if (isEmpty()) carregar(session);
    const auto it = contas_.constFind(inicio(codigo, receita::kTamanhoCodigoTce).toByteArray());
    return it == contas_.cend() ? nullptr : &*it;
}

QByteArray CatalogoReceitas::TIPO_RECEITA(DatabaseSession& session, QByteArrayView codigo) {
    const Conta* conta = procura(session, codigo);
    return conta != nullptr ? conta->tipo : QByteArray("S");
}

QByteArray CatalogoReceitas::NOME_RECEITA(DatabaseSession& session, QByteArrayView codigo) {
    const Conta* conta = procura(session, codigo);
    // The name is cut to 255 characters before accents are removed.
    if (conta == nullptr) return toWindows1252(u"NÃO ENCONTRADO");
    return REMOVE_ACENTOS(inicio(conta->nome, 255));
}

// --- cdsVer ------------------------------------------------------------------------------

QByteArray CodigosMapeados::sql() {
    // The mapped expression is pasted twice. The TIPO subquery compares against the whole mapped
    // code, not its 22-character cut.
    const QByteArray mapeado = receita::codigoMapeado();
    return "SELECT DISTINCT SUBSTRING(" + mapeado +
           " FROM 1 FOR 22) AS CODRE,"
           " (SELECT V.TIPO FROM RECTAB V WHERE V.VALIDO = 'S' AND V.CODRE = " +
           mapeado +
           ") AS TIPO"
           " FROM " +
           receita::receitasPublicadasFrom() + " WHERE " + receita::receitasPublicadasWhere();
}

// Analytic codes are sorted after loading so TEM_ANALITICA can binary-search them. carregada_ is
// what daGeracao checks.
void CodigosMapeados::carregar(DatabaseSession& session) {
    linhas_.clear();
    analiticas_.clear();
    auto cursor = session.cursor(sql());
    while (cursor->fetch()) {
        Linha linha{cursor->value(0).toText(), cursor->value(1).toText()};
        if (linha.tipo == "A") analiticas_.push_back(linha.codre);
        linhas_.push_back(std::move(linha));
    }
    std::sort(analiticas_.begin(), analiticas_.end());
    carregada_ = true;
}

bool CodigosMapeados::TEM_ANALITICA(QByteArrayView codigo, QByteArrayView nivel) const {
    bool ok = false;
    // trimmed() lets " 4" parse as 4.
    const int n = nivel.toByteArray().trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(
            ("'" + fromWindows1252(nivel) + "' não é um número inteiro válido").toStdString());
    // Level 4 takes 4 characters here, against 5 in prefixoNivel.
    static constexpr std::array<int, 10> kPrefixos{1, 2, 3, 4, 8, 11, 14, 17, 20, 23};
    // A level outside 1 to 10 gives an empty prefix, which every analytic code begins with.
    const int k = n >= 1 && n <= 10 ? kPrefixos[static_cast<std::size_t>(n - 1)] : 0;
    const QByteArrayView prefixo = inicio(codigo, k);
    // Codes sharing a prefix sort together from the prefix onward. For prefix "11", the first code
    // not less than "11" begins with it only if some code does.
    const auto it = std::lower_bound(
        analiticas_.begin(), analiticas_.end(), prefixo,
        [](const QByteArray& a, QByteArrayView b) { return QByteArrayView(a) < b; });
    return it != analiticas_.end() && it->startsWith(prefixo);
}

// --- cdsContaReceita ---------------------------------------------------------------------

QString caminhoListaDeducoes() {
    return findFileNoCase(localPath(PASTA_SISTEMA("TD")), receita::kArquivoDeducoes);
}

std::vector<ContaDeducao> carregaListaDeducoes(const QString& caminho) {
    RecordSet lista;
    // A load failure ends the generator with the loader's message.
    const Result lido = loadDataPacket(caminho, lista);
    if (!lido.ok) throw ReceitaError(lido.error);
    return contasDaListaDeducoes(lista, caminho);
}

std::vector<ContaDeducao> listaDeducoesDaGeracao(const RunShared& run) {
    // Prefers the list the revenue accounts generator left in the run, returned as a copy, before
    // reading the file.
    if (run.receitas && run.receitas->listaDeducoes) return *run.receitas->listaDeducoes;
    return carregaListaDeducoes(caminhoListaDeducoes());
}

std::vector<ContaDeducao> contasDaListaDeducoes(const RecordSet& lista, const QString& origem) {
    const int codigo = lista.fieldIndex("CODIGO");
    const int descricao = lista.fieldIndex("DESCRICAO");
    const int tipo = lista.fieldIndex("TIPO");
    const int nivel = lista.fieldIndex("NIVEL");
    // All four fields must exist, because rows are read by their positions.
    if (codigo < 0 || descricao < 0 || tipo < 0 || nivel < 0)
        throw ReceitaError("O arquivo " + origem +
                           " não tem os campos CODIGO, DESCRICAO, TIPO e NIVEL.");
    std::vector<ContaDeducao> contas;
    contas.reserve(lista.rows().size());
    for (const RecordSet::Row& row : lista.rows()) {
        const auto at = [&](int i) { return row[static_cast<std::size_t>(i)].toText(); };
        contas.push_back({at(codigo), at(descricao), at(tipo), at(nivel)});
    }
    // stable_sort keeps the file order among equal codes.
    std::stable_sort(
        contas.begin(), contas.end(),
        [](const ContaDeducao& a, const ContaDeducao& b) { return a.codigo < b.codigo; });
    return contas;
}

// --- The run's revenue state -------------------------------------------------------------

MapeamentoReceita& MapeamentoReceita::inicia(RunShared& run, DatabaseSession& session) {
    // Replaces any earlier state of the run. session_ is a raw pointer, so the session must
    // outlive the catalogue lookups.
    run.receitas = std::make_shared<MapeamentoReceita>();
    run.receitas->session_ = &session;
    return *run.receitas;
}

MapeamentoReceita& MapeamentoReceita::daGeracao(RunShared& run, DatabaseSession& session) {
    // A reused state keeps the session it was started with, not the one passed here. A fresh state
    // gets cdsVer loaded now, while its catalogue stays empty until its first lookup.
    if (run.receitas && run.receitas->session_ != nullptr && run.receitas->cdsVer.carregada())
        return *run.receitas;
    MapeamentoReceita& fresh = inicia(run, session);
    fresh.cdsVer.carregar(session);
    return fresh;
}

}  // namespace kumba
