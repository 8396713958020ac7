/*
 * Imports the three-level catalogue into the database: it returns early when rows for 2015 exist,
 * finds each file case-insensitively, then loads the files in order and inserts every row through
 * one prepared INSERT built from the level's field list. All inserts share one transaction, so the
 * first refused row ends the import, rolls everything back and names that row. An unreadable file,
 * a missing field or any other exception gives the general message instead. The wait callbacks
 * bracket only the writing phase.
 */
#include "app/ImportaVinculos.h"

#include <QFileInfo>

#include "app/DatabaseSession.h"
#include "app/Firebird.h"
#include "app/RecordSet.h"
#include "app/Settings.h"

namespace kumba {

// kNiveis takes these names by index, so this order is the order the levels are read and inserted.
const char* const kArquivosDoCatalogo[3] = {"TCEAL_GRUPO_2015.XML", "TCEAL_SUBGRUPO_2015.XML",
                                            "TCEAL_DESDOBRO_2015.XML"};

namespace {

// One catalogue level: campos lists the fields read from the file and inserted, in the order of
// the "?" markers.
struct Nivel {
    const char* arquivo;
    const char* tabela;
    std::vector<const char*> campos;
    // The text naming a row that failed.
    QString (*descreve)(const RecordSet&);
};

// Gives an empty text for an absent field, so building an error description never fails.
QString texto(const RecordSet& file, const char* campo) {
    const int i = file.fieldIndex(QString::fromLatin1(campo));
    return i < 0 ? QString() : file.value(i).toString();
}

const Nivel kNiveis[] = {
    {kArquivosDoCatalogo[0],
     "TCEAL_GRUPO",
     {"GRUPO", "DESCRICAO", "TCE", "DESDOBRA"},
     [](const RecordSet& f) {
         return "Erro ao importar o Grupo " + texto(f, "GRUPO") + "-" + texto(f, "DESCRICAO");
     }},
    {kArquivosDoCatalogo[1],
     "TCEAL_SUBGRUPO",
     {"GRUPO", "SUBGRUPO", "DESCRICAO", "TCE", "DESDOBRA"},
     [](const RecordSet& f) {
         return "Erro ao importar o Subgrupo " + texto(f, "GRUPO") + "." + texto(f, "SUBGRUPO") +
                "-" + texto(f, "DESCRICAO");
     }},
    {kArquivosDoCatalogo[2],
     "TCEAL_VINCULO",
     {"GRUPO", "SUBGRUPO", "DESDOBRO", "DESCRICAO", "FINALIDADE", "TIPO", "TCE", "ANO"},
     [](const RecordSet& f) {
         return "Erro ao importar o Desdobro " + texto(f, "GRUPO") + "." + texto(f, "SUBGRUPO") +
                "." + texto(f, "DESDOBRO") + "-" + texto(f, "DESCRICAO");
     }},
};

// A file that cannot be read or lacks a field is not a refused row: the import stops
// with the general message.
struct FalhaGeral {};

}  // namespace

ResultadoDaImportacao importaVinculosTCE(DatabaseSession& session, const QString& pastaTD,
                                         const std::function<void()>& aguarde,
                                         const std::function<void()>& fimDaEspera) {
    using Estado = ResultadoDaImportacao::Estado;
    session.refresh();
    // Any 2015 row in TCEAL_VINCULO counts as imported; the group tables are not checked.
    if (!session.query("select * from TCEAL_VINCULO where ano = 2015").isEmpty())
        return {Estado::JaImportado, {}};

    const QString pasta = pastaTD.isEmpty() ? localPath(PASTA_SISTEMA("TD")) : pastaTD;
    QStringList arquivos;
    for (const char* nome : kArquivosDoCatalogo) {
        const QString arquivo = findFileNoCase(pasta, QString::fromLatin1(nome));
        // A missing file stops before the wait window opens and before anything is written.
        if (!QFileInfo::exists(arquivo))
            return {Estado::FaltaArquivo,
                    {QStringLiteral("Erro"),
                     QStringLiteral("Efetue a atualização dos Arquivos Auxiliares do "
                                    "TABDEF(AUXTD8)!"),
                     MessageIcon::Error}};
        arquivos << arquivo;
    }

    if (aguarde) aguarde();
    // Calls fimDaEspera on every exit after aguarde, including the catch's return and exceptions;
    // it holds a reference to the caller's function, which outlives it.
    struct FimDaEspera {
        const std::function<void()>& fim;
        ~FimDaEspera() {
            if (fim) fim();
        }
    } fimDaEspera_{fimDaEspera};

    const RunMessage geral{QStringLiteral("Erro"),
                           QStringLiteral("Erro ao Importar os Vinculos do TCE/AL"),
                           MessageIcon::Error};
    try {
        // The destructor rolls back whatever was not committed: a refused row, a failure,
        // an exception from anywhere below.
        fb::Transaction transacao(session.attachment());
        QString erro;
        // Stops after the level where a row was refused, so later files are not loaded.
        for (std::size_t n = 0; n < std::size(kNiveis) && erro.isEmpty(); ++n) {
            const Nivel& nivel = kNiveis[n];
            RecordSet file;
            if (!loadDataPacket(arquivos[static_cast<qsizetype>(n)], file).ok) throw FalhaGeral{};
            std::vector<int> indices;
            for (const char* campo : nivel.campos) {
                const int i = file.fieldIndex(QString::fromLatin1(campo));
                if (i < 0) throw FalhaGeral{};
                indices.push_back(i);
            }
            // For the group level this builds "INSERT INTO TCEAL_GRUPO (GRUPO, DESCRICAO, TCE,
            // DESDOBRA) VALUES (?, ?, ?, ?)".
            QByteArray sql = QByteArray("INSERT INTO ") + nivel.tabela + " (";
            QByteArray marcas;
            for (const char* campo : nivel.campos) {
                if (!marcas.isEmpty()) {
                    sql += ", ";
                    marcas += ", ";
                }
                sql += campo;
                marcas += "?";
            }
            sql += ") VALUES (" + marcas + ")";
            fb::Statement insere(transacao, sql);
            for (file.first(); !file.eof(); file.next()) {
                try {
                    // Parameter c, indices[c] and campos[c] name the same field.
                    for (std::size_t c = 0; c < indices.size(); ++c) {
                        const FieldValue& v = file.value(indices[c]);
                        // Every value goes as text; the database converts it.
                        if (v.isNull())
                            insere.bindNull(static_cast<int>(c));
                        else
                            insere.bind(static_cast<int>(c), FieldValue::text(v.toText()));
                    }
                    insere.execute();
                } catch (const fb::Error&) {
                    // Only a database error while binding or inserting counts as a refused row;
                    // the description reads the current row before the loop is left.
                    erro = nivel.descreve(file);
                    break;
                }
            }
        }
        if (!erro.isEmpty()) {
            transacao.rollback();
            return {Estado::Falhou, {QStringLiteral("Erro"), erro, MessageIcon::Error}};
        }
        // Reached only when every row of all three levels was inserted.
        transacao.commit();
    } catch (...) {
        // Catches FalhaGeral and anything else, such as an error preparing the statement or
        // committing.
        return {Estado::Falhou, geral};
    }
    // Runs only after a successful commit.
    session.refresh();
    return {Estado::Importado, {}};
}

}  // namespace kumba
