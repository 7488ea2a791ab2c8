#include "charges/ModuloBanco.h"

#include "charges/bkCobranca.h"
#include "platform/Error.h"

#include <map>

namespace zorla {

QStringList ClasseModuloBanco::operacoes() const
{
    QStringList r;
    if (GetNomeBanco)
        r << QStringLiteral("GetNomeBanco");
    if (CalcularDigitoNossoNumero)
        r << QStringLiteral("CalcularDigitoNossoNumero");
    if (GetCampoLivreCodigoBarra)
        r << QStringLiteral("GetCampoLivreCodigoBarra");
    if (FormatarBoleto)
        r << QStringLiteral("FormatarBoleto");
    if (GerarRemessa)
        r << QStringLiteral("GerarRemessa");
    if (LerRetorno)
        r << QStringLiteral("LerRetorno");
    return r;
}

// ---- Registry ----------------------------------------------------------------------------------------------

namespace RegistroBancos {

namespace {

// Made on first use: the library's load step fills it from a static constructor, before the ordinary
// initialisation of other units can be relied on.
std::map<QString, ClasseModuloBanco>& classes()
{
    static std::map<QString, ClasseModuloBanco> c;
    return c;
}

}  // namespace

QString nomeClasse(const QString& codigo)
{
    return QStringLiteral("TbkBanco") + codigo;
}

void registrar(const QString& nome, ClasseModuloBanco classe)
{
    classes()[nome] = std::move(classe);
}

void remover(const QString& nome)
{
    classes().erase(nome);
}

void esvaziar()
{
    classes().clear();
}

std::optional<ClasseModuloBanco> encontrar(const QString& nome)
{
    const auto it = classes().find(nome);
    if (it == classes().end())
        return std::nullopt;
    return it->second;
}

QStringList nomes()
{
    QStringList r;
    for (const auto& [nome, classe] : classes())
        r << nome;
    return r;
}

}  // namespace RegistroBancos

RegistroBancoTemporario::RegistroBancoTemporario(const QString& nome, ClasseModuloBanco classe)
    : nome_(nome), anterior_(RegistroBancos::encontrar(nome))
{
    RegistroBancos::registrar(nome, std::move(classe));
}

RegistroBancoTemporario::~RegistroBancoTemporario()
{
    if (anterior_)
        RegistroBancos::registrar(nome_, std::move(*anterior_));
    else
        RegistroBancos::remover(nome_);
}

// ---- Dispatch ----------------------------------------------------------------------------------------------

namespace ChamadaBanco {

namespace {

enum class Chamada { NomeBanco, DigitoNossoNumero, CodigoBarra, GerarRemessa, LerRetorno, FormatarBoleto };

struct Linha {
    Chamada chamada;
    const char* semModulo;    // nullptr: no error, the call is skipped
    const char* semOperacao;  // nullptr: no error, the call is skipped
};

// One row per call of the core: the messages when the bank has no module and when its module lacks the
// operation; %1 is the code shown.
const Linha kTabela[] = {
    {Chamada::NomeBanco, "O banco %1 não está disponível", "O nome do banco %1 não está disponível"},
    {Chamada::DigitoNossoNumero, "Os boletos para o banco %1 não estão disponíveis",
     "O cálculo do dígito do nosso número para o banco %1 não está disponível"},
    {Chamada::CodigoBarra, "Os boletos para o banco %1 não estão disponíveis",
     "A geração de código de barras para títulos do banco %1 não está disponível"},
    {Chamada::GerarRemessa, "Processamento de arquivos remessa / retorno para o banco %1 não está disponível",
     "A geração de arquivo remessa para o banco %1 não está disponível"},
    {Chamada::LerRetorno, "Processamento de arquivos remessa / retorno para o banco %1 não está disponível",
     "O processamento de arquivo retorno do banco %1 não está disponível"},
    {Chamada::FormatarBoleto, nullptr, nullptr},
};

const Linha& linha(Chamada c)
{
    for (const Linha& l : kTabela)
        if (l.chamada == c)
            return l;
    throw std::logic_error("call without a row");
}

QString codigoDoTitulo(const TbkTitulo& t)
{
    return t.Cedente.ContaBancaria.Banco.Codigo();
}

// The operation of the bank's module that the call runs, or an empty function when the row says to skip.
// The class is looked up under the code normalised to three characters (lerRetorno: as read from the file);
// the messages show that code, or "237" for a title of bank "229".
template <class Op>
Op operacao(Chamada c, const QString& codigoBanco, Op ClasseModuloBanco::*membro)
{
    const Linha& l = linha(c);
    const QString codigo = c == Chamada::LerRetorno ? codigoBanco : AjustarTexto(codigoBanco, 3, false, u'0');
    const bool mostra237 = (c == Chamada::DigitoNossoNumero || c == Chamada::CodigoBarra)
        && codigo == QLatin1String("229");
    const QString mostrado = mostra237 ? QStringLiteral("237") : codigo;

    const std::optional<ClasseModuloBanco> classe = RegistroBancos::encontrar(RegistroBancos::nomeClasse(codigo));
    if (!classe) {
        if (!l.semModulo)
            return {};
        throw Error(QString::fromUtf8(l.semModulo).arg(mostrado));
    }
    Op op = (*classe).*membro;
    if (!op && l.semOperacao)
        throw Error(QString::fromUtf8(l.semOperacao).arg(mostrado));
    return op;
}

}  // namespace

QString nomeBanco(const QString& codigoBanco)
{
    return operacao(Chamada::NomeBanco, codigoBanco, &ClasseModuloBanco::GetNomeBanco)();
}

QString digitoNossoNumero(TbkTitulo& ATitulo)
{
    return operacao(Chamada::DigitoNossoNumero, codigoDoTitulo(ATitulo),
                    &ClasseModuloBanco::CalcularDigitoNossoNumero)(ATitulo);
}

QString campoLivreCodigoBarra(TbkTitulo& ATitulo)
{
    return operacao(Chamada::CodigoBarra, codigoDoTitulo(ATitulo),
                    &ClasseModuloBanco::GetCampoLivreCodigoBarra)(ATitulo);
}

bool formatarBoleto(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                    QString& AEspecieDocumento, QString& AUsoBanco)
{
    const auto op = operacao(Chamada::FormatarBoleto, codigoDoTitulo(ATitulo), &ClasseModuloBanco::FormatarBoleto);
    if (!op)
        return false;
    op(ATitulo, AAgenciaCodigoCedente, ANossoNumero, ACarteira, AEspecieDocumento, AUsoBanco);
    return true;
}

bool gerarRemessa(const QString& codigoBanco, TbkCobranca& ACobranca, QStringList& Remessa)
{
    return operacao(Chamada::GerarRemessa, codigoBanco, &ClasseModuloBanco::GerarRemessa)(ACobranca, Remessa);
}

bool lerRetorno(const QString& codigoArquivo, TbkCobranca& ACobranca, const QStringList& Retorno)
{
    return operacao(Chamada::LerRetorno, codigoArquivo, &ClasseModuloBanco::LerRetorno)(ACobranca, Retorno);
}

}  // namespace ChamadaBanco

}  // namespace zorla
