/*
 * Looks a key up first in the environment, read afresh on each call, then in a table loaded once
 * per process. The three public functions all go through caminho. A key found in neither gives an
 * empty QString, not an error.
 */
#include "support/Caminhos.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdlib>
#include <mutex>

namespace zorla::test {

namespace {

// key=value lines of the file beside the running program.
const QHash<QByteArray, QString>& arquivoDeCaminhos()
{
    static QHash<QByteArray, QString> valores;
    static std::once_flag lido;
    // A failed open also counts as the one run, so the table then stays empty without a retry.
    std::call_once(lido, [] {
        const QFileInfo programa(QStringLiteral("/proc/self/exe"));
        QFile arquivo(QFileInfo(programa.canonicalFilePath()).absolutePath() + QStringLiteral("/zorla_test_paths.txt"));
        if (!arquivo.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray& linha : arquivo.readAll().split('\n')) {
            const int igual = linha.indexOf('=');
            // Skips lines with no '=' (-1) or an empty key (0); "a=b=c" stores "b=c" under "a".
            if (igual > 0)
                valores.insert(linha.left(igual).trimmed(), QString::fromUtf8(linha.mid(igual + 1).trimmed()));
        }
    });
    return valores;
}

QString caminho(const char* chave)
{
    const QByteArray nomeAmbiente = "ZORLA_" + QByteArray(chave).toUpper();
    // A variable set to empty falls through to the file.
    if (const char* v = std::getenv(nomeAmbiente.constData()); v && *v)
        return QString::fromLocal8Bit(v);
    return arquivoDeCaminhos().value(QByteArray(chave));
}

} // namespace

QString sourceDir() { return caminho("source_dir"); }
QString binaryDir() { return caminho("binary_dir"); }
QString programaTeste(const char* chave) { return caminho(chave); }

} // namespace zorla::test
