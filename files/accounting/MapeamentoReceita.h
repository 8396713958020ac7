#pragma once

// The revenue code mapping shared by every generator that publishes revenue (revenue
// accounts, realised revenue, revenue balance, annual budget revenue).
//
// The suite keeps its revenue accounts in RECTAB: some imported from the court's
// catalogue, some created locally and pointing (CODRE_ORIGEM) to the imported account they
// derive from. The court wants every amount under its own code, at each of ten levels.
// A revenue code is the 25-character masked text DDDD.DD.DD.DD.DD.DD.DD.DD (eleven levels);
// the court's code is its first 22 characters (levels 1 to 10, 16 digits).
//
// The SQL building blocks below are pasted into the generators' statements; they refer
// to the RECTAB row being read as A and to its synthetic origin row as Z (see
// receitasPublicadasFrom()).

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/RecordSet.h"
#include "base/Errors.h"

namespace kumba {

class DatabaseSession;
class DatabaseSession;
struct RunShared;

namespace receita {

// The court's code: the first 22 characters of a revenue code.
constexpr int kTamanhoCodigoTce = 22;

// Prefix length n of level L (1 to 10) in a masked code: 1, 2, 3, 5, 8, 11, 14, 17, 20,
// 23 (level 4 takes the four digits and the "."). The generators compare prefixes of this
// length for the sums at level L.
int prefixoNivel(int nivel);
// The zeros that complete a level-L prefix to 25 characters ("00.00.00.00.00.00.00" at 4).
QByteArray mascaraNivel(int nivel);

// Mapped revenue code of row A: the court code the row is published under.
QByteArray codigoMapeado();
// Origin revenue code of row A.
QByteArray codigoOrigem();
// "RECTAB A LEFT JOIN RECTAB Z ON ..." (without FROM): the published rows and Z, the
// origin row when it is synthetic.
QByteArray receitasPublicadasFrom();
// The conditions of a published row (valid, imported or derived from an imported
// synthetic account, not marked as sent), joined by AND, without WHERE.
QByteArray receitasPublicadasWhere();
// The level code of row A at level L: the ancestor of its mapped code at that level,
// every later level zero.
QByteArray codigoNivel(int nivel);
// The same on a mapped code's value: its first n characters (all it has when shorter)
// followed by the mask.
QByteArray codigoNivel(QByteArrayView codigoMapeado, int nivel);
// The revenue accounting account of row A (BALCO_TCE) and its peculiar characteristic
// (CARACTERISTICA), as SQL expressions over the origin revenue code.
QByteArray contaContabil();
QByteArray caracteristicaPeculiar();

// Digits of a deduction code that carry its level, by NIVEL "01" to "10": 1, 2, 3, 4, 6,
// 8, 10, 12, 14, 16; -1 for any other text (the caller keeps the length last in use).
int prefixoDeducao(QByteArrayView nivel);

// The level of a masked code, "01" to "10": the last of its ten levels that is not zero.
// A level counts as zero only when its characters are "0" ("00" for two-character
// levels); characters past the 22nd are not looked at. A code whose ten levels are all
// zero has no level: "00".
QByteArray NIVEL_RECEITA(QByteArrayView codigo);

// The files of the table-definition folder (path code "TD").
inline constexpr char kArquivoReceitasTce[] = "TCETO_RECEITAS_2013.XML";
inline constexpr char kArquivoDeducoes[] = "RECEITAS_9_TO.XML";

// Fields of the court revenue code file and of the deduction code list: CODIGO string 30,
// DESCRICAO string 256, TIPO string 10, NIVEL string 10.
std::vector<FieldDef> camposListaReceitas();
// Appends and posts one account to a record set with those fields; the texts as stored
// (Windows-1252).
void acrescentaConta(RecordSet& lista, const QByteArray& codigo, const QByteArray& descricao,
                     const QByteArray& tipo, const QByteArray& nivel);

}  // namespace receita

// A data problem the revenue files cannot get past (a missing or unreadable list file):
// it ends the generator like a database error. message() is for the user.
class ReceitaError : public Error {
  public:
    using Error::Error;
};

// The revenue catalogue cdsREC: every RECTAB code cut to its first 22 characters, with
// its name and type, looked up by code. Loaded at the first lookup that finds it empty.
class CatalogoReceitas {
  public:
    // The catalogue's statement.
    static QByteArray sql();

    void carregar(DatabaseSession& session);
    bool isEmpty() const { return linhas_ == 0; }
    int recordCount() const { return linhas_; }
    void limpar();

