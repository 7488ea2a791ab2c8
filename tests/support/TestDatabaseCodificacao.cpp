// The database of another encoding than the template's: it reads erpdb/schema itself, through the paths the
// Qt-linked test support knows, so that TestDatabase.cpp stays free of Qt for the host built without it.
#include "support/TestDatabase.h"

#include "support/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace zorla::test {

TestDatabase::TestDatabase(const std::string& codificacao) : codificacao_(codificacao)
{
    static std::atomic<int> counter{0};
    name_ = "t_" + std::to_string(getpid()) + "_enc_" + std::to_string(counter++);
    auto c = maintenanceConnection();
    execOrThrow(c.get(), "CREATE DATABASE \"" + name_ + "\" TEMPLATE template0 ENCODING '" + codificacao
                             + "' LC_COLLATE 'C' LC_CTYPE 'C'");
    // The schema's objects are the superuser's, as the template's are.
    auto banco = connectAsSuperuser();
    execOrThrow(banco.get(), "SET client_min_messages = warning");
    QStringList arquivos = QDir(sourceDir() + QStringLiteral("/erpdb/schema")).entryList({QStringLiteral("*.sql")}, QDir::Files);
    arquivos.sort();
    for (const QString& nome : arquivos) {
        QFile arquivo(sourceDir() + QStringLiteral("/erpdb/schema/") + nome);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read erpdb/schema/" + nome.toStdString());
        execOrThrow(banco.get(), arquivo.readAll().toStdString());
    }
    ensurePlantUser();
    allowOwnObjects();
}

}  // namespace zorla::test
