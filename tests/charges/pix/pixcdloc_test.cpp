// The PIX component: its receiver, its defaults, the BR Codes it builds and the log it writes.
#include "EmvWalker.h"

#include "charges/pix/PixCDLoc.h"
#include "platform/format/FormatSettings.h"
#include "platform/ui/LibraryApp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace zorla;

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kChave = QStringLiteral("123e4567-e12b-12d1-a456-426655440000");

Currency reais(double v)
{
    return Currency::deUnidades(qRound64(v * 10000));
}

template <class F>
QString mensagemDe(F&& f)
{
    try {
        f();
    } catch (const EPkPixException& e) {
        return e.ClassName() + QStringLiteral(": ") + e.message();
    }
    return QStringLiteral("(nothing raised)");
}

QString lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(no file)");
}

// Every line the log event sees, with its level read from the component's file filter: the event takes it
// in, and the file shows whether it passed.
struct LinhasVistas {
    QStringList linhas;
    explicit LinhasVistas(TPixCDLoc& pix, bool tratar = false)
    {
        pix.QuandoGravarLog = [this, tratar](const QString& linha, bool& tratado) {
            linhas << linha;
            tratado = tratar;
        };
    }
};

// The clock the log reads, fixed for a test.
struct RelogioFixo {
    explicit RelogioFixo(const QDateTime& agora) { ui::LibraryApp::instance().setNow(agora); }
    ~RelogioFixo() { ui::LibraryApp::instance().setNow(QDateTime()); }
};

}  // namespace

TEST(TPkPixRecebedor, NormalisesWhatIsWritten)
{
    TPkPixRecebedor r;
    EXPECT_EQ(r.Nome(), QString());
    EXPECT_EQ(r.CodCategoriaComerciante(), 0);

    const struct {
        const char* escrito;
        const char* nome;
        const char* cidade;
    } textos[] = {
        {"  José da Silva Comércio de Carnes Ltda  ", "Jose da Silva Comercio de", "Jose da Silva C"},
        {"São José dos Campos", "Sao Jose dos Campos", "Sao Jose dos Ca"},
        {"Frigorífico ÇÃÕ", "Frigorifico CAO", "Frigorifico CAO"},
        {"\t Goiânia \n", "Goiania", "Goiania"},
        {"Açaí\U0001F404Ltda", "Acai Ltda", "Acai Ltda"},
        {"", "", ""},
    };
    for (const auto& t : textos) {
        SCOPED_TRACE(t.escrito);
        r.setNome(QString::fromUtf8(t.escrito));
        r.setCidade(QString::fromUtf8(t.escrito));
        EXPECT_EQ(r.Nome(), QString::fromUtf8(t.nome));
        EXPECT_EQ(r.Cidade(), QString::fromUtf8(t.cidade));
    }

    const struct {
        const char* escrito;
        const char* cep;
    } ceps[] = {{"12.345-678", "12345678"}, {" 79002-000 ", "79002000"}, {"CEP", ""}, {"", ""}};
    for (const auto& c : ceps) {
        r.setCEP(QString::fromUtf8(c.escrito));
        EXPECT_EQ(r.CEP(), QString::fromUtf8(c.cep)) << c.escrito;
    }

    const struct {
        int mcc;
        bool aceito;
    } mccs[] = {{0, true}, {100, true}, {5411, true}, {9999, true}, {1, false}, {99, false}, {10000, false}, {-1, false}};
    r.setCodCategoriaComerciante(5000);
    for (const auto& m : mccs) {
        SCOPED_TRACE(m.mcc);
        const int antes = r.CodCategoriaComerciante();
        if (m.aceito) {
            r.setCodCategoriaComerciante(m.mcc);
            EXPECT_EQ(r.CodCategoriaComerciante(), m.mcc);
        } else {
            EXPECT_EQ(mensagemDe([&] { r.setCodCategoriaComerciante(m.mcc); }),
                      QStringLiteral("EPkPixException: MCC fora da Faixa, 0100-9999"));
            EXPECT_EQ(r.CodCategoriaComerciante(), antes);
        }
    }

    const struct {
        const char* escrito;
        const char* guardado;  // nullptr: refused, the former value stays
    } ufs[] = {{"MS", "MS"}, {" sp ", nullptr}, {"XX", nullptr}, {" SP ", "SP"}, {"EX", "EX"}, {"", ""}, {"  ", ""}};
    for (const auto& u : ufs) {
        SCOPED_TRACE(u.escrito);
        const QString antes = r.UF();
        if (u.guardado) {
            r.setUF(QString::fromUtf8(u.escrito));
            EXPECT_EQ(r.UF(), QString::fromUtf8(u.guardado));
        } else {
            EXPECT_EQ(mensagemDe([&] { r.setUF(QString::fromUtf8(u.escrito)); }),
                      QStringLiteral("EPkPixException: UF inválido: ") + QString::fromUtf8(u.escrito).trimmed());
            EXPECT_EQ(r.UF(), antes);
        }
    }
}

