// Remittance and return files of TbkCobranca: the recognition of a return file and its dispatch to the
// bank's module, the saving of a remittance file, and the report.
#include "Cnab400Teste.h"
#include "CobrancaTeste.h"

#include "charges/ModuloBanco.h"
#include "charges/bkCobranca.h"
#include "platform/Error.h"
#include "platform/format/FormatSettings.h"
#include "support/Golden.h"
#include "support/PlantedNames.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorla;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString mensagemDe(const std::function<void()>& chamada)
{
    try {
        chamada();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void escreverBytes(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A module for bank 777 that records what the core hands it and answers as told.
struct ModuloGravador {
    static inline bool resposta = true;
    static inline QStringList linhas;
    static inline TTipoMovimento movimentoVisto = tmOutro;
    static inline QStringList lidas;
    static inline TLayoutArquivo layoutVisto = laOutro;

    bool GerarRemessa(TbkCobranca& c, QStringList& remessa)
    {
        movimentoVisto = c.TipoMovimento;
        remessa = linhas;
        return resposta;
    }
    bool LerRetorno(TbkCobranca& c, const QStringList& retorno)
    {
        lidas = retorno;
        layoutVisto = c.LayoutArquivo;
        TbkTitulo t;
        t.NossoNumero = QStringLiteral("lido");
        c.Titulos.Add(t);
        return resposta;
    }
};

class ArquivosCobranca : public ComponenteCarregado {
protected:
    void SetUp() override
    {
        ComponenteCarregado::SetUp();
        ASSERT_TRUE(dir_.isValid());
        ModuloGravador::resposta = true;
        ModuloGravador::linhas.clear();
        ModuloGravador::movimentoVisto = tmOutro;
        ModuloGravador::lidas.clear();
        ModuloGravador::layoutVisto = laOutro;
    }
    QString caminho(const QString& nome) const { return dir_.filePath(nome); }

    QTemporaryDir dir_;
    RegistroBancoTemporario gravador_{QStringLiteral("TbkBanco777"), ClasseModuloBanco::de<ModuloGravador>()};
};

// A header line of the given length: blanks with each field at its position.
QString cabecalho(int tamanho, std::initializer_list<std::pair<int, QString>> campos)
{
    return cnab::registro(campos, tamanho);
}

}  // namespace

// Each first line, with two more lines behind it: what the core makes of it, what LayoutArquivo says
// afterwards, and which module (if any) gets the lines.
TEST_F(ArquivosCobranca, ReconheceOCabecalhoEEntregaAoModuloDoBanco)
{
    const QString arquivo = caminho("retorno.ret");
    const QString f = arquivo;
    const QDate data(2026, 3, 2);
    const struct {
        const char* caso;
        QString primeira;
        QString mensagem;  // empty: read through the module
        TLayoutArquivo layout;
    } casos[] = {
        {"CNAB 240 de retorno do 341: o módulo do 341 recusa o layout",
         cabecalho(240, {{1, "341"}, {8, "0"}, {143, "2"}}),
         u("Linha 1 do arquivo %1: o banco 341 lê arquivos retorno apenas no layout CNAB400").arg(f), laCNAB240},
        {"CNAB 240 de remessa", cabecalho(240, {{1, "341"}, {143, "1"}}),
         f + u(" não é um arquivo de retorno de cobrança com layout CNAB240"), laCNAB240},
        {"CNAB 240 de retorno do 777", cabecalho(240, {{1, "777"}, {143, "2"}}), QString(), laCNAB240},
        {"399 caracteres", cabecalho(399, {{1, "02RETORNO01COBRANCA"}, {77, "341"}}),
         f + u(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"), laOutro},
        {"401 caracteres", cabecalho(401, {{1, "02RETORNO01COBRANCA"}, {77, "341"}}),
         f + u(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"), laOutro},
        {"CNAB 400 de remessa", cabecalho(400, {{1, "01REMESSA01COBRANCA"}, {77, "341"}}),
         f + u(" não é um arquivo de retorno de cobrança com layout CNAB400"), laCNAB400},
        {"CNAB 400 do 777", cabecalho(400, {{1, "02RETORNO01COBRANCA"}, {77, "777"}}), QString(), laCNAB400},
        {"banco sem módulo", cabecalho(400, {{1, "02RETORNO01COBRANCA"}, {77, "229"}}),
         u("Processamento de arquivos remessa / retorno para o banco 229 não está disponível"), laCNAB400},
        {"código como está no arquivo", cabecalho(400, {{1, "02RETORNO01COBRANCA"}, {77, " 77"}}),
         u("Processamento de arquivos remessa / retorno para o banco  77 não está disponível"), laCNAB400},
        {"módulo sem o método", cabecalho(240, {{1, "778"}, {143, "2"}}),
         u("O processamento de arquivo retorno do banco 778 não está disponível"), laCNAB240},
    };
    RegistroBancoTemporario semRetorno(QStringLiteral("TbkBanco778"), ClasseModuloBanco{});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QStringList linhas{c.primeira, QString(c.primeira.size(), u'1'), QString(c.primeira.size(), u'9')};
        cnab::gravar(arquivo, linhas);
        TbkCobranca cobranca;
        cobranca.NomeArquivo = arquivo;
        cobranca.LayoutArquivo = c.layout == laCNAB240 ? laCNAB400 : laCNAB240;  // the core sets it
        cobranca.TipoMovimento = tmRemessa;
        TbkTitulo antigo;
        cobranca.Titulos.Add(antigo);
        ModuloGravador::lidas.clear();
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(cobranca.LerRetorno());
            EXPECT_EQ(ModuloGravador::lidas, linhas);
            EXPECT_EQ(ModuloGravador::layoutVisto, c.layout);
            EXPECT_EQ(cobranca.TipoMovimento, tmRetorno);
            ASSERT_EQ(cobranca.Titulos.Count(), 1);  // the old title gone, the module's one there
            EXPECT_EQ(cobranca.Titulos.Items(0)->NossoNumero, "lido");
        } else {
            EXPECT_EQ(mensagemDe([&] { cobranca.LerRetorno(); }), c.mensagem);
            EXPECT_EQ(cobranca.Titulos.Count(), 0);
            EXPECT_TRUE(ModuloGravador::lidas.isEmpty());
        }
        EXPECT_EQ(cobranca.LayoutArquivo, c.layout);
    }

    // A valid header of bank 341 reaches the 341 reader.
    cnab::gravar(arquivo, cnab::retorno341(data, 12, {cnab::Detalhe341{}}));
    TbkCobranca cobranca;
    cobranca.NomeArquivo = arquivo;
    EXPECT_TRUE(cobranca.LerRetorno());
    EXPECT_EQ(cobranca.NumeroArquivo, 12);
    EXPECT_EQ(cobranca.Titulos.Count(), 1);
}

TEST_F(ArquivosCobranca, ArquivoAusenteOuCurtoDemais)
{
    TbkCobranca cobranca;
    TbkTitulo antigo;
    cobranca.Titulos.Add(antigo);
    cobranca.NomeArquivo = caminho("nao-existe.ret");
    EXPECT_EQ(mensagemDe([&] { cobranca.LerRetorno(); }),
              u("O arquivo %1 não foi localizado").arg(cobranca.NomeArquivo));
    EXPECT_EQ(cobranca.Titulos.Count(), 0);

    // Two lines (a final line break adds none) and an empty file: false, nothing else changes.
    const QString header = cabecalho(400, {{1, "02RETORNO01COBRANCA"}, {77, "777"}});
    for (const QByteArray& bytes : {(header + "\r\n" + header + "\r\n").toLatin1(), (header + "\n" + header).toLatin1(),
                                    QByteArray()}) {
        SCOPED_TRACE(bytes.size());
        escreverBytes(caminho("curto.ret"), bytes);
        cobranca.NomeArquivo = caminho("curto.ret");
        cobranca.Titulos.Add(antigo);
        cobranca.LayoutArquivo = laCNAB240;
        cobranca.TipoMovimento = tmRemessa;
        EXPECT_FALSE(cobranca.LerRetorno());
        EXPECT_EQ(cobranca.Titulos.Count(), 0);
        EXPECT_EQ(cobranca.LayoutArquivo, laCNAB240);
        EXPECT_EQ(cobranca.TipoMovimento, tmRemessa);
        EXPECT_TRUE(ModuloGravador::lidas.isEmpty());
    }
}

// A return file is read once, opened without waiting and checked first: a FIFO with no writer, a link to
// /dev/zero, a sparse file of 2 GB or a folder at the name is refused at once, naming the return file, and no
// title is read. Before, the FIFO hung the reading for good and the other two took gigabytes of memory.
TEST_F(ArquivosCobranca, RetornoQueNaoEArquivoComumOuGrandeDemaisERecusadoNaHora)
{
    const test::PlantedNames plantados(QStringLiteral(".ret"));
    for (const test::PlantedNames::Name& nome : plantados.names()) {
        SCOPED_TRACE(nome.path.toStdString());
        TbkCobranca cobranca;
        TbkTitulo antigo;
        cobranca.Titulos.Add(antigo);
        cobranca.NomeArquivo = nome.path;
        const QString mensagem = mensagemDe([&] { cobranca.LerRetorno(); });
        EXPECT_TRUE(mensagem.startsWith(test::PlantedNames::message(u("o arquivo de retorno"), nome))) << qPrintable(mensagem);
        EXPECT_EQ(cobranca.Titulos.Count(), 0);
        EXPECT_TRUE(ModuloGravador::lidas.isEmpty());
    }
}

// The lines as the bank wrote them: CR LF, LF and CR alike, a CR only before an LF removed, no line added by
// the final break, and a Windows-1252 byte read as its character.
TEST_F(ArquivosCobranca, LinhasComoOBancoEscreveu)
{
    EXPECT_EQ(linhasDoArquivo("a\r\nb\nc\r\n"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(linhasDoArquivo("a\n\nb"), QStringList({"a", "", "b"}));
    EXPECT_EQ(linhasDoArquivo("a\rb\r"), QStringList({"a", "b"}));
    EXPECT_EQ(linhasDoArquivo("\n"), QStringList({""}));
    EXPECT_TRUE(linhasDoArquivo("").isEmpty());

    cnab::Detalhe341 d;
    d.ocorrencia = "06";
    d.sacado = u("JOÃO DA CONCEIÇÃO");
    d.valor = 123456;
    d.vencimento = QDate(2026, 3, 10);
    const QStringList linhas = cnab::retorno341(QDate(2026, 3, 12), 5, {d, d});
    QList<QString> leituras;
    for (const QByteArray& fim : {QByteArray("\r\n"), QByteArray("\n")}) {
        cnab::gravar(caminho("retorno.ret"), linhas, fim);
        TbkCobranca cobranca;
        cobranca.NomeArquivo = caminho("retorno.ret");
        ASSERT_TRUE(cobranca.LerRetorno());
        ASSERT_EQ(cobranca.Titulos.Count(), 2);
        EXPECT_EQ(cobranca.Titulos.Items(1)->Sacado.Nome, u("JOÃO DA CONCEIÇÃO"));
        leituras << cobranca.GerarRelatorio().mid(1).join("\n");  // the file name aside, the same report
    }
    EXPECT_EQ(leituras.at(0), leituras.at(1));
    EXPECT_TRUE(QFile(caminho("retorno.ret")).size() > 0);
}

TEST_F(ArquivosCobranca, RemessaDespachaAoBancoDoPrimeiroTituloESalvaComCRLF)
{
    TbkCobranca cobranca;
    cobranca.NomeArquivo = caminho("remessa.txt");
    cobranca.TipoMovimento = tmRetornoTeste;

    // No title: refused before any bank is looked at.
    EXPECT_EQ(mensagemDe([&] { cobranca.GerarRemessa(); }),
              u("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
    EXPECT_EQ(cobranca.TipoMovimento, tmRetornoTeste);
    EXPECT_FALSE(QFile::exists(cobranca.NomeArquivo));

    TbkTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo("777");
    cobranca.Titulos.Add(t);
    t.Cedente.ContaBancaria.Banco.setCodigo("341");  // not looked at: the first title's bank decides
    cobranca.Titulos.Add(t);

    ModuloGravador::linhas = {"PRIMEIRA", u("SEGUNDA Ç"), ""};
    EXPECT_TRUE(cobranca.GerarRemessa());
    EXPECT_EQ(ModuloGravador::movimentoVisto, tmRemessa);
    EXPECT_EQ(cobranca.TipoMovimento, tmRemessa);
    EXPECT_EQ(conteudo(cobranca.NomeArquivo), QByteArray("PRIMEIRA\r\nSEGUNDA \xC7\r\n\r\n"));

    cobranca.TipoMovimento = tmRemessaTeste;
    ModuloGravador::linhas = {"OUTRA"};
    EXPECT_TRUE(cobranca.GerarRemessa());
    EXPECT_EQ(cobranca.TipoMovimento, tmRemessaTeste);
    EXPECT_EQ(conteudo(cobranca.NomeArquivo), QByteArray("OUTRA\r\n"));

    // The module answers false: the file stays as it was.
    ModuloGravador::resposta = false;
    ModuloGravador::linhas = {"NAO GRAVAR"};
    cobranca.TipoMovimento = tmOutro;
    EXPECT_FALSE(cobranca.GerarRemessa());
    EXPECT_EQ(ModuloGravador::movimentoVisto, tmRemessa);
    EXPECT_EQ(conteudo(cobranca.NomeArquivo), QByteArray("OUTRA\r\n"));

    // A bank without module, and a folder that is not there.
    TbkCobranca outra;
    outra.NomeArquivo = caminho("x.txt");
    t.Cedente.ContaBancaria.Banco.setCodigo("229");
    outra.Titulos.Add(t);
    EXPECT_EQ(mensagemDe([&] { outra.GerarRemessa(); }),
              u("Processamento de arquivos remessa / retorno para o banco 229 não está disponível"));
    ModuloGravador::resposta = true;
    TbkCobranca semPasta;
    semPasta.NomeArquivo = caminho("nao/existe/remessa.txt");
    t.Cedente.ContaBancaria.Banco.setCodigo("777");
    semPasta.Titulos.Add(t);
    EXPECT_TRUE(mensagemDe([&] { semPasta.GerarRemessa(); })
                    .startsWith(u("Não foi possível gravar o arquivo \"%1\"").arg(semPasta.NomeArquivo)));
}

// The remittance file's name is the user's, often in a shared folder: what another account put at it (a link
// to a file of the user's, a FIFO, a folder, a file open to everyone) is refused and left as it was, and
// nothing is left beside it; the user's own file is replaced whole, and the file written is readable by its
// owner alone. A write that fails leaves the former file. Before, the file went through the link over the
// user's file, into the other account's file, and a new one was readable by everyone (0644).
TEST_F(ArquivosCobranca, RemessaNuncaPorUmNomeQueOutraContaPlantou)
{
    ::chmod(QFile::encodeName(dir_.path()).constData(), 0777);  // shared, without the sticky bit
    const auto modo = [](const QString& nome) {
        struct stat st;
        return ::lstat(QFile::encodeName(nome).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const QString vitima = caminho(u("vitima.txt"));
    escreverBytes(vitima, "do usuario");
    ::chmod(QFile::encodeName(vitima).constData(), 0600);
    TbkTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo("777");
    ModuloGravador::linhas = {"REMESSA"};

    // As another account would plant them (theirs when the tests run as root).
    std::vector<QString> plantados;
    const auto plantar = [&](const char* nome, const std::function<void(const QByteArray&)>& fazer) {
        const QString n = caminho(u(nome));
        fazer(QFile::encodeName(n));
        if (::geteuid() == 0)
            ::lchown(QFile::encodeName(n).constData(), 65534, 65534);
        plantados.push_back(n);
    };
    plantar("link.rem", [&](const QByteArray& n) { ::symlink(QFile::encodeName(vitima).constData(), n.constData()); });
    plantar("fifo.rem", [](const QByteArray& n) { ::mkfifo(n.constData(), 0666); });
    plantar("pasta.rem", [](const QByteArray& n) { ::mkdir(n.constData(), 0777); });
    if (::geteuid() == 0)
        plantar("alheio.rem", [](const QByteArray& n) {
            escreverBytes(QFile::decodeName(n), "plantado");
            ::chmod(n.constData(), 0666);
        });
    for (const QString& nome : plantados) {
        SCOPED_TRACE(nome.toStdString());
        TbkCobranca cobranca;
        cobranca.Titulos.Add(t);
        cobranca.NomeArquivo = nome;
        EXPECT_TRUE(mensagemDe([&] { cobranca.GerarRemessa(); })
                        .startsWith(u("Não foi possível gravar o arquivo \"%1\": ").arg(nome)));
    }
    EXPECT_EQ(conteudo(vitima), QByteArray("do usuario"));
    EXPECT_EQ(modo(vitima), 0600);
    if (::geteuid() == 0) {
        EXPECT_EQ(conteudo(caminho(u("alheio.rem"))), QByteArray("plantado"));
        EXPECT_EQ(modo(caminho(u("alheio.rem"))), 0666);
    }
    EXPECT_EQ(QFileInfo(caminho(u("link.rem"))).symLinkTarget(), vitima);
    EXPECT_TRUE(QFileInfo(caminho(u("pasta.rem"))).isDir());

    // New, and the user's own file (0644) replaced: both private.
    TbkCobranca cobranca;
    cobranca.Titulos.Add(t);
    for (const char* nome : {"nova.rem", "propria.rem"}) {
        SCOPED_TRACE(nome);
        cobranca.NomeArquivo = caminho(u(nome));
        if (QByteArray(nome) == "propria.rem") {
            escreverBytes(cobranca.NomeArquivo, "ANTERIOR");
            ::chmod(QFile::encodeName(cobranca.NomeArquivo).constData(), 0644);
        }
        EXPECT_TRUE(cobranca.GerarRemessa());
        EXPECT_EQ(conteudo(cobranca.NomeArquivo), QByteArray("REMESSA\r\n"));
        EXPECT_EQ(modo(cobranca.NomeArquivo), 0600);
    }

    // A write cut short (the file size limit): the former file whole, nothing beside it.
    ModuloGravador::linhas = {QString(4096, u'X')};
    struct rlimit antes;
    ::getrlimit(RLIMIT_FSIZE, &antes);
    const auto sinal = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limite = antes;
    limite.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &limite);
    const QString erro = mensagemDe([&] { cobranca.GerarRemessa(); });
    ::setrlimit(RLIMIT_FSIZE, &antes);
    ::signal(SIGXFSZ, sinal);
    EXPECT_TRUE(erro.startsWith(u("Não foi possível gravar o arquivo \"%1\": ").arg(cobranca.NomeArquivo))) << qPrintable(erro);
    EXPECT_EQ(conteudo(cobranca.NomeArquivo), QByteArray("REMESSA\r\n"));
    QStringList restantes = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    restantes.sort();
    EXPECT_EQ(restantes, QStringList({u("alheio.rem"), u("fifo.rem"), u("link.rem"), u("nova.rem"), u("pasta.rem"),
                                      u("propria.rem"), u("vitima.txt")})
                             .filter(QRegularExpression(::geteuid() == 0 ? u(".") : u("^(?!alheio)"))));
}

// ---- The report ------------------------------------------------------------------------------------------

namespace {

fmt::FormatSettings brasil()
{
    return fmt::FormatSettings{};  // the Brazilian defaults: "dd/mm/yyyy", "hh:nn:ss", "," and "."
}

TDateTime dia(int a, int m, int d)
{
    return paraTDateTime(QDate(a, m, d));
}

// A title of bank 341 with every optional line of the report.
void tituloCompleto(TbkTitulo& t)
{
    t.TipoOcorrencia = toRetornoLiquidado;
    t.MotivoRejeicaoComando = "AB";
    t.SeuNumero = "PED-4821";
    t.NossoNumero = "00012345";
    t.Carteira = "109";
    t.NumeroDocumento = "NF 4821";
    t.DataDocumento = dia(2026, 2, 1);
    t.DataVencimento = dia(2026, 3, 1);
    t.DataOcorrencia = dia(2026, 3, 5);
    t.DataCredito = dia(2026, 3, 6);
    t.ValorDocumento = Currency::deCentavos(153845);
    t.ValorDespesaCobranca = Currency::deCentavos(350);
    t.DataAbatimento = dia(2026, 2, 20);
    t.ValorAbatimento = Currency::deCentavos(1000);
    t.DataDesconto = dia(2026, 2, 25);
    t.ValorDesconto = Currency::deCentavos(500);
    t.DataMoraJuros = dia(2026, 3, 2);
    t.ValorMoraJuros = Currency::deCentavos(125);
    t.ValorOutrosCreditos = Currency::deCentavos(200);
    t.ValorIOF = Currency::deCentavos(75);
    t.ValorOutrasDespesas = Currency::deCentavos(100);
    t.DataProtesto = dia(2026, 3, 20);
    t.DataBaixa = dia(2026, 4, 30);
    t.Instrucoes = QStringList{"Não receber após 30 dias.", "Juros de R$ 1,25 ao dia."};

    TbkCedente& c = t.Cedente;
    c.TipoInscricao = tiPessoaJuridica;
    c.Nome = u("Frigorífico São Bento Ltda");
    c.NumeroCPFCGC = "12345678000195";
    c.Endereco.Rua = "Rodovia BR-163";
    c.Endereco.Numero = "km 12";
    c.Endereco.Complemento = "Galpão 2";
    c.Endereco.Bairro = "Distrito Industrial";
    c.Endereco.Cidade = "Campo Grande";
    c.Endereco.Estado = "MS";
    c.Endereco.CEP = "79002000";
    c.ContaBancaria.Banco.setCodigo("341");
    c.ContaBancaria.CodigoAgencia = " 0057 ";
    c.ContaBancaria.NumeroConta = "12345";
    c.ContaBancaria.DigitoConta = "7";
    c.ContaBancaria.ImprimirDigitoBoleto = 1;
    c.CodigoCedente = " 98765 ";
    c.DigitoCodigoCedente = "4";

    TbkPessoa& s = t.Sacado;
    s.TipoInscricao = tiPessoaFisica;
    s.Nome = u("João da Conceição");
    s.NumeroCPFCGC = "12345678901";
    s.Endereco.Rua = "Rua das Flores";
    s.Endereco.Numero = "100";
    s.Endereco.Bairro = "Centro";
    s.Endereco.Cidade = "Dourados";
    s.Endereco.Estado = "MS";
    s.Endereco.CEP = "79800000";
}

}  // namespace

TEST_F(ArquivosCobranca, RelatorioDeUmTituloCompleto)
{
    fmt::ScopedFormatSettings formatos(brasil());
    TbkCobranca cobranca;
    cobranca.NomeArquivo = "/var/cobranca/retorno-341.ret";
    cobranca.NumeroArquivo = 12;
    cobranca.DataArquivo = paraTDateTime(QDateTime(QDate(2026, 3, 6), QTime(14, 30, 5)));
    TbkTitulo t;
    tituloCompleto(t);
    cobranca.Titulos.Add(t);
    cobranca.Titulos.Items(0)->Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;  // Add does not copy it
    EXPECT_TRUE(test::matchesGolden(cobranca.Relatorio().join("\n") + "\n", "goldens/relatorio_completo.txt"));
}

TEST_F(ArquivosCobranca, RelatorioSemTitulosTemNoveLinhas)
{
    fmt::ScopedFormatSettings formatos(brasil());
    TbkCobranca cobranca;
    cobranca.NomeArquivo = "remessa.txt";
    cobranca.DataArquivo = dia(2026, 3, 6);  // midnight: the time is left out
    cobranca.LayoutArquivo = laOutro;
    cobranca.TipoMovimento = tmRemessaTeste;
    const QStringList r = cobranca.Relatorio();
    EXPECT_EQ(r, QStringList({QString(80, u'='), "", "Nome do arquivo  : remessa.txt", u("Número do arquivo: 0"),
                              "Data do arquivo  : 06/03/2026", "Layout do arquivo: Outro",
                              "Tipo de movimento: Remessa - Teste", "", QString(80, u'=')}));

    const struct {
        TLayoutArquivo layout;
        TTipoMovimento movimento;
        const char* linha5;
        const char* linha6;
    } outros[] = {{laCNAB240, tmRemessa, "Layout do arquivo: CNAB240", "Tipo de movimento: Remessa"},
                  {laCNAB400, tmRetorno, "Layout do arquivo: CNAB400", "Tipo de movimento: Retorno"},
                  {laCNAB400, tmRetornoTeste, "Layout do arquivo: CNAB400", "Tipo de movimento: Retorno - Teste"},
                  {laCNAB400, tmOutro, "Layout do arquivo: CNAB400", "Tipo de movimento: Outro"}};
    for (const auto& o : outros) {
        cobranca.LayoutArquivo = o.layout;
        cobranca.TipoMovimento = o.movimento;
        const QStringList l = cobranca.Relatorio();
        EXPECT_EQ(l.at(5), u(o.linha5));
        EXPECT_EQ(l.at(6), u(o.linha6));
    }
}

// The person lines (CPF with eleven places, CNPJ, another inscription), the credit of a title with every
// value, and the occurrences without text of their own.
TEST_F(ArquivosCobranca, RelatorioPessoasCreditoEOcorrencias)
{
    fmt::ScopedFormatSettings formatos(brasil());
    TbkCobranca cobranca;
    TbkTitulo t;
    t.Sacado.Nome = "Ana";
    t.Sacado.NumeroCPFCGC = "12345678901";
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.Nome = "Frigo";
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.TipoOcorrencia = toRetornoLiquidadoParcialmente;
    cobranca.Titulos.Add(t);
    t.Sacado.TipoInscricao = tiOutro;
    t.Sacado.NumeroCPFCGC = "ABC-1";
    t.TipoOcorrencia = toRetornoRecebimentoInstrucaoDispensarJuros;
    t.DataCredito = dia(2026, 3, 6);
    t.ValorDocumento = Currency::deCentavos(1000000);
    t.ValorDespesaCobranca = Currency::deCentavos(100);
    t.ValorAbatimento = Currency::deCentavos(2000);
    t.ValorDesconto = Currency::deCentavos(3000);
    t.ValorMoraJuros = Currency::deCentavos(400);
    t.ValorOutrosCreditos = Currency::deCentavos(50);
    t.ValorOutrasDespesas = Currency::deCentavos(6);
    cobranca.Titulos.Add(t);

    const QStringList r = cobranca.Relatorio();
    auto depois = [&](int titulo, const QString& rotulo) {
        int visto = -1;
        for (const QString& l : r) {
            if (l.startsWith(u("Tipo ocorrência")))
                ++visto;
            if (visto == titulo && l.startsWith(rotulo))
                return l;
        }
        return QStringLiteral("(none)");
    };
    EXPECT_EQ(depois(0, u("Tipo ocorrência")), u("Tipo ocorrência  : Outra ocorrência não identificada"));
    EXPECT_EQ(depois(0, " Nome / CPF"), " Nome / CPF      : Ana / 123.456.789-01");
    EXPECT_EQ(depois(0, " Nome / CNPJ"), " Nome / CNPJ     : Frigo / 12.345.678/0001-95");
    EXPECT_EQ(depois(0, u("Valor do crédito")), "(none)");
    EXPECT_EQ(depois(1, u("Tipo ocorrência")), u("Tipo ocorrência  : Recebimento de instrucão para dispensar juros"));
    EXPECT_EQ(depois(1, u(" Nome / Inscrição")), u(" Nome / Inscrição: Ana / ABC-1"));
    // 10.000,00 - 1,00 - 20,00 - 30,00 + 4,00 + 0,50 - 0,06
    EXPECT_EQ(depois(1, u("Valor do crédito")), u("Valor do crédito : 9.953,44"));

    // The 17 occurrences without a text of their own.
    const TTipoOcorrencia semTexto[] = {
        toRemessaAlterarNumeroControle, toRetornoLiquidadoEmCartorio, toRetornoLiquidadoParcialmente,
        toRetornoLiquidadoSaldoRestante, toRetornoLiquidadoSemRegistro, toRetornoLiquidadoPorConta,
        toRetornoBaixaSolicitada, toRetornoBaixadoPorDevolucao, toRetornoBaixadoFrancoPagamento,
        toRetornoBaixaPorProtesto, toRetornoAlteracaoDadosNovaEntrada, toRetornoAlteracaoDadosBaixa,
        toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoCustasAntecipadas,
        toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital, toRetornoAcertoDepositaria};
    int identificadas = 0;
    for (int o = 0; o <= toRetornoOutrasOcorrencias; ++o) {
        TbkCobranca k;
        TbkTitulo x;
        x.TipoOcorrencia = TTipoOcorrencia(o);
        k.Titulos.Add(x);
        const QString linha = k.Relatorio().at(10);
        const bool semTextoProprio = std::find(std::begin(semTexto), std::end(semTexto), o) != std::end(semTexto);
        EXPECT_EQ(linha == u("Tipo ocorrência  : Outra ocorrência não identificada"), semTextoProprio) << o;
        identificadas += semTextoProprio ? 0 : 1;
    }
    EXPECT_EQ(identificadas, 54);
}

// A postal code and documents typed with their separators print once, as their masks spell them.
TEST_F(ArquivosCobranca, RelatorioComCepEDocumentosDigitadosComSeparadores)
{
    fmt::ScopedFormatSettings formatos(brasil());
    TbkCobranca cobranca;
    TbkTitulo t;
    t.Sacado.Nome = "Ana";
    t.Sacado.NumeroCPFCGC = "529.982.247-25";
    t.Sacado.Endereco.Rua = "Rua Ceará";
    t.Sacado.Endereco.Numero = "80";
    t.Sacado.Endereco.Bairro = "Centro";
    t.Sacado.Endereco.Cidade = "Dourados";
    t.Sacado.Endereco.Estado = "MS";
    t.Sacado.Endereco.CEP = "79804-970";
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.Nome = "Frigo";
    t.Cedente.NumeroCPFCGC = "12.345.678/0001-95";
    cobranca.Titulos.Add(t);
    const QStringList r = cobranca.Relatorio();
    EXPECT_TRUE(r.contains(" Nome / CNPJ     : Frigo / 12.345.678/0001-95")) << r.join('\n').toStdString();
    EXPECT_TRUE(r.contains(" Nome / CPF      : Ana / 529.982.247-25")) << r.join('\n').toStdString();
    EXPECT_TRUE(r.contains(u(" Endereço        : Rua Ceará 80  - Centro - Dourados - MS - 79804-970")))
        << r.join('\n').toStdString();
}

TEST_F(ArquivosCobranca, RelatorioFalhaInteiroParaBancoSemModulo)
{
    TbkCobranca cobranca;
    TbkTitulo t;
    cobranca.Titulos.Add(t);
    t.Sacado.ContaBancaria.Banco.setCodigo("229");
    cobranca.Titulos.Add(t);
    EXPECT_EQ(mensagemDe([&] { cobranca.Relatorio(); }), u("O banco 229 não está disponível"));

    // The nosso número's digit asked of a bank without module.
    TbkCobranca outra;
    TbkTitulo d;
    d.NossoNumero = "1";
    outra.Titulos.Add(d);
    outra.Titulos.Items(0)->Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    EXPECT_EQ(mensagemDe([&] { outra.Relatorio(); }), u("Os boletos para o banco 000 não estão disponíveis"));
}

// The user's own remittance file with a second name (a hard link) or open to everyone: the name gets the new
// file, private and with no other name; the second name keeps the former bytes.
TEST_F(ArquivosCobranca, RemessaSobreUmArquivoComOutroNomeOuAbertoATodos)
{
    const auto estado = [](const QString& nome) {
        struct stat st;
        return ::lstat(QFile::encodeName(nome).constData(), &st) == 0
                   ? std::make_pair(int(st.st_mode & 07777), int(st.st_nlink))
                   : std::make_pair(-1, 0);
    };
    TbkTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo("777");
    ModuloGravador::linhas = {"REMESSA"};
    const QString nome = caminho(u("remessa.rem"));
    const QString outroNome = caminho(u("outro-nome.rem"));
    for (const mode_t modoAntes : {mode_t(0600), mode_t(0666)}) {
        SCOPED_TRACE(modoAntes);
        QFile::remove(nome);
        QFile::remove(outroNome);
        escreverBytes(nome, "ANTERIOR");
        ::chmod(QFile::encodeName(nome).constData(), modoAntes);
        ASSERT_EQ(::link(QFile::encodeName(nome).constData(), QFile::encodeName(outroNome).constData()), 0);
        TbkCobranca cobranca;
        cobranca.Titulos.Add(t);
        cobranca.NomeArquivo = nome;
        EXPECT_TRUE(cobranca.GerarRemessa());
        EXPECT_EQ(conteudo(nome), QByteArray("REMESSA\r\n"));
        EXPECT_EQ(estado(nome), std::make_pair(0600, 1));
        EXPECT_EQ(conteudo(outroNome), QByteArray("ANTERIOR"));
    }
}