    // The TIPO of the first row, in code order, whose code equals the first 22 characters
    // of `codigo`; "S" when there is none.
    QByteArray TIPO_RECEITA(DatabaseSession& session, QByteArrayView codigo);
    // Its name, cut to 255 characters, accents and symbols removed; "NÃO ENCONTRADO"
    // (Windows-1252) when there is none.
    QByteArray NOME_RECEITA(DatabaseSession& session, QByteArrayView codigo);

  private:
    struct Conta {
        QByteArray tipo;
        QByteArray nome;
    };
    const Conta* procura(DatabaseSession& session, QByteArrayView codigo);

    QHash<QByteArray, Conta> contas_;
    int linhas_ = 0;
};

// The mapped revenue code list cdsVer: one row per distinct published revenue row, CODRE
// = the first 22 characters of its mapped code, TIPO = the type of the valid RECTAB row
// whose code is the mapped code.
class CodigosMapeados {
  public:
    static QByteArray sql();

    void carregar(DatabaseSession& session);
    bool carregada() const { return carregada_; }
    int recordCount() const { return static_cast<int>(linhas_.size()); }
    struct Linha {
        QByteArray codre;
        QByteArray tipo;
    };
    const std::vector<Linha>& linhas() const { return linhas_; }

    // Whether the list holds an analytic code under `codigo` at `nivel` ("01" to "10"):
    // a code of type "A" that begins with the first k characters of `codigo` (k = 1, 2, 3,
    // 4, 8, 11, 14, 17, 20, 23 by level; 0 for any other number). At level 10 the prefix
    // is longer than the codes in the list, so the answer is false. A level that is not a
    // number throws std::invalid_argument.
    bool TEM_ANALITICA(QByteArrayView codigo, QByteArrayView nivel) const;

  private:
    std::vector<Linha> linhas_;
    std::vector<QByteArray> analiticas_;  // the analytic codes, sorted
    bool carregada_ = false;
};

// One account of the deduction code list (cdsContaReceita), in CODIGO order.
struct ContaDeducao {
    QByteArray codigo;
    QByteArray descricao;
    QByteArray tipo;
    QByteArray nivel;
};

// Reads the deduction code list file written by the revenue accounts generator; its
// accounts ordered by CODIGO. A missing or unreadable file throws ReceitaError.
std::vector<ContaDeducao> carregaListaDeducoes(const QString& caminho);
// The accounts of a deduction code list (CODIGO, DESCRICAO, TIPO, NIVEL) ordered by CODIGO;
// `origem` names the list in the error a list without those fields throws.
std::vector<ContaDeducao> contasDaListaDeducoes(const RecordSet& lista, const QString& origem);
// The list's place: the file RECEITAS_9_TO.XML of the "TD" folder.
QString caminhoListaDeducoes();

// The deduction code list of the run: the one its revenue accounts generator made, else
// the file (a generator called on its own).
std::vector<ContaDeducao> listaDeducoesDaGeracao(const RunShared& run);

// The revenue state of one run: the catalogue and the mapped code list. The revenue
// accounts generator starts it (every run calls it before the other revenue files);
// later generators of the same run read it.
class MapeamentoReceita {
  public:
    CatalogoReceitas catalogo;  // cdsREC
    CodigosMapeados cdsVer;

    QByteArray TIPO_RECEITA(QByteArrayView codigo) {
        return catalogo.TIPO_RECEITA(*session_, codigo);
    }
    QByteArray NOME_RECEITA(QByteArrayView codigo) {
        return catalogo.NOME_RECEITA(*session_, codigo);
    }
    bool TEM_ANALITICA(QByteArrayView codigo, QByteArrayView nivel) const {
        return cdsVer.TEM_ANALITICA(codigo, nivel);
    }

    // A fresh state for the run (its catalogue will be read again at the first lookup).
    static MapeamentoReceita& inicia(RunShared& run, DatabaseSession& session);
    // The run's state; when the revenue accounts generator did not run in it, a fresh
    // one whose mapped code list is loaded here.
    static MapeamentoReceita& daGeracao(RunShared& run, DatabaseSession& session);

    // The deduction code list the revenue accounts generator made in this run (a dry run
    // does not write its file); empty when it made none.
    std::optional<std::vector<ContaDeducao>> listaDeducoes;

  private:
    DatabaseSession* session_ = nullptr;
};

}  // namespace kumba
