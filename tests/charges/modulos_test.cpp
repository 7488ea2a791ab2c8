// Bank modules: the registry the library's load fills, the dispatch of the core's calls with their messages,
// and the built library loading and unloading the component.
#include "CobrancaTeste.h"

#include "charges/ModuloBanco.h"
#include "charges/bkBancos.h"
#include "charges/bkCobranca.h"
#include "platform/Error.h"
#include "platform/format/ConversionError.h"

#include <dlfcn.h>

#include <functional>
#include <stdexcept>

using namespace zorla;

namespace {

// Decodes explicitly as UTF-8, since many of the expected texts hold accented letters.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The message of the zorla::Error the call raises, or a note that it raised none.
QString mensagemDe(const std::function<void()>& chamada)
{
    // Only zorla::Error is turned into text. An exception of another type passes through and fails
    // the test by itself, and a call that raises nothing yields a text that matches no expected
    // message.
    try {
        chamada();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// A module class with every operation, counting its instances; its nosso-número digit fails on demand.
struct FalhaDoModulo : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Copying is deleted so that every instance passes through the counting constructor. An implicit
// copy would add to liberados without adding to criados, and the two would no longer balance. The
// counters are static and outlive each test, so a test that reads them resets them first.
struct ModuloCompleto {
    static inline int criados = 0;
    static inline int liberados = 0;
    ModuloCompleto() { ++criados; }
    ModuloCompleto(const ModuloCompleto&) = delete;
    ~ModuloCompleto() { ++liberados; }

    QString GetNomeBanco() { return QStringLiteral("BANCO DE TESTE"); }
    // Gives two ways to fail: the text "falha" raises this file's own exception, and a text that
    // is not a number makes Modulo11Boleto raise a conversion error.
    QString CalcularDigitoNossoNumero(TbkTitulo& t)
    {
        if (t.NossoNumero == QLatin1String("falha"))
            throw FalhaDoModulo("falha do módulo");
        return Modulo11Boleto(t.NossoNumero, 9);
    }
    QString GetCampoLivreCodigoBarra(TbkTitulo&) { return QString(25, u'7'); }
    // Appends to each text instead of replacing it, so a test sees both that the caller's text
    // came in and that the change went back out.
    void FormatarBoleto(TbkTitulo&, QString& agencia, QString& nosso, QString& carteira, QString& especie,
                        QString& uso)
    {
        agencia += "/A";
        nosso += "/N";
        carteira += "/C";
        especie += "/E";
        uso += "/U";
    }
    // Writes the collection's own file name as the only line, which shows that the caller's object
    // and its list both reached the module.
    bool GerarRemessa(TbkCobranca& c, QStringList& linhas)
    {
        linhas << c.NomeArquivo;
        return true;
    }
    // Leaves the number of lines received in the collection, where the caller can read it back.
    bool LerRetorno(TbkCobranca& c, const QStringList& linhas)
    {
        c.NumeroArquivo = int(linhas.size());
        return true;
    }
};

// Offers the name and nothing else, for the cases where a module exists but lacks the operation
// asked for. Its method is const, and a class built from it must accept that form too.
struct SoNome {
    QString GetNomeBanco() const { return QStringLiteral("SÓ NOME"); }
};

// In the order in which RegistroBancos::nomes() returns them, because the whole list is compared
// at once. A new bank goes in its sorted place, and the count of 34 in the reload test changes
// with it.
const char* const kBancosRegistrados[] = {
    "TbkBanco001", "TbkBanco004", "TbkBanco021", "TbkBanco033", "TbkBanco094", "TbkBanco104", "TbkBanco133",
    "TbkBanco208", "TbkBanco212", "TbkBanco224", "TbkBanco237", "TbkBanco246", "TbkBanco274", "TbkBanco275",
    "TbkBanco329", "TbkBanco336", "TbkBanco341", "TbkBanco347", "TbkBanco356", "TbkBanco399", "TbkBanco409",
    "TbkBanco422", "TbkBanco453", "TbkBanco457", "TbkBanco479", "TbkBanco594", "TbkBanco604", "TbkBanco637",
    "TbkBanco643", "TbkBanco653", "TbkBanco707", "TbkBanco745", "TbkBanco748", "TbkBanco756",
};

}  // namespace

TEST(ModulosBanco, ClasseOfereceOQueOModuloDeclara)
{
    EXPECT_EQ(ClasseModuloBanco::de<ModuloCompleto>().operacoes(),
              QStringList({"GetNomeBanco", "CalcularDigitoNossoNumero", "GetCampoLivreCodigoBarra", "FormatarBoleto",
                           "GerarRemessa", "LerRetorno"}));
    EXPECT_EQ(ClasseModuloBanco::de<SoNome>().operacoes(), QStringList({"GetNomeBanco"}));
    // Both file operations are among those offered, so calls to them reach the module and not the
    // core's message for an operation that is absent.
    EXPECT_EQ(ClasseModuloBanco::de<TbkBancoSemArquivos>(QString("1"), QString("x")).operacoes(),
              QStringList({"GetNomeBanco", "GerarRemessa", "LerRetorno"}));
    // A default class offers no operation. The message test below registers one to get a bank that
    // has a module but cannot do anything.
    EXPECT_TRUE(ClasseModuloBanco{}.operacoes().isEmpty());
}

// Each call of the core, for a bank without module and for a module without the operation, with the code
// its messages show: "1" as 001, the empty code as 000, 229 as 237 on the digit and the bar code, and the
// return file's characters as read.
TEST(ModulosBanco, MensagensDeCadaChamadaSemModuloESemOperacao)
{
    // The first message of each row needs a registry without the bank, and the last check of the
    // test expects it empty again.
    RegistroBancos::esvaziar();
    using Chamada = std::function<void(const QString& codigo)>;
    const Chamada nome = [](const QString& c) { ChamadaBanco::nomeBanco(c); };
    // Here and for the bar code the bank comes from the title's account, while the other calls
    // take the code as an argument.
    const Chamada digito = [](const QString& c) {
        TbkTitulo t;
        t.Cedente.ContaBancaria.Banco.setCodigo(c);
        t.DigitoNossoNumero();
    };
    const Chamada barras = [](const QString& c) {
        TbkTitulo t;
        t.Cedente.ContaBancaria.Banco.setCodigo(c);
        ChamadaBanco::campoLivreCodigoBarra(t);
    };
    const Chamada remessa = [](const QString& c) {
        TbkCobranca k;
        QStringList l;
        ChamadaBanco::gerarRemessa(c, k, l);
    };
    // The return file's code is used as read, without padding: "1" leads to the class TbkBanco1
    // and an empty code to plain TbkBanco.
    const Chamada retorno = [](const QString& c) {
        TbkCobranca k;
        ChamadaBanco::lerRetorno(c, k, {});
    };
    const struct {
        const char* caso;
        Chamada chamada;
        const char* codigo;
        // The name under which the call looks for its module. For 229 it stays TbkBanco229 even
        // where the message says 237, so only the text shown is changed, not the lookup.
        const char* classe;  // registered without operations for the second message
        const char* semModulo;
        const char* semOperacao;
    } linhas[] = {
        {"nome 1", nome, "1", "TbkBanco001", "O banco 001 não está disponível", "O nome do banco 001 não está disponível"},
        {"nome vazio", nome, "", "TbkBanco000", "O banco 000 não está disponível", "O nome do banco 000 não está disponível"},
        {"nome 229", nome, "229", "TbkBanco229", "O banco 229 não está disponível", "O nome do banco 229 não está disponível"},
        {"dígito 1", digito, "1", "TbkBanco001", "Os boletos para o banco 001 não estão disponíveis",
         "O cálculo do dígito do nosso número para o banco 001 não está disponível"},
        {"dígito vazio", digito, "", "TbkBanco000", "Os boletos para o banco 000 não estão disponíveis",
         "O cálculo do dígito do nosso número para o banco 000 não está disponível"},
        {"dígito 229", digito, "229", "TbkBanco229", "Os boletos para o banco 237 não estão disponíveis",
         "O cálculo do dígito do nosso número para o banco 237 não está disponível"},
        {"barras 1", barras, "1", "TbkBanco001", "Os boletos para o banco 001 não estão disponíveis",
         "A geração de código de barras para títulos do banco 001 não está disponível"},
        {"barras vazio", barras, "", "TbkBanco000", "Os boletos para o banco 000 não estão disponíveis",
         "A geração de código de barras para títulos do banco 000 não está disponível"},
        {"barras 229", barras, "229", "TbkBanco229", "Os boletos para o banco 237 não estão disponíveis",
         "A geração de código de barras para títulos do banco 237 não está disponível"},
        {"remessa 1", remessa, "1", "TbkBanco001",
         "Processamento de arquivos remessa / retorno para o banco 001 não está disponível",
         "A geração de arquivo remessa para o banco 001 não está disponível"},
        {"remessa vazio", remessa, "", "TbkBanco000",
         "Processamento de arquivos remessa / retorno para o banco 000 não está disponível",
         "A geração de arquivo remessa para o banco 000 não está disponível"},
        {"remessa 229", remessa, "229", "TbkBanco229",
         "Processamento de arquivos remessa / retorno para o banco 229 não está disponível",
         "A geração de arquivo remessa para o banco 229 não está disponível"},
        {"retorno 341", retorno, "341", "TbkBanco341",
         "Processamento de arquivos remessa / retorno para o banco 341 não está disponível",
         "O processamento de arquivo retorno do banco 341 não está disponível"},
        {"retorno como lido", retorno, "1", "TbkBanco1",
         "Processamento de arquivos remessa / retorno para o banco 1 não está disponível",
         "O processamento de arquivo retorno do banco 1 não está disponível"},
        {"retorno sem código", retorno, "", "TbkBanco",
         "Processamento de arquivos remessa / retorno para o banco  não está disponível",
         "O processamento de arquivo retorno do banco  não está disponível"},
    };
    for (const auto& l : linhas) {
        SCOPED_TRACE(l.caso);
        // Has to run before the guard below registers the class, since it expects the message for
        // a bank without module.
        EXPECT_EQ(mensagemDe([&] { l.chamada(u(l.codigo)); }), u(l.semModulo));
        // Registers a class without operations until the end of this turn of the loop. The same
        // call now finds a module and must complain about the operation instead.
        RegistroBancoTemporario vazio(u(l.classe), ClasseModuloBanco{});
        EXPECT_EQ(mensagemDe([&] { l.chamada(u(l.codigo)); }), u(l.semOperacao));
    }
    EXPECT_TRUE(RegistroBancos::nomes().isEmpty());  // every guard put the registry back
}

// Goes through every operation with one registered module, then through two failures, and uses the
// instance counters to show that each call makes and releases its own module object.
TEST(ModulosBanco, ModuloAtendeEFalhaDeDentroChegaIgual)
{
    RegistroBancoTemporario teste("TbkBanco998", ClasseModuloBanco::de<ModuloCompleto>());
    // Reset after the registration, so that the totals at the end cover only the calls below.
    ModuloCompleto::criados = ModuloCompleto::liberados = 0;

    TbkBanco banco;
    banco.setCodigo("998");
    EXPECT_EQ(banco.Nome(), "BANCO DE TESTE");

    TbkTitulo t;
    // The leading blank is deliberate: the code must still lead to TbkBanco998.
    t.Cedente.ContaBancaria.Banco.setCodigo(" 998");
    t.NossoNumero = QStringLiteral("123456789");
    // The usual modulo 11 gives the same by hand: weights 2 to 9 repeated from the right make the
    // products add up to 202, the remainder by 11 is 4, and 11 - 4 = 7.
    EXPECT_EQ(t.CalcularDigitoNossoNumero(), "7");
    EXPECT_EQ(t.DigitoNossoNumero(), "7");
    EXPECT_EQ(ChamadaBanco::campoLivreCodigoBarra(t), QString(25, u'7'));

    QString agencia = "a", nosso = "n", carteira = "c", especie = "e", uso = "u";
    EXPECT_TRUE(ChamadaBanco::formatarBoleto(t, agencia, nosso, carteira, especie, uso));
    EXPECT_EQ(QStringList({agencia, nosso, carteira, especie, uso}), QStringList({"a/A", "n/N", "c/C", "e/E", "u/U"}));

    TbkCobranca cobranca;
    cobranca.NomeArquivo = QStringLiteral("remessa.txt");
    QStringList linhas;
    EXPECT_TRUE(ChamadaBanco::gerarRemessa("998", cobranca, linhas));
    EXPECT_EQ(linhas, QStringList({"remessa.txt"}));
    EXPECT_TRUE(ChamadaBanco::lerRetorno("998", cobranca, {"a", "b"}));
    EXPECT_EQ(cobranca.NumeroArquivo, 2);

    // A failure inside the module reaches the caller as it was raised, and the instance is let go.
    t.NossoNumero = QStringLiteral("falha");
    // Caught by its exact type and not through mensagemDe, because the point is that the core does
    // not wrap it in an error of its own.
    try {
        t.DigitoNossoNumero();
        FAIL() << "the module's failure was lost";
    } catch (const FalhaDoModulo& e) {
        EXPECT_STREQ(e.what(), "falha do módulo");
    }
    t.NossoNumero = QStringLiteral("12a");
    // The letter makes Modulo11Boleto raise its conversion error, which also passes through
    // unchanged.
    EXPECT_THROW(t.DigitoNossoNumero(), fmt::ConversionError);
    // One instance per call: the name, the digit twice, the free field, the slip texts, the two
    // file calls and the two failing digits make 9.
    EXPECT_EQ(ModuloCompleto::criados, 9);
    // Equal totals show that the instances of the two failing calls were destroyed as well.
    EXPECT_EQ(ModuloCompleto::liberados, ModuloCompleto::criados);
    EXPECT_EQ(t.NossoNumero, "12a");
}

// Unlike the other calls, this one answers false and raises nothing when the bank has no module or
// the module has no such operation. The five texts must then stay as they were.
TEST(ModulosBanco, FormatarBoletoSemModuloOuSemOperacaoDeixaOsTextos)
{
    RegistroBancos::esvaziar();
    TbkTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo("998");
    QString agencia = "a", nosso = "n", carteira = "c", especie = "e", uso = "u";
    EXPECT_FALSE(ChamadaBanco::formatarBoleto(t, agencia, nosso, carteira, especie, uso));
    RegistroBancoTemporario soNome("TbkBanco998", ClasseModuloBanco::de<SoNome>());
    EXPECT_FALSE(ChamadaBanco::formatarBoleto(t, agencia, nosso, carteira, especie, uso));
    EXPECT_EQ(QStringList({agencia, nosso, carteira, especie, uso}), QStringList({"a", "n", "c", "e", "u"}));
}

TEST(ModulosBanco, RegistroTemporarioDevolveOAnterior)
{
    RegistroBancos::esvaziar();
    // Registered directly and not through a guard, so there is an earlier entry for the guard
    // below to bring back.
    RegistroBancos::registrar("TbkBanco997", ClasseModuloBanco::de<SoNome>());
    {
        RegistroBancoTemporario t("TbkBanco997", ClasseModuloBanco::de<ModuloCompleto>());
        EXPECT_EQ(ChamadaBanco::nomeBanco("997"), "BANCO DE TESTE");
    }
    EXPECT_EQ(ChamadaBanco::nomeBanco("997"), u("SÓ NOME"));
    // The direct registration has no guard to undo it, and would otherwise stay for the tests that
    // follow.
    RegistroBancos::esvaziar();
}

using CargaDoComponente = ComponenteCarregado;

// Checks what the load registered: the exact names, some bank names in full, and for every module
// that it can at least give a name that is not blank.
TEST_F(CargaDoComponente, RegistraOs34BancosComSeusNomes)
{
    QStringList esperados;
    for (const char* n : kBancosRegistrados)
        esperados << QString::fromLatin1(n);
    EXPECT_EQ(RegistroBancos::nomes(), esperados);
    // 229 has no module of its own, although the digit and bar code messages show it as 237.
    EXPECT_FALSE(RegistroBancos::encontrar("TbkBanco229"));

    const struct {
        const char* codigo;
        const char* nome;
    } nomes[] = {
        {"237", "BRADESCO S.A."}, {"356", "Banco Real ABN AMRO"}, {"756", "SICOOB"},
        {"1", "BANCO DO BRASIL S.A."}, {"104", "CAIXA ECONOMICA FEDERAL"}, {"341", "ITAU UNIBANCO S.A."},
    };
    for (const auto& n : nomes) {
        SCOPED_TRACE(n.codigo);
        TbkBanco banco;
        banco.setCodigo(n.codigo);
        EXPECT_EQ(banco.Nome(), u(n.nome));
    }
    for (const char* n : kBancosRegistrados) {
        SCOPED_TRACE(n);
        const std::optional<ClasseModuloBanco> classe = RegistroBancos::encontrar(n);
        ASSERT_TRUE(classe);
        // Asserted because the next line calls through it.
        ASSERT_TRUE(classe->GetNomeBanco);
        EXPECT_FALSE(classe->GetNomeBanco().trimmed().isEmpty());
    }

    TbkBanco semModulo;
    semModulo.setCodigo("229");
    EXPECT_EQ(mensagemDe([&] { semModulo.Nome(); }), u("O banco 229 não está disponível"));
    semModulo.setCodigo("");
    EXPECT_EQ(mensagemDe([&] { semModulo.Nome(); }), u("O banco 000 não está disponível"));
}

// A refusal can come from two places. These modules offer the file operations and refuse them with
// a text that ends in the bank's code and name, while the digit and the bar code are not offered
// and get the core's own message.
TEST_F(CargaDoComponente, BancosSemArquivosRecusamRemessaERetorno)
{
    TbkCobranca cobranca;
    QStringList linhas;
    EXPECT_EQ(mensagemDe([&] { ChamadaBanco::gerarRemessa("237", cobranca, linhas); }),
              u("Geração de arquivo remessa não está disponível para o banco 237 - BRADESCO S.A."));
    EXPECT_EQ(mensagemDe([&] { ChamadaBanco::lerRetorno("756", cobranca, {"linha"}); }),
              u("Processamento de arquivo retorno não está disponível para o banco 756 - SICOOB"));
    EXPECT_EQ(mensagemDe([&] { ChamadaBanco::gerarRemessa("653", cobranca, linhas); }),
              u("Geração de arquivo remessa não está disponível para o banco 653 - BANCO VOITER S.A."));
    // The refusal comes before any line is written to the caller's list.
    EXPECT_TRUE(linhas.isEmpty());

    TbkTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo("237");
    EXPECT_EQ(mensagemDe([&] { t.DigitoNossoNumero(); }),
              u("O cálculo do dígito do nosso número para o banco 237 não está disponível"));
    EXPECT_EQ(mensagemDe([&] { ChamadaBanco::campoLivreCodigoBarra(t); }),
              u("A geração de código de barras para títulos do banco 237 não está disponível"));
}

// Unloading must empty the registry and loading must fill it again. The test ends with the
// component loaded.
TEST_F(CargaDoComponente, DescarregarEsvaziaOsRegistrosECarregarDeNovoRepoe)
{
    finalizarCobranca();
    EXPECT_TRUE(RegistroBancos::nomes().isEmpty());
    inicializarCobranca();
    inicializarCobranca();  // twice: the same 34, nothing left behind
    // Still 34 after loading twice, so a repeated load does not add the banks a second time.
    EXPECT_EQ(RegistroBancos::nomes().size(), 34);
}

// The built library registers the component when it is loaded and frees it when it is unloaded: under the
// leak checker of the sanitizer build, anything left behind at dlclose is reported when this program ends.
TEST(BibliotecaCarregada, CarregaEDescarregaOComponente)
{
    // The path comes from the environment, so the test needs that variable set and fails at once
    // without it.
    const QByteArray caminho = qgetenv("ZORLA_LIBRARY");
    ASSERT_FALSE(caminho.isEmpty()) << "ZORLA_LIBRARY names the built library";
    // The second turn shows that the library can be loaded again after an unload.
    for (int vez = 0; vez < 2; ++vez) {
        // RTLD_NOW resolves every function symbol at once, so an unresolved one fails here and not
        // at some later call. RTLD_LOCAL keeps the library's symbols from serving others loaded
        // afterwards.
        void* lib = dlopen(caminho.constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        EXPECT_EQ(dlclose(lib), 0) << dlerror();
    }
}