TEST(TPkPixRecebedor, ClearKeepsTheStateAndAssignLeavesItAlone)
{
    TPkPixRecebedor a;
    a.setNome(QStringLiteral("Frigorífico Boa Vista"));
    a.setCidade(QStringLiteral("Campo Grande"));
    a.setCEP(QStringLiteral("79002-000"));
    a.setUF(QStringLiteral("MS"));
    a.setCodCategoriaComerciante(5411);

    TPkPixRecebedor b;
    b.setUF(QStringLiteral("SP"));
    b.Assign(a);
    EXPECT_EQ(b.Nome(), QStringLiteral("Frigorifico Boa Vista"));
    EXPECT_EQ(b.Cidade(), QStringLiteral("Campo Grande"));
    EXPECT_EQ(b.CEP(), QStringLiteral("79002000"));
    EXPECT_EQ(b.CodCategoriaComerciante(), 5411);
    EXPECT_EQ(b.UF(), QStringLiteral("SP"));

    a.Clear();
    EXPECT_EQ(a.Nome(), QString());
    EXPECT_EQ(a.Cidade(), QString());
    EXPECT_EQ(a.CEP(), QString());
    EXPECT_EQ(a.CodCategoriaComerciante(), 0);
    EXPECT_EQ(a.UF(), QStringLiteral("MS"));

    // Writing the component's receiver copies into the one it owns, by the same rule.
    TPixCDLoc pix;
    pix.Recebedor().setUF(QStringLiteral("RS"));
    pix.setRecebedor(b);
    EXPECT_EQ(pix.Recebedor().Nome(), QStringLiteral("Frigorifico Boa Vista"));
    EXPECT_EQ(pix.Recebedor().UF(), QStringLiteral("RS"));
    b.setNome(QStringLiteral("Outro"));
    EXPECT_EQ(pix.Recebedor().Nome(), QStringLiteral("Frigorifico Boa Vista"));
}

TEST(TPixCDLoc, DefaultsAndCopiedSettings)
{
    QObject dono;
    auto* pix = new TPixCDLoc(&dono, QStringLiteral("PixCDLoc1"));
    EXPECT_EQ(pix->parent(), &dono);
    EXPECT_EQ(pix->objectName(), QStringLiteral("PixCDLoc1"));
    EXPECT_EQ(pix->TimeOut(), 90000);
    EXPECT_EQ(pix->NivelLog(), 1);
    EXPECT_EQ(pix->Ambiente(), ambTeste);
    EXPECT_EQ(pix->ArqLOG(), QString());
    EXPECT_FALSE(pix->QuandoGravarLog);
    EXPECT_EQ(pix->Recebedor().Nome(), QString());

    TPkHttpProxy proxy;
    proxy.Host = QStringLiteral("proxy.local");
    proxy.Port = QStringLiteral("3128");
    proxy.User = QStringLiteral("u");
    proxy.Pass = QStringLiteral("p");
    pix->setProxy(proxy);
    proxy.Host.clear();
    EXPECT_EQ(pix->Proxy().Host, QStringLiteral("proxy.local"));
    EXPECT_EQ(pix->Proxy().Pass, QStringLiteral("p"));
    pix->Proxy().Clear();
    EXPECT_EQ(pix->Proxy().Port, QString());

    TPkPixDadosAutomacao dados;
    dados.NomeSoftwareHouse = QStringLiteral("Zorla");
    dados.CNPJSoftwareHouse = QStringLiteral("11222333000181");
    dados.NomeAplicacao = QStringLiteral("ERP");
    dados.VersaoAplicacao = QStringLiteral("1.0");
    pix->setDadosAutomacao(dados);
    EXPECT_EQ(pix->DadosAutomacao().CNPJSoftwareHouse, QStringLiteral("11222333000181"));
    EXPECT_EQ(pix->DadosAutomacao().VersaoAplicacao, QStringLiteral("1.0"));
    pix->DadosAutomacao().Clear();
    EXPECT_EQ(pix->DadosAutomacao().NomeAplicacao, QString());
}

