#pragma once
// Names that a reading by name may meet instead of the file it expects, as another account or a slip puts
// them there: a FIFO with no writer (whose opening would wait for good), a link to /dev/zero and a sparse
// file of 2 GB (whose reading would take gigabytes of memory), a folder. Each comes with the sentence the
// file layer gives for it, after the file's kind and name.
//
//   const test::PlantedNames planted;
//   for (const auto& [path, reason] : planted.names()) ...

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zorla::test {

class PlantedNames {
public:
    struct Name {
        QString path;
        QString reason;  // the start of the reason the file layer gives
    };

    // `suffix` ends every name (".ret", ".pem"), for readers that look at the extension.
    explicit PlantedNames(const QString& suffix = QStringLiteral(".txt"))
        : fifo(dir.filePath(QStringLiteral("fifo") + suffix)), zero(dir.filePath(QStringLiteral("zero") + suffix)),
          sparse(dir.filePath(QStringLiteral("esparso") + suffix)), folder(dir.filePath(QStringLiteral("pasta") + suffix))
    {
        EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
        QFile f(sparse);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(qint64(2) << 30));  // no block written: a hole of 2 GB
        EXPECT_TRUE(QDir().mkdir(folder));
    }

    QList<Name> names() const
    {
        return {{fifo, QStringLiteral("Não é um arquivo comum, e sim um pipe nomeado (FIFO).")},
                {zero, QStringLiteral("Não é um arquivo comum, e sim um dispositivo.")},
                {sparse, QStringLiteral("Tem 2.048,0 MB (2.147.483.648 bytes), acima do limite de ")},
                {folder, QStringLiteral("Não é um arquivo comum, e sim uma pasta.")}};
    }

    // The whole message for a file of that kind ("o arquivo de retorno") at a planted name: its start.
    static QString message(const QString& kind, const Name& name)
    {
        return QStringLiteral("Não foi possível ler %1 \"%2\". %3").arg(kind, name.path, name.reason);
    }

    QTemporaryDir dir;
    QString fifo, zero, sparse, folder;
};

}  // namespace zorla::test
