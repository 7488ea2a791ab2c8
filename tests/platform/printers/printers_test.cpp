// The workstation's printers and raw jobs, against the private CUPS scheduler of tools/printserver: queues
// ZEBRA_DOCA (the default), Etiquetas_Doca2 and Fora_De_Uso (refuses jobs).
#include "platform/printers/Printers.h"

#include "support/LabelCapture.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

using namespace zorla;
using zorla::test::LabelCapture;

namespace {

class PrintersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (LabelCapture::folder().isEmpty())
            GTEST_SKIP() << "the test print server is not running (tools/test starts it)";
        LabelCapture::clear();
    }
};

TEST_F(PrintersTest, ListsTheQueuesInCupsOrderWithTheDefault)
{
    const printers::Destinations d = printers::destinations();
    EXPECT_EQ(d.names, QStringList({"Etiquetas_Doca2", "Fora_De_Uso", "ZEBRA_DOCA"}));
    EXPECT_EQ(d.defaultName, "ZEBRA_DOCA");
}

TEST_F(PrintersTest, ChoosesTheQueueOfTheExactNameElseTheDefault)
{
    const printers::Destinations d = printers::destinations();
    const struct {
        const char* wanted;
        const char* queue;
    } cases[] = {
        {"Etiquetas_Doca2", "Etiquetas_Doca2"},
        {"etiquetas_doca2", "ZEBRA_DOCA"},  // CUPS would take it; the exact name counts here
        {"Etiquetas_Doca2 ", "ZEBRA_DOCA"},
        {"NAO_EXISTE", "ZEBRA_DOCA"},
        {"", "ZEBRA_DOCA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printers::chooseQueue(d, QString::fromUtf8(c.wanted)), QString::fromUtf8(c.queue)) << c.wanted;
    EXPECT_EQ(printers::chooseQueue(printers::Destinations{{"A"}, {}}, "B"), QString()) << "no default";
}

TEST_F(PrintersTest, ARawJobReachesThePrinterByteForByte)
{
    QByteArray dados("^XA^FDA\xC7\xC3O^FS^XZ\r\n");
    for (int b = 0; b < 256; ++b)
        dados += char(b);
    printers::printRaw("Etiquetas_Doca2", "Etiqueta Pallet 1", dados);
    printers::printRaw("ZEBRA_DOCA", "Etiqueta Pallet 2", "^XA^XZ");
    const QStringList jobs = LabelCapture::jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(LabelCapture::queueOf(jobs[0]), "Etiquetas_Doca2");
    EXPECT_EQ(LabelCapture::read(jobs[0]), dados);
    EXPECT_EQ(LabelCapture::queueOf(jobs[1]), "ZEBRA_DOCA");
    EXPECT_EQ(LabelCapture::read(jobs[1]), "^XA^XZ");
}

TEST_F(PrintersTest, AQueueThatRefusesJobsOrNoneFailsAtOpening)
{
    for (const char* fila : {"Fora_De_Uso", "NAO_EXISTE"}) {
        try {
            printers::printRaw(fila, "Etiqueta", "^XA^XZ");
            ADD_FAILURE() << fila << " took the job";
        } catch (const printers::PrintError& e) {
            EXPECT_EQ(e.step(), printers::PrintError::Step::Open) << fila;
            EXPECT_FALSE(e.message().isEmpty()) << fila;
        }
    }
}

TEST_F(PrintersTest, NoServerListeningGivesNoPrintersAndNoJob)
{
    const QByteArray servidor = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", "/tmp/zorla-sem-servidor.sock");
    cupsSetServer(nullptr);  // CUPS reads the variable again
    const printers::Destinations d = printers::destinations();
    bool falhou = false;
    try {
        printers::printRaw("ZEBRA_DOCA", "Etiqueta", "^XA^XZ");
    } catch (const printers::PrintError& e) {
        falhou = e.step() == printers::PrintError::Step::Open;
    }
    qputenv("CUPS_SERVER", servidor);
    cupsSetServer(nullptr);
    EXPECT_TRUE(d.names.isEmpty());
    EXPECT_TRUE(d.defaultName.isEmpty());
    EXPECT_TRUE(falhou);
    EXPECT_EQ(printers::destinations().defaultName, "ZEBRA_DOCA") << "the server in use again";
}

// The capture folder holds the labels' data; a name planted there before a job (a link to a file of the user's
// at the job's file or at a name the capture would write first) is never written through: the job lands in a
// new file of its own, readable by its owner alone. Before, the capture wrote "<queue>-<job>.prn.tmp" through
// whatever was at that name (as root, the scheduler's backend) and left the label readable by every account.
TEST_F(PrintersTest, ACapturedJobNeverGoesThroughAPlantedNameAndIsPrivate)
{
    QTemporaryDir outra;
    const QString vitima = outra.filePath(QStringLiteral("vitima.txt"));
    {
        QFile f(vitima);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("do usuário");
    }
    // The next job's number is the server's: every name a job may take next.
    const QDir pasta(LabelCapture::folder());
    QStringList plantados;
    for (int job = 1; job <= 3000; ++job) {
        const QString nome = pasta.filePath(QStringLiteral("Etiquetas_Doca2-%1.prn.tmp").arg(job));
        ASSERT_EQ(::symlink(QFile::encodeName(vitima).constData(), QFile::encodeName(nome).constData()), 0);
        plantados << nome;
    }
    printers::printRaw("Etiquetas_Doca2", "Etiqueta Pallet", "^XA^FDPALLET 7^FS^XZ");
    const QStringList jobs = LabelCapture::jobs(1);
    for (const QString& p : std::as_const(plantados))
        QFile::remove(p);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(LabelCapture::read(jobs[0]), "^XA^FDPALLET 7^FS^XZ");
    const QFileInfo capturado(pasta.filePath(jobs[0]));
    EXPECT_FALSE(capturado.isSymLink());
    EXPECT_EQ(capturado.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
              QFileDevice::Permissions());
    QFile v(vitima);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), QByteArray("do usuário"));
}

}  // namespace
