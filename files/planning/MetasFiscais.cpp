#include "files/planning/MetasFiscais.h"

#include <QFileInfo>
#include <QHash>
#include <array>
#include <stdexcept>

#include "app/DatabaseSession.h"
#include "app/RecordSet.h"
#include "app/Settings.h"
#include "generation/FileGenerator.h"
#include "generation/SicapFile.h"

namespace kumba {

namespace {

// The targets in the order of the record, each with its key (COD) in the targets file.
constexpr std::array<std::pair<const char*, const char*>, 8> kMetas{{
    {"metaReceitaAnual", "1"},
    {"receitaPrimaria", "2"},
    {"metaDespesaAnual", "3"},
    {"despesaPrimaria", "4"},
    {"resultadoPrimario", "5"},
    {"resultadoNominal", "6"},
    {"dividaPublicaConsolidada", "7"},
    {"dividaConsolidadaLiquida", "8"},
}};

// The targets file's values by key; none when the file is absent. A file that is there
// but cannot be read stops the file (and the run) with an error: zeros sent in its place
// would look like targets the law set.
QHash<QByteArray, QByteArray> metasDoArquivo() {
    QHash<QByteArray, QByteArray> metas;
    const QString caminho = findFileNoCase(localPath(PASTA_SISTEMA("D")), kArquivoMetasFiscais);
    if (!QFileInfo(caminho).isFile()) return metas;
    const Result lido = lerMetasFiscais(caminho, metas);
    if (!lido.ok) throw std::runtime_error(lido.error.toStdString());
    return metas;
}

void metasFiscais(SicapFile& file) {
    const RunContext& run = file.context();
    const QHash<QByteArray, QByteArray> metas = metasDoArquivo();
    const QByteArray entidade = run.Entidade.isEmpty() ? QByteArray("0") : run.Entidade.toLatin1();
    const RecordSet empresa =
        file.DM().query("SELECT A.* FROM TABEMPRESA A WHERE A.EMPRESA = " + entidade);
    SicapRecord& r = file.append();
    r.set("idUnidadeGestora", empresa.isEmpty() ? QByteArray() : empresa.value("CGC").toText());
    // A target the file lacks is zero.
    for (const auto& [campo, chave] : kMetas) r.set(campo, metas.value(chave, "0"));
    file.post();
    file.advance();
}

}  // namespace

Result lerMetasFiscais(const QString& caminho, QHash<QByteArray, QByteArray>& metas) {
    metas.clear();
    RecordSet arquivo;
    const Result lido = loadDataPacket(caminho, arquivo);
    if (!lido.ok)
        return Result::failure("Não foi possível ler o arquivo de metas fiscais " + caminho + ": " +
                               lido.error);
    const int cod = arquivo.fieldIndex("COD");
    const int valor = arquivo.fieldIndex("VCRRA");
    if (cod < 0 || valor < 0)
        return Result::failure("O arquivo de metas fiscais " + caminho +
                               " não tem os campos COD e VCRRA.");
    for (const RecordSet::Row& row : arquivo.rows()) {
        const QByteArray chave = row[static_cast<std::size_t>(cod)].toText().trimmed();
        // The first row of a key is the one a search by key finds.
        if (!metas.contains(chave))
            metas.insert(chave, row[static_cast<std::size_t>(valor)].toText());
    }
    return Result::success();
}

const FileGenerator& MetasFiscaisAnexoI() {
    static const FileGenerator generator{"MetasFiscaisAnexoI",
                                         QStringLiteral("MetaFiscalAnexoI.xml"),
                                         {},
                                         {},
                                         EntityFilter::Always,
                                         {},
                                         metasFiscais};
    return generator;
}

}  // namespace kumba
