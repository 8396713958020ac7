// The self-check of written files alone, over files already on disk (a run folder of the
// demo, say), to time the reading apart from the run that wrote them:
//   selfcheck_bench [--rodadas N] [FILE_OR_FOLDER...]
// Without files it writes a MovimentoContabil.xml of 322,542 records (what reference "07"
// of the --escala 100 demo writes) into a temporary folder and checks that.
// For each SICAP file: records, size, the median time of assureFile() and the rate.
// Not a test: nothing is asserted.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "generation/FileAssurance.h"
#include "records/Sha256.h"
#include "records/SicapXmlWriter.h"

using namespace kumba;
using namespace kumba::bench;

namespace {

// A MovimentoContabil.xml of `count` records with values of every field's shape, written
// by the program's writer; empty when it could not be written.
QString writeSample(const QString& folder, int count) {
    const SicapLayout& layout = *sicapLayout(QStringLiteral("MovimentoContabil.xml"));
    SicapXmlWriter writer(folder, layout.fileName);
    if (!writer.open()) return {};
    SicapRecord record(layout);
    for (int i = 0; i < count; ++i) {
        for (std::size_t f = 0; f < layout.fields.size(); ++f) {
            const SicapField& field = layout.fields[f];
            const int index = static_cast<int>(f);
            switch (field.format) {
                case 'V':
                    record.set(index, QByteArray::number(i % 100000) + ",25");
                    break;
                case 'D':
                    record.set(index, "15/07/2026");
                    break;
                case 'I':
                    record.set(index, QByteArray::number(i % 1000));
                    break;
                case 'S':
                    record.set(index, "Lancamento " + QByteArray::number(i));
                    break;
                default:
                    record.set(index, field.type == SicapFieldType::Integer
                                          ? QByteArray::number(i % 1000)
                                          : QByteArray("A"));
            }
        }
        if (!writer.write(record)) return {};
    }
    return writer.finish().status == WriteStatus::Written ? writer.filePath() : QString();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rodadas = 5;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--rodadas" && i + 1 < args.size()) {
            rodadas = std::max(1, args[++i].toInt());
            continue;
        }
        const QFileInfo info(args[i]);
        if (info.isDir()) {
            for (const QString& name : QDir(args[i]).entryList(QDir::Files, QDir::Name))
                files << info.filePath() + "/" + name;
        } else {
            files << args[i];
        }
    }
    QTemporaryDir work;
    if (files.isEmpty()) {
        const QString sample = writeSample(work.path(), 322542);
        if (sample.isEmpty()) {
            std::fprintf(stderr, "não foi possível gravar o arquivo de exemplo em %s\n",
                         qPrintable(work.path()));
            return 1;
        }
        files << sample;
    }
    double total = 0;
    qint64 totalBytes = 0;
    std::printf("%-40s %10s %12s %10s %9s %9s\n", "arquivo", "registros", "bytes", "ms", "MB/s",
                "desvios");
    for (const QString& path : files) {
        const SicapLayout* layout = sicapLayout(QFileInfo(path).fileName());
        if (layout == nullptr) continue;
        std::vector<double> tempos;
        FileAssurance assured;
        for (int r = 0; r < rodadas; ++r)
            tempos.push_back(seconds([&] { assured = assureFile(path, *layout); }));
        const double t = median(tempos);
        total += t;
        totalBytes += assured.facts.bytes;
        std::printf("%-40s %10lld %12lld %10.1f %9.1f %9lld\n",
                    qPrintable(QFileInfo(path).fileName()),
                    static_cast<long long>(assured.facts.records),
                    static_cast<long long>(assured.facts.bytes), t * 1000,
                    t > 0 ? static_cast<double>(assured.facts.bytes) / 1e6 / t : 0.0,
                    static_cast<long long>(assured.problems.size()));
    }
    std::printf("total: %.1f ms, %.1f MB/s (medianas de %d rodadas)\n", total * 1000,
                total > 0 ? static_cast<double>(totalBytes) / 1e6 / total : 0.0, rodadas);
    // What the self-check's hash alone costs over the same bytes, read in blocks.
    std::vector<double> tempos;
    for (int r = 0; r < rodadas; ++r)
        tempos.push_back(seconds([&] {
            QByteArray block(1 << 20, Qt::Uninitialized);
            for (const QString& path : files) {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) continue;
                Sha256 hash;
                for (qint64 n; (n = file.read(block.data(), block.size())) > 0;)
                    hash.addData(QByteArrayView(block.constData(), n));
                (void)hash.result();
            }
        }));
    std::printf("só o SHA-256 dos mesmos arquivos: %.1f ms (%s)\n", median(tempos) * 1000,
                Sha256::accelerated() ? "instruções SHA do processador" : "QCryptographicHash");
    return 0;
}
