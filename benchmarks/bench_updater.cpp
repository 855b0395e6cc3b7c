// The check of a 50 MB update package: SHA-256 over the file and the DSA signature (target
// under 0.5 s).
#include "toolkit/updater.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Blocks for up to two minutes and returns standard output, which carries the result unless the
// arguments name an -out file.
QByteArray openssl(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

void BM_VerifyPackage50MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString params = dir.filePath("params.pem"), key = dir.filePath("key.pem"), file = dir.filePath("package.zip");
    // The order matters: the key is generated from the parameters file, and the public key is then
    // derived from the private one and kept in memory as PEM.
    openssl({"genpkey", "-genparam", "-algorithm", "DSA", "-pkeyopt", "dsa_paramgen_bits:2048", "-out", params});
    openssl({"genpkey", "-paramfile", params, "-out", key});
    const QByteArray publicPem = openssl({"pkey", "-in", key, "-pubout"});
    {
        // The inner scope closes the file, flushing its last buffered bytes before it is signed
        // and verified.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        // 1 << 20 is 1,048,576 bytes, so 50 blocks make 52,428,800. The letter changes per block
        // and wraps after z: block 26 is filled with 'a' again.
        QByteArray block(1 << 20, '\0');
        for (int i = 0; i < 50; ++i) {
            block.fill(char('a' + i % 26));
            f.write(block);
        }
    }
    // Signed once, ahead of the loop, so the measured time holds only verifyFile(), which reads
    // the package again in each iteration.
    const QByteArray signature = openssl({"dgst", "-sha256", "-sign", key, file});
    for (auto _ : state) {
        QString error;
        const bool ok = DesktopUpdater::verifyFile(file, signature, publicPem, &error);
        if (!ok)
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(ok);
    }
}
// Iterations repeat until about two seconds have been measured, which steadies the average.
BENCHMARK(BM_VerifyPackage50MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
