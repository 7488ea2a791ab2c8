// Ex_F_OrdemRecebimento as the host calls it: the built library loaded with dlopen, on the host's connection.
// The library runs its own application object, so its forms and message boxes are real modal windows: a
// timer standing in for the user notes each one and closes it. The server's clock is moved against the
// workstation's by the session's time zone.
#include "HostFixture.h"

#include "host/Exports.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <dlfcn.h>

namespace {

class OrdemRecebimentoExportTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        lib = dlopen(qEnvironmentVariable("ZORLA_LIBRARY").toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        dbSync = reinterpret_cast<DBSyncProc>(dlsym(lib, zorla::host::kDBSyncName));
        libExit = reinterpret_cast<LibExitProc>(dlsym(lib, zorla::host::kLibExitName));
        abre = reinterpret_cast<OrdemRecebimentoProc>(dlsym(lib, zorla::host::kOrdemRecebimentoName));
        ASSERT_NE(abre, nullptr);
        dbSync(nullptr, host.get(), nullptr);
        connect();
    }
    void TearDown() override
    {
        if (lib) {
            libExit();
            EXPECT_EQ(dlclose(lib), 0);
        }
        HostTest::TearDown();
    }

    // Moves the server's wall clock by the given seconds against this process's local clock.
    void servidorAdiantado(qint64 segundos)
    {
        const qint64 local = QDateTime::currentDateTime().offsetFromUtc();
        const qint64 total = local + segundos;
        const qint64 minutos = (total < 0 ? -total : total) / 60;
        exec("set time zone interval '" + std::string(total < 0 ? "-" : "+") + std::to_string(minutos / 60) + ":"
             + std::to_string(minutos % 60) + "' hour to minute");
    }

    // Notes and closes every modal window while the export runs.
    void connect()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                vistos << QStringLiteral("mensagem: ") + box->text();
                box->done(QMessageBox::Ok);
            } else if (auto* d = qobject_cast<QDialog*>(w)) {
                vistos << w->objectName();
                d->reject();
            }
        });
        timer.start();
    }

    static int listasVisiveis()
    {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("F_OrdemRecebimento") && w->isVisible())
                ++n;
        return n;
    }

    void* lib = nullptr;
    DBSyncProc dbSync = nullptr;
    LibExitProc libExit = nullptr;
    OrdemRecebimentoProc abre = nullptr;
    QTimer timer;
    QStringList vistos;
};

TEST_F(OrdemRecebimentoExportTest, ModalCallShowsTheListOnlyWhenTheClocksAgree)
{
    struct Caso {
        qint64 segundos;  // server ahead of the workstation
        QStringList vistos;
    };
    const QString aviso = QStringLiteral("mensagem: Data/hora do servidor é muito diferente do computador local.");
    const Caso casos[] = {
        {2 * 3600 + 59 * 60, {"F_OrdemRecebimento"}},
        {3 * 3600 + 60, {aviso}},
        {-(3 * 3600 + 60), {aviso}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.segundos);
        vistos.clear();
        servidorAdiantado(c.segundos);
        abre(nullptr, true);
        EXPECT_EQ(vistos, c.vistos);
        EXPECT_EQ(listasVisiveis(), 0);
    }
}

TEST_F(OrdemRecebimentoExportTest, NonModalCallReturnsAtOnceWithTheListShown)
{
    servidorAdiantado(86400);
    abre(nullptr, false);
    EXPECT_TRUE(vistos.isEmpty()) << vistos.join(u'|').toStdString();
    EXPECT_EQ(listasVisiveis(), 1);
    abre(nullptr, false);
    EXPECT_EQ(listasVisiveis(), 2);
    libExit();
    EXPECT_EQ(listasVisiveis(), 0) << "LibExit frees them";
    dbSync(nullptr, host.get(), nullptr);
}

TEST_F(OrdemRecebimentoExportTest, AFailureWhileTheListOpensReachesTheHost)
{
    testDb->execAsSuperuser("alter table zorla_ven.recepcao_produto rename to recepcao_produto_fora");
    EXPECT_THROW(abre(nullptr, false), std::exception);
    EXPECT_EQ(listasVisiveis(), 0);
    testDb->execAsSuperuser("alter table zorla_ven.recepcao_produto_fora rename to recepcao_produto");
}

}  // namespace
