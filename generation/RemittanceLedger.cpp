/*
 * Reads, checks, changes and rewrites the JSON ledger of remittance packages. Loading goes from
 * the file through fromJson, which checks the version and the list, to entryFromJson, which checks
 * each field against a pattern; the first bad entry refuses the whole ledger. record and markSent
 * change entries in memory, finding them by reference, entity and year. write replaces the file
 * through a synced temporary and a rename, and updateLedger runs read, change and write under a
 * lock file.
 */
#include "generation/RemittanceLedger.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <set>

#include "app/Settings.h"
#include "base/ScopeGuard.h"
#include "generation/Referencia.h"
#include "generation/RemittancePackage.h"

namespace kumba {

namespace {

// The newest format written here; fromJson accepts any integral version from 1 up to it and
// refuses a greater one as written by a newer program.
constexpr int kVersion = 1;
// A ledger of a lifetime of remittances is a few hundred kilobytes.
constexpr qint64 kMaxLedgerBytes = 64 * 1024 * 1024;
constexpr int kMaxProtocol = 100;

// Whole seconds in UTC with a literal Z: 20 characters for a four-digit year, the length the
// empacotadaEm pattern requires.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'");

bool matches(const char* pattern, const QString& text) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

// What is wrong with the protocol number the user gives, or nothing.
QString protocolProblem(const QString& protocolo) {
    // Checked in order: blank after trimming, longer than kMaxProtocol UTF-16 units, then any
    // control character or Unicode line or paragraph separator. An empty result means the protocol
    // will do.
    if (protocolo.trimmed().isEmpty()) return QStringLiteral("o protocolo está vazio");
    if (protocolo.size() > kMaxProtocol)
        return QStringLiteral("o protocolo tem mais de %1 caracteres").arg(kMaxProtocol);
    for (const QChar c : protocolo)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return QStringLiteral(
                "o protocolo tem uma quebra de linha ou um caractere de controle");
    return {};
}

// One entry of the file, or what is wrong with it.
Expected<LedgerEntry> entryFromJson(const QJsonValue& value) {
    if (!value.isObject()) return Expected<LedgerEntry>::failure("não é um objeto");
    const QJsonObject o = value.toObject();
    QString problem;
    // Reads one string field. A missing or null value gives empty text, and it is a problem only
    // when the field is required. A non-string, or a string the pattern rejects, is a problem.
    // Only the first problem is kept, so the message names the earliest bad field in the order of
    // the calls below.
    const auto text = [&](const char* key, const char* pattern, bool required) -> QString {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) {
            if (required && problem.isEmpty()) problem = QStringLiteral("falta \"%1\"").arg(key);
            return {};
        }
        if (!v.isString() || (pattern && !matches(pattern, v.toString()))) {
            if (problem.isEmpty()) problem = QStringLiteral("\"%1\" inválido").arg(key);
            return {};
        }
        return v.toString();
    };
    LedgerEntry e;
    e.referencia = text("referencia", "^0[0-8]$", true);
    e.entidade = text("entidade", "^[0-9]{1,9}$", true);
    e.exercicio = text("exercicio", "^[0-9]{4}$", true);
    e.cnpj = text("cnpj", "^[0-9]{14}$", true);
    const QString quando = text("empacotadaEm", "^[0-9T:Z-]{20}$", true);
    e.manifestoSha256 = text("manifestoSha256", "^[0-9a-f]{64}$", true);
    e.pacote = text("pacote", "^.{1,4096}$", true);
    e.pacoteSha256 = text("pacoteSha256", "^[0-9a-f]{64}$", false);
    e.pasta = text("pasta", "^.{0,4096}$", false);
    e.protocolo = text("protocolo", nullptr, false);
    const QString enviada = text("enviadaEm", "^[0-9]{4}-[0-9]{2}-[0-9]{2}$", false);
    if (!problem.isEmpty()) return Expected<LedgerEntry>::failure(problem);
    // The pattern checks only characters and length. Parsing with kTimeFormat rejects an
    // impossible time, and setTimeSpec makes the value UTC as written.
    e.empacotadaEm = QDateTime::fromString(quando, kTimeFormat);
    e.empacotadaEm.setTimeSpec(Qt::UTC);
    if (!e.empacotadaEm.isValid())
        return Expected<LedgerEntry>::failure(QStringLiteral("\"empacotadaEm\" inválido"));
    if (!enviada.isEmpty()) {
        e.enviadaEm = QDate::fromString(enviada, Qt::ISODate);
        if (!e.enviadaEm.isValid())
            return Expected<LedgerEntry>::failure(QStringLiteral("\"enviadaEm\" inválido"));
    }
    if (!e.protocolo.isEmpty() && !protocolProblem(e.protocolo).isEmpty())
        return Expected<LedgerEntry>::failure(QStringLiteral("\"protocolo\" inválido"));
    // A sent entry carries both values and an unsent one carries neither. A protocol without a
    // date, or a date without a protocol, refuses the entry.
    if (e.protocolo.isEmpty() != e.enviadaEm.isNull())
        return Expected<LedgerEntry>::failure(
            QStringLiteral("\"protocolo\" e \"enviadaEm\" vêm juntos"));
    return e;
}

// The inverse of entryFromJson. pasta is always written, pacoteSha256 only when known, and
// protocolo with enviadaEm only once sent: the pairing entryFromJson requires on reading back.
QJsonObject entryToJson(const LedgerEntry& e) {
    QJsonObject o{{"referencia", e.referencia},
                  {"entidade", e.entidade},
                  {"exercicio", e.exercicio},
                  {"cnpj", e.cnpj},
                  {"empacotadaEm", e.empacotadaEm.toUTC().toString(kTimeFormat)},
                  {"manifestoSha256", e.manifestoSha256},
                  {"pacote", e.pacote},
                  {"pasta", e.pasta}};
    if (!e.pacoteSha256.isEmpty()) o.insert("pacoteSha256", e.pacoteSha256);
    if (e.enviada()) {
        o.insert("protocolo", e.protocolo);
        o.insert("enviadaEm", e.enviadaEm.toString(Qt::ISODate));
    }
    return o;
}

bool syncPath(const QString& path, bool folder) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

LedgerEntry LedgerEntry::fromPackage(const RemittancePackage& package, const QDateTime& when) {
    LedgerEntry e;
    e.referencia = package.referencia;
    e.entidade = package.entidade;
    e.exercicio = package.exercicio;
    e.cnpj = package.cnpj;
    // Dropping the milliseconds below keeps the entry in memory equal in time to the same entry
    // read back from the file.
    e.empacotadaEm = when.toUTC();
    // The file keeps whole seconds.
    e.empacotadaEm.setTime(QTime(e.empacotadaEm.time().hour(), e.empacotadaEm.time().minute(),
                                 e.empacotadaEm.time().second()));
    e.manifestoSha256 = QString::fromLatin1(package.manifestSha256);
    e.pacote = package.zipPath;
    e.pacoteSha256 = QString::fromLatin1(package.zipSha256);
    e.pasta = package.runFolder;
    return e;
}

QString RemittanceLedger::filePath() { return programFolder() + QStringLiteral("remessas.json"); }

// Every message begins with the path. The advice to correct or rename the file is added when the
// content is wrong, not when opening fails.
Expected<RemittanceLedger> RemittanceLedger::read(const QString& path) {
    const QString refused = "O registro de remessas " + path + " não pôde ser lido: ";
    const QString next = QStringLiteral(
        " Corrija o arquivo, ou renomeie-o para começar um registro novo (os pacotes "
        "continuam onde estão).");
    const QFileInfo info(path);
    // A missing file is a success with no entries, so the first package made starts a new ledger.
    if (!info.exists()) return RemittanceLedger();
    if (!info.isFile())
        return Expected<RemittanceLedger>::failure(refused + "não é um arquivo." + next);
    if (info.size() > kMaxLedgerBytes)
        return Expected<RemittanceLedger>::failure(refused +
                                                   "o arquivo é grande demais para "
                                                   "ser um registro de remessas." +
                                                   next);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Expected<RemittanceLedger>::failure(refused + file.errorString() + ".");
    // Reads at most one byte past the limit, so a file that grew after the size check still gives
    // fromJson a bounded buffer.
    const QByteArray bytes = file.read(kMaxLedgerBytes + 1);
    Expected<RemittanceLedger> ledger = fromJson(bytes);
    if (!ledger) return Expected<RemittanceLedger>::failure(refused + ledger.error() + next);
    return ledger;
}

Expected<RemittanceLedger> RemittanceLedger::fromJson(const QByteArray& bytes) {
    using Failure = Expected<RemittanceLedger>;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return Failure::failure(QStringLiteral("não é JSON válido (posição %1: %2).")
                                    .arg(error.offset)
                                    .arg(error.errorString()));
    if (!document.isObject())
        return Failure::failure(QStringLiteral("não é um registro de remessas."));
    const QJsonObject root = document.object();
    const QJsonValue version = root.value("versao");
    // The version must be a JSON number, at least 1, and whole. 1.5 fails because
    // QJsonValue::toInt returns the default 0 for a non-integer, which differs from 1.5.
    if (!version.isDouble() || version.toDouble() < 1 || version.toDouble() != version.toInt())
        return Failure::failure(
            QStringLiteral("não é um registro de remessas (falta \"versao\")."));
    if (version.toInt() > kVersion)
        return Failure::failure(QStringLiteral(
            "foi gravado por uma versão mais nova do programa; atualize o programa."));
    if (!root.value("remessas").isArray())
        return Failure::failure(QStringLiteral("falta a lista \"remessas\"."));
    RemittanceLedger ledger;
    const QJsonArray list = root.value("remessas").toArray();
    // Entries are numbered from 1 for the user: a fault in the third element reads "remessa 3 da
    // lista: ...".
    for (qsizetype i = 0; i < list.size(); ++i) {
        Expected<LedgerEntry> entry = entryFromJson(list[i]);
        if (!entry)
            return Failure::failure(
                QStringLiteral("remessa %1 da lista: %2.").arg(i + 1).arg(entry.error()));
        ledger.entries_.push_back(std::move(*entry));
    }
    return ledger;
}

QByteArray RemittanceLedger::toJson() const {
    QJsonArray list;
    for (const LedgerEntry& e : entries_) list.append(entryToJson(e));
    return QJsonDocument(QJsonObject{{"versao", kVersion}, {"remessas", list}})
        .toJson(QJsonDocument::Indented);
}

Result RemittanceLedger::write(const QString& path) const {
    const QFileInfo info(path);
    const QString failed = "Não foi possível gravar o registro de remessas " + path + ": ";
    // The temporary sits beside the target, so the rename stays in one folder. Its random
    // eight-hex-digit suffix keeps concurrent writers apart.
    const QString temporary =
        QStringLiteral("%1.%2.novo")
            .arg(path)
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // Runs on every return: it deletes a half-written temporary after a failure, and finds nothing
    // to remove after a successful rename.
    auto removeTemporary = onScopeExit([&] { QFile::remove(temporary); });
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Result::failure(failed + file.errorString() + ".");
    const QByteArray bytes = toJson();
    // flush hands Qt's buffer to the system and fsync puts the bytes on the disk. Both must
    // succeed before the rename, or a crash could leave the ledger's name on incomplete content.
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
        return Result::failure(failed + "verifique o espaço livre e a permissão de escrita.");
    file.close();
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return Result::failure(failed + "verifique a permissão de escrita na pasta.");
    // Syncs the folder so the rename itself survives a crash. Its result does not change the
    // outcome, since the new content is already in place.
    syncPath(info.absolutePath(), true);
    return Result::success();
}

// Duplicates are matched on reference, entity, year, manifest hash and zip path only: a different
// cnpj, time or zip hash makes no new entry. The change stays in memory until write.
bool RemittanceLedger::record(LedgerEntry entry) {
    for (const LedgerEntry& e : entries_)
        if (e.referencia == entry.referencia && e.entidade == entry.entidade &&
            e.exercicio == entry.exercicio && e.manifestoSha256 == entry.manifestoSha256 &&
            e.pacote == entry.pacote)
            return false;
    entries_.push_back(std::move(entry));
    return true;
}

// Scans every entry; an empty year matches any year. Among matches the latest empacotadaEm wins.
// Because the comparison is >=, a tie goes to the later position: equal times at indexes 2 and 5
// give 5. The result is -1 when nothing matches.
std::ptrdiff_t RemittanceLedger::latestIndex(const QString& referencia, const QString& entidade,
                                             const QString& exercicio) const {
    std::ptrdiff_t found = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const LedgerEntry& e = entries_[i];
        if (e.referencia == referencia && e.entidade == entidade &&
            (exercicio.isEmpty() || e.exercicio == exercicio) &&
            (found < 0 || e.empacotadaEm >= entries_[static_cast<std::size_t>(found)].empacotadaEm))
            found = static_cast<std::ptrdiff_t>(i);
    }
    return found;
}

