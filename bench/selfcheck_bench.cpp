// The self-check of written files alone, over files already on disk (a run folder of the
// demo, say), to time the reading apart from the run that wrote them:
//   selfcheck_bench [--rodadas N] FILE_OR_FOLDER...
// For each SICAP file: records, size, the median time of assureFile() and the rate.
// Not a test: nothing is asserted.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "generation/FileAssurance.h"
#include "records/Sha256.h"

using namespace kumba;
using namespace kumba::bench;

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
    if (files.isEmpty()) {
        std::fprintf(stderr, "uso: selfcheck_bench [--rodadas N] ARQUIVO_OU_PASTA...\n");
        return 3;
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