TEST(TPixCDLoc, StaticCodeOfTheManualFromTheReceiver)
{
    TPixCDLoc pix;
    pix.Recebedor().setNome(QStringLiteral("Fulano de Tal"));
    pix.Recebedor().setCidade(QStringLiteral("BRASILIA"));
    LinhasVistas log(pix);
    const QString codigo = pix.GerarQRCodeEstatico(kChave, Currency());
    EXPECT_EQ(codigo, QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
                                     "5913Fulano de Tal6008BRASILIA62070503***63041D3D"));
    EXPECT_EQ(log.linhas, QStringList({QStringLiteral("GerarQRCodeEstatico( 0, ") + kChave + QStringLiteral(", ,  )"),
                                       QStringLiteral("   ") + codigo}));
}

TEST(TPixCDLoc, CodesCarryTheReceiverAndTheArguments)
{
    TPixCDLoc pix;
    pix.Recebedor().setNome(QStringLiteral("Frigorífico São Bento Ltda"));
    pix.Recebedor().setCidade(QStringLiteral("Campo Grande"));
    pix.Recebedor().setCEP(QStringLiteral("79.002-000"));
    pix.Recebedor().setCodCategoriaComerciante(5411);  // checked, never written into a code
    LinhasVistas log(pix);

    pixtest::Campos c;
    const QString estatico = pix.GerarQRCodeEstatico(QStringLiteral("+5567999998888"), reais(1500.5),
                                                     QStringLiteral("Pedido 12"), QStringLiteral("PED12"));
    EXPECT_EQ(pixtest::problemasEMV(estatico, {false, true}, &c), QStringList()) << qPrintable(estatico);
    EXPECT_EQ(c.valor.value(QStringLiteral("59")), QStringLiteral("Frigorifico Sao Bento Ltd"));
    EXPECT_EQ(c.valor.value(QStringLiteral("60")), QStringLiteral("Campo Grande"));
    EXPECT_EQ(c.valor.value(QStringLiteral("61")), QStringLiteral("79002000"));
    EXPECT_EQ(c.valor.value(QStringLiteral("52")), QStringLiteral("0000"));
    EXPECT_EQ(c.valor.value(QStringLiteral("54")), QStringLiteral("1500.50"));
    EXPECT_EQ(c.conta.value(QStringLiteral("02")), QStringLiteral("Pedido 12"));
    EXPECT_EQ(c.extra.value(QStringLiteral("05")), QStringLiteral("PED12"));

    const QString dinamico = pix.GerarQRCodeDinamico(QStringLiteral("pix.example.com/qr/v2/abc"), QStringLiteral("T9"), reais(7));
    EXPECT_EQ(pixtest::problemasEMV(dinamico, {true, true}, &c), QStringList()) << qPrintable(dinamico);
    EXPECT_EQ(c.valor.value(QStringLiteral("54")), QStringLiteral("7.00"));
    EXPECT_EQ(c.extra.value(QStringLiteral("05")), QStringLiteral("T9"));
    const QString semValor = pix.GerarQRCodeDinamico(QStringLiteral("pix.example.com/qr/v2/abc"));
    EXPECT_EQ(pixtest::problemasEMV(semValor, {true, false}, &c), QStringList()) << qPrintable(semValor);
    EXPECT_EQ(c.extra.value(QStringLiteral("05")), QStringLiteral("***"));

    EXPECT_EQ(log.linhas, QStringList({
        QStringLiteral("GerarQRCodeEstatico( 1500.5, +5567999998888, Pedido 12, PED12 )"),
        QStringLiteral("   ") + estatico,
        QStringLiteral("GerarQRCodeDinamico( pix.example.com/qr/v2/abc, T9, 7 )"),
        QStringLiteral("   ") + dinamico,
        QStringLiteral("GerarQRCodeDinamico( pix.example.com/qr/v2/abc )"),
        QStringLiteral("   ") + semValor,
    }));
}