// The pointer points into entries_ and holds only until the vector next grows through add or
// record.
const LedgerEntry* RemittanceLedger::latest(const QString& referencia, const QString& entidade,
                                            const QString& exercicio) const {
    const std::ptrdiff_t i = latestIndex(referencia, entidade, exercicio);
    return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)];
}

Expected<RemittanceLedger::Marked> RemittanceLedger::markSent(const QString& referencia,
                                                              const QString& entidade,
                                                              const QString& exercicio,
                                                              const QString& protocolo,
                                                              const QDate& data) {
    using Failure = Expected<Marked>;
    // Checks run in order: protocol, date, year ambiguity, then whether a package exists. The
    // first failure is returned with nothing changed.
    if (const QString problem = protocolProblem(protocolo); !problem.isEmpty())
        return Failure::failure("Protocolo inválido: " + problem + ".");
    if (!data.isValid()) return Failure::failure(QStringLiteral("Data de envio inválida."));
    if (data > QDate::currentDate())
        return Failure::failure(
            QStringLiteral("A data de envio %1 ainda não chegou: informe o dia em que a remessa "
                           "foi enviada.")
                .arg(data.toString("dd/MM/yyyy")));
    // std::set sorts and dedupes the years, so the message lists them as "2025, 2026". With none,
    // the missing-package message below applies.
    std::set<QString> years;
    for (const LedgerEntry& e : entries_)
        if (e.referencia == referencia && e.entidade == entidade) years.insert(e.exercicio);
    if (exercicio.isEmpty() && years.size() > 1) {
        QStringList list(years.begin(), years.end());
        return Failure::failure(QStringLiteral("Há pacotes da referência %1 da entidade %2 de "
                                               "mais de um exercício (%3): informe o exercício.")
                                    .arg(referencia, entidade, list.join(", ")));
    }
    const std::ptrdiff_t found = latestIndex(referencia, entidade, exercicio);
    if (found < 0)
        return Failure::failure(
            QStringLiteral("Não há pacote da referência %1 da entidade %2%3 no registro de "
                           "remessas: empacote a geração primeiro.")
                .arg(referencia, entidade,
                     exercicio.isEmpty() ? QString() : " do exercício " + exercicio));
    LedgerEntry& entry = entries_[static_cast<std::size_t>(found)];
    Marked marked;
    // The old values are kept before overwriting, so the caller can tell a first marking (empty
    // protocol, null date) from a re-marking.
    marked.protocoloAnterior = entry.protocolo;
    marked.enviadaAnterior = entry.enviadaEm;
    entry.protocolo = protocolo.trimmed();
    entry.enviadaEm = data;
    marked.entry = entry;
    return marked;
}

Result updateLedger(const QString& path,
                    const std::function<Result(RemittanceLedger& ledger)>& change) {
    // The lock file sits beside the ledger. tryLock waits up to 10000 ms for another holder before
    // giving up.
    QLockFile lock(path + ".lock");
    if (!lock.tryLock(10000))
        return Result::failure("O registro de remessas " + path +
                               " está em uso por outro programa: tente de novo em instantes.");
    // Read only once the lock is held, so the change works on the file as the previous holder left
    // it. A file that is not a ledger stops here and is not written over.
    Expected<RemittanceLedger> ledger = RemittanceLedger::read(path);
    if (!ledger) return Result::failure(ledger.error());
    // A failed change returns its own message and leaves the file untouched. The lock is released
    // when lock leaves scope on any return.
    if (const Result changed = change(*ledger); !changed) return changed;
    return ledger->write(path);
}

}  // namespace kumba
