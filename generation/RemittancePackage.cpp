/*
 * Turns a run folder that verifies into one zip beside it, named by CNPJ, reference and year.
 * packageRunFolder drives the steps: verifyRunFolder must hold, and the manifest gives the
 * identity and the files with their hashes, the CNPJ falling back to InfoRemessa.xml. Logged
 * impeditive errors refuse the package unless forced. writeZip builds the zip under a temporary
 * name, and readBack reopens it to compare names, order and hashes with the entry list. Only a
 * synced temporary is renamed to the final name, and each refusal carries a kind and a message.
 */
#include "generation/RemittancePackage.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "base/ScopeGuard.h"
#include "generation/FileAssurance.h"
#include "generation/Referencia.h"
#include "records/Sha256.h"
#include "records/SicapLayout.h"

namespace kumba {

namespace {

// A manifest is a few kilobytes; anything past this is not one.
constexpr qint64 kMaxManifestBytes = 16 * 1024 * 1024;

using Refusal = PackageRefusal;
using Outcome = Expected<RemittancePackage, PackageRefusal>;

// Fills only the kind and the message; lines and impeditivos keep their defaults.
Outcome refuse(Refusal::Kind kind, const QString& message) {
    Refusal refusal;
    refusal.kind = kind;
    refusal.message = message;
    return Outcome::failure(std::move(refusal));
}

// Trailing slashes or backslashes are dropped, keeping a lone "/". QFileInfo gives an empty
// fileName for "runs/BIM012026/", and that name prefixes the zip's entries.
QString withoutSeparator(QString folder) {
    while (folder.size() > 1 && (folder.endsWith('/') || folder.endsWith('\\'))) folder.chop(1);
    return folder;
}

// Lowercase hex, the form the ledger's pattern for the hashes accepts.
QByteArray sha256Hex(QByteArrayView bytes) {
    Sha256 hash;
    hash.addData(bytes);
    return hash.result().toHex();
}

// The entity's CNPJ as the remittance information of the folder writes it, for a manifest
// written before manifests named it.
QString cnpjFromInfoRemessa(const QString& folder) {
    // Takes idUnidadeGestora of the first record checkSicapFile hands over; empty when the file
    // gives none.
    const SicapLayout* layout = sicapLayout(QStringLiteral("InfoRemessa.xml"));
    const int field = layout->fieldIndex("idUnidadeGestora");
    QString cnpj;
    checkSicapFile(folder + "/InfoRemessa.xml", *layout, nullptr,
                   [&](const std::vector<QByteArray>& values) {
                       if (cnpj.isEmpty())
                           cnpj = QString::fromLatin1(values[static_cast<std::size_t>(field)]);
                   });
    return cnpj;
}

bool isCnpj(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{14}$"));
    return digits.match(text).hasMatch() && text != QStringLiteral("00000000000000");
}

// The run's time (the manifest's "geradoEm", UTC) in the form zip entries keep it; the
// start of the zip calendar when the manifest has none.
std::pair<zip_uint16_t, zip_uint16_t> dosTime(const QString& geradoEm) {
    // A missing or unparsable time, or one outside 1980 to 2107 (the years a zip date can hold),
    // falls back to the calendar's start.
    QDateTime when = QDateTime::fromString(geradoEm, Qt::ISODate);
    if (!when.isValid() || when.date().year() < 1980 || when.date().year() > 2107)
        when = QDateTime(QDate(1980, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime utc = when.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    // Five bits of hour, six of minute and five of halved seconds. For example, 14:07:09 packs as
    // (14<<11)|(7<<5)|4 = 28900, and the odd second is lost to the two-second step.
    const auto time =
        static_cast<zip_uint16_t>((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    // Seven bits of years since 1980, four of month and five of day, which is why the year must
    // stay within 1980 to 2107.
    const auto date =
        static_cast<zip_uint16_t>(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    return {time, date};
}

// Flushes a file, or a folder's entries, to the disk; false when the system refused.
bool syncPath(const QString& path, bool folder) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

struct Entry {
    QString name;       // inside the zip
    QString path;       // on disk (empty: the manifest's bytes)
    QByteArray sha256;  // what it must hash to
};

// Writes the zip under `temporary`; the message when libzip could not.
Result writeZip(const QString& temporary, const std::vector<Entry>& entries,
                const QByteArray& manifestBytes, std::pair<zip_uint16_t, zip_uint16_t> when) {
    int error = 0;
    // ZIP_EXCL makes the open fail when the temporary name already exists, rather than adding to
    // that file.
    zip_t* archive =
        zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (archive == nullptr) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString message = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return Result::failure("Não foi possível criar o pacote " + temporary + ": " + message);
    }
    // Discards the archive on any return before zip_close succeeds. After a successful close,
    // archive is set to null, since zip_close has already freed it.
    auto discard = onScopeExit([&] {
        if (archive) zip_discard(archive);
    });
    const auto failure = [&](const QString& what) {
        return Result::failure("Não foi possível gravar o pacote (" + what +
                               "): " + QString::fromLocal8Bit(zip_strerror(archive)));
    };
    for (const Entry& entry : entries) {
        // libzip reads both kinds of source only when zip_close writes the archive. The buffer
        // source takes no ownership (freep 0), so manifestBytes must live until then. A file
        // source reads the file as it is at close, which is why readBack hashes every entry again.
        zip_source_t* source =
            entry.path.isEmpty()
                ? zip_source_buffer(archive, manifestBytes.constData(),
                                    static_cast<zip_uint64_t>(manifestBytes.size()), 0)
                : zip_source_file(archive, QFile::encodeName(entry.path).constData(), 0, -1);
        if (source == nullptr) return failure(entry.name);
        const zip_int64_t index =
            zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // A source that zip_file_add rejects still belongs to the caller and is freed here; once
        // added, it belongs to the archive.
        if (index < 0) {
            zip_source_free(source);
            return failure(entry.name);
        }
        // The external attributes' upper 16 bits hold a Unix mode: 0100644 is a regular file,
        // readable by all and writable by its owner.
        const auto i = static_cast<zip_uint64_t>(index);
        // Every entry the same way, whatever the files' own times and permissions.
        if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_dostime(archive, i, when.first, when.second, 0) != 0 ||
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, 0100644u << 16) != 0)
            return failure(entry.name);
    }
    // A failed close leaves archive set, so the scope guard discards it.
    if (zip_close(archive) != 0) return failure(QStringLiteral("ao fechar"));
    archive = nullptr;
    return Result::success();
}

// Reads the zip back: exactly the entries, in their order, each hashing as the manifest
// says. The message of the first thing that is not so.
Result readBack(const QString& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr)
        return Result::failure(QStringLiteral("o pacote gravado não pode ser lido de volta"));
    const auto close = onScopeExit([&] { zip_discard(archive); });
    // The count is checked first, so the index loop below covers every entry of the file.
    if (zip_get_num_entries(archive, 0) != static_cast<zip_int64_t>(entries.size()))
        return Result::failure(QStringLiteral("o pacote gravado não tem as entradas esperadas"));
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const char* name = zip_get_name(archive, i, 0);
        // Matching the name by index proves each entry's order as well as its presence.
        if (name == nullptr || QString::fromUtf8(name) != entries[i].name)
            return Result::failure("o pacote gravado não tem " + entries[i].name + " no lugar");
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        if (file == nullptr) return Result::failure("não foi possível ler " + entries[i].name);
        Sha256 hash;
        zip_int64_t read = 0;
        while ((read = zip_fread(file, buffer.data(), static_cast<zip_uint64_t>(buffer.size()))) >
               0)
            hash.addData(QByteArrayView(buffer.constData(), static_cast<qsizetype>(read)));
        zip_fclose(file);
        // A read error (a negative read) and a hash other than the manifest's both refuse the
        // package.
        if (read < 0 || hash.result().toHex() != entries[i].sha256)
            return Result::failure(entries[i].name +
                                   " mudou enquanto o pacote era gravado (SHA-256 difere do "
                                   "manifesto)");
    }
    return Result::success();
}

}  // namespace

// For example, reference "03" of year ano gives cnpj + "_03_" + ano + ".zip". The same run packed
// again gets the same name, and the final rename replaces the earlier zip.
QString packageFileName(const QString& cnpj, const QString& referencia, const QString& exercicio) {
    return cnpj + "_" + referencia + "_" + exercicio + ".zip";
}

Expected<RemittancePackage, PackageRefusal> packageRunFolder(const QString& runFolder, bool force) {
    const QFileInfo info(withoutSeparator(runFolder));
    if (runFolder.isEmpty() || !info.isDir())
        return refuse(Refusal::Kind::NoFolder,
                      "A pasta " + runFolder + " não existe ou não é uma pasta.");
    const QString folder = info.absoluteFilePath();

    // What verificar says of the folder: the files are the manifest's, unchanged, and in
    // the court's layout.
    const FolderVerification verification = verifyRunFolder(folder);
    if (!verification.holds) {
        Refusal refusal;
        refusal.kind = Refusal::Kind::NotVerified;
        refusal.lines = verification.lines;
        refusal.message = QStringLiteral(
            "A pasta não confere com o manifesto ou com os layouts: o pacote não "
            "foi gerado. Gere a referência de novo (ou desfaça a alteração) e "
            "empacote outra vez.");
        return Outcome::failure(std::move(refusal));
    }

    // The manifest's bytes go in the package as they are; what names it comes from them.
    QFile manifestFile(manifestPath(folder));
    // A manifest too large to be one is refused before readAll loads it.
    if (!manifestFile.open(QIODevice::ReadOnly) || manifestFile.size() > kMaxManifestBytes)
        return refuse(Refusal::Kind::Unusable,
                      "Não foi possível ler o manifesto " + manifestFile.fileName() + ".");
    const QByteArray manifestBytes = manifestFile.readAll();
    // A manifest that is not a JSON object gives an empty object here; its empty reference and
    // year are refused just below.
    const QJsonObject manifest = QJsonDocument::fromJson(manifestBytes).object();
    RemittancePackage package;
    package.runFolder = folder;
    package.referencia = manifest.value("referencia").toString();
    package.entidade = manifest.value("entidade").toString();
    package.exercicio = manifest.value("exercicio").toString();
    package.cnpj = manifest.value("cnpj").toString();
    // The manifest's CNPJ is used when it is fourteen digits and not all zeros; otherwise
    // InfoRemessa.xml in the folder is read.
    if (!isCnpj(package.cnpj)) package.cnpj = cnpjFromInfoRemessa(folder);
    static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
    if (!isReferenceCode(package.referencia) || !year.match(package.exercicio).hasMatch())
        return refuse(Refusal::Kind::Unusable,
                      "O manifesto " + manifestFile.fileName() +
                          " não diz a referência e o exercício da geração: gere a referência "
                          "de novo.");
    if (!isCnpj(package.cnpj))
        return refuse(Refusal::Kind::Unusable,
                      QStringLiteral("A geração não traz o CNPJ da entidade (nem no manifesto, "
                                     "nem no InfoRemessa.xml), que dá nome ao pacote. Informe o "
                                     "CNPJ no Módulo Contas (\"Informações da Entidade\") e gere "
                                     "a referência de novo."));

    // The run's log entries by class: the run's own count, or each file's.
    std::vector<Entry> entries;
    const QJsonObject runLog = manifest.value("log").toObject();
    // A run-level Impeditivo count replaces the per-file counts. Without it, the file counts are
    // summed, and toInteger gives 0 for a class a log does not name.
    const bool runCounted = runLog.contains("Impeditivo");
    package.impeditivos = runLog.value("Impeditivo").toInteger();
    package.indicativos = runLog.value("Indicativo").toInteger();
    // Keyed by file name, so the entries come out in name order; a name listed twice keeps the
    // later hash.
    std::map<QString, QByteArray> files;
    for (const QJsonValue& v : manifest.value("arquivos").toArray()) {
        const QJsonObject file = v.toObject();
        files[file.value("arquivo").toString()] = file.value("sha256").toString().toLatin1();
        if (!runCounted) {
            package.impeditivos += file.value("log").toObject().value("Impeditivo").toInteger();
            package.indicativos += file.value("log").toObject().value("Indicativo").toInteger();
        }
    }
    // With force the package is made anyway and still carries the count.
    if (package.impeditivos > 0 && !force) {
        Refusal refusal;
        refusal.kind = Refusal::Kind::Impeditivo;
        refusal.impeditivos = package.impeditivos;
        refusal.message = QStringLiteral(
                              "A geração registrou %1 erro(s) impeditivo(s) no log: o tribunal "
                              "pode rejeitar os arquivos. Corrija os dados e gere de novo, ou "
                              "empacote assim mesmo (sicapto empacotar --forcar).")
                              .arg(package.impeditivos);
        return Outcome::failure(std::move(refusal));
    }

    // The court's files by name (the folder holds exactly the manifest's), then the manifest.
    const QString pasta = info.fileName();
    // The court's files go under a folder named as the run folder. The manifest goes last, at the
    // zip's root, hashed from the exact bytes placed in it.
    for (const auto& [name, sha256] : files)
        entries.push_back({pasta + "/" + name, folder + "/" + name, sha256});
    entries.push_back(
        {QFileInfo(manifestFile.fileName()).fileName(), {}, sha256Hex(manifestBytes)});
    package.manifestSha256 = entries.back().sha256;
    for (const Entry& e : entries) package.entries << e.name;

    const QString parent = info.absolutePath();
    package.zipPath =
        parent + "/" + packageFileName(package.cnpj, package.referencia, package.exercicio);
    // The temporary sits beside the final zip, so the rename stays within one folder. The random
    // eight-hex-digit suffix separates packings, and ZIP_EXCL refuses a name already taken.
    const QString temporary =
        QStringLiteral("%1.%2.parcial")
            .arg(package.zipPath)
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // Runs on every return: it removes a failed temporary and finds nothing after the rename.
    auto removeTemporary = onScopeExit([&] { QFile::remove(temporary); });
    if (const Result written = writeZip(temporary, entries, manifestBytes,
                                        dosTime(manifest.value("geradoEm").toString()));
        !written)
        return refuse(Refusal::Kind::Failed, written.error);
    if (const Result checked = readBack(temporary, entries); !checked)
        return refuse(Refusal::Kind::Failed,
                      "O pacote não foi gerado: " + checked.error + ". Empacote de novo.");
    // The zip's own hash and size are taken from the checked temporary, the bytes that then take
    // the final name.
    QFile zip(temporary);
    if (!zip.open(QIODevice::ReadOnly))
        return refuse(Refusal::Kind::Failed, "Não foi possível ler o pacote " + temporary + ".");
    Sha256 hash;
    QByteArray block;
    while (!(block = zip.read(1 << 16)).isEmpty()) hash.addData(block);
    package.zipSha256 = hash.result().toHex();
    package.zipBytes = zip.size();
    zip.close();
    // On the disk before it takes its name, and the name on the disk with it.
    if (!syncPath(temporary, false) ||
        std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(package.zipPath).constData()) != 0)
        return refuse(Refusal::Kind::Failed,
                      "Não foi possível gravar o pacote " + package.zipPath +
                          ": verifique a permissão de escrita e o espaço livre na pasta.");
    // Syncs the folder so the new name survives a crash; its result does not change the outcome.
    syncPath(parent, true);
    return package;
}

}  // namespace kumba