TEST(TPixCDLoc, ProblemsAreGatheredLoggedAndRaised)
{
    TPixCDLoc pix;
    LinhasVistas log(pix);
    const QString quatro = QStringLiteral("Nome do Recebedor não informado\r\nCidade do Recebedor não informada\r\n"
                                          "Chave Pix não informada\r\nChave Pix inválida\r\n");
    EXPECT_EQ(mensagemDe([&] { pix.GerarQRCodeEstatico(QString(), reais(10)); }), QStringLiteral("EPkPixException: ") + quatro);
    EXPECT_EQ(log.linhas, QStringList({QStringLiteral("GerarQRCodeEstatico( 10, , ,  )"), QStringLiteral("EPkPixException: ") + quatro}));

    pix.Recebedor().setNome(QStringLiteral("Fulano"));
    log.linhas.clear();
    EXPECT_EQ(mensagemDe([&] { pix.GerarQRCodeEstatico(QStringLiteral("529.982.247-25"), reais(10)); }),
              QStringLiteral("EPkPixException: Cidade do Recebedor não informada\r\nChave Pix inválida\r\n"));
    EXPECT_EQ(mensagemDe([&] { pix.GerarQRCodeDinamico(QStringLiteral("pix.example.com/qr/1")); }),
              QStringLiteral("EPkPixException: Cidade do Recebedor não informada\r\n"));
    EXPECT_EQ(log.linhas.size(), 4);

    // A negative amount: the call is logged (the dynamic line without the amount), then the builder refuses.
    pix.Recebedor().setCidade(QStringLiteral("Recife"));
    log.linhas.clear();
    EXPECT_EQ(mensagemDe([&] { pix.GerarQRCodeDinamico(QStringLiteral("pix.example.com/qr/1"), QString(), reais(-10)); }),
              QStringLiteral("EPkPixException: Valor inválido para o BR Code: -10.00"));
    EXPECT_EQ(mensagemDe([&] { pix.GerarQRCodeEstatico(kChave, reais(-0.5)); }),
              QStringLiteral("EPkPixException: Valor inválido para o BR Code: -0.50"));
    EXPECT_EQ(log.linhas, QStringList({QStringLiteral("GerarQRCodeDinamico( pix.example.com/qr/1 )"),
                                       QStringLiteral("GerarQRCodeEstatico( -0.5, ") + kChave + QStringLiteral(", ,  )")}));
}

TEST(TPixCDLoc, LogFileByLevel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RelogioFixo relogio(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9, 42)));

    // NivelLog x the line's level: the file takes a line whose level is at most NivelLog.
    for (int nivelLog = 0; nivelLog <= 4; ++nivelLog) {
        TPixCDLoc pix;
        const QString arquivo = dir.filePath(QStringLiteral("nivel%1.log").arg(nivelLog));
        pix.setArqLOG(arquivo);
        pix.setNivelLog(quint8(nivelLog));
        LinhasVistas log(pix);
        QString esperado;
        for (int nivel = 1; nivel <= 4; ++nivel) {
            const QString linha = QStringLiteral("linha de nivel %1").arg(nivel);
            pix.RegistrarLog(linha, quint8(nivel));
            if (nivel <= nivelLog)
                esperado += QStringLiteral("05/03/25 14:07:09:042 - ") + linha + kCRLF;
        }
        SCOPED_TRACE(nivelLog);
        EXPECT_EQ(log.linhas.size(), 4);  // the event sees every line
        EXPECT_EQ(lerArquivo(arquivo), nivelLog == 0 ? QStringLiteral("(no file)") : esperado);
        // It holds payers' names and documents: the file it creates is its owner's alone, whatever the umask.
        if (nivelLog > 0) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(arquivo).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
    }

    // The example line, appended to what the file holds, with the format settings' separators.
    TPixCDLoc pix;
    const QString arquivo = dir.filePath(QStringLiteral("pix.log"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antes\r\n");
    }
    pix.setArqLOG(arquivo);
    pix.setNivelLog(2);
    pix.RegistrarLog(QStringLiteral("CriarLocation( abc )"), 2);
    fmt::FormatSettings outros = fmt::formatSettings();
    outros.dateSeparator = u'-';
    outros.timeSeparator = u'.';
    {
        fmt::ScopedFormatSettings escopo(outros);
        pix.RegistrarLog(QStringLiteral("Açúcar"), 1);
    }
    EXPECT_EQ(lerArquivo(arquivo), QStringLiteral("antes\r\n05/03/25 14:07:09:042 - CriarLocation( abc )\r\n"
                                                  "05-03-25 14.07.09.042 - Açúcar\r\n"));
}

TEST(TPixCDLoc, HandledLinesAndUnwritableFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TPixCDLoc pix;
    pix.setNivelLog(4);
    pix.setArqLOG(dir.filePath(QStringLiteral("tratado.log")));
    pix.Recebedor().setNome(QStringLiteral("Fulano"));
    pix.Recebedor().setCidade(QStringLiteral("Recife"));
    LinhasVistas log(pix, true);
    pix.GerarQRCodeEstatico(kChave, reais(1));
    EXPECT_THROW(pix.GerarQRCodeEstatico(QStringLiteral("x"), reais(1)), EPkPixException);
    EXPECT_EQ(log.linhas.size(), 4);
    EXPECT_FALSE(QFile::exists(pix.ArqLOG()));

    // A folder that does not exist is not created, and nothing is raised; nor for a folder given as the file.
    pix.QuandoGravarLog = nullptr;
    pix.setArqLOG(dir.filePath(QStringLiteral("falta/pix.log")));
    EXPECT_NO_THROW(pix.RegistrarLog(QStringLiteral("linha"), 1));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("falta"))));
    pix.setArqLOG(dir.path());
    EXPECT_NO_THROW(pix.GerarQRCodeEstatico(kChave, reais(1)));
}
