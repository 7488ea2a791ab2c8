#pragma once
// Bank modules and how the boleto core finds them.
//
// Everything that differs from bank to bank lives in a bank module: a class registered under the name
// "TbkBanco" followed by the bank's three-digit code ("TbkBanco341"). A module offers up to six operations,
// each optional; the core knows no bank: at each use it finds the module by name, checks that it offers the
// operation, makes an instance of the module's class, calls it and lets the instance go, whether the call
// returns or raises. A failure raised inside a module reaches the caller unchanged.
//
// A module class is a plain default-constructible class that declares the operations it has, with these
// signatures (ClasseModuloBanco::de<M>() sees which ones it declares):
//
//   QString GetNomeBanco()                                     the bank's name
//   QString CalcularDigitoNossoNumero(TbkTitulo& ATitulo)      check digit of the title's nosso número
//   QString GetCampoLivreCodigoBarra(TbkTitulo& ATitulo)       the bar code's 25-digit free field
//   void FormatarBoleto(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
//                       QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco)
//                                                              may rewrite the five texts a form prints
//   bool GerarRemessa(TbkCobranca& ACobranca, QStringList& Remessa)    fills the remittance file's lines
//   bool LerRetorno(TbkCobranca& ACobranca, const QStringList& Retorno) reads a return file into titles
//
// The registry is filled when the library loads (CargaCobranca.h) and is not changed afterwards, except by
// tests through RegistroBancoTemporario.

#include <QString>
#include <QStringList>

#include <concepts>
#include <functional>
#include <optional>
#include <utility>

namespace zorla {

class TbkTitulo;
class TbkCobranca;

// A module class as the registry holds it: one callable per operation it offers, empty for the others.
// Each call makes its own instance of the class.
struct ClasseModuloBanco {
    std::function<QString()> GetNomeBanco;
    std::function<QString(TbkTitulo& ATitulo)> CalcularDigitoNossoNumero;
    std::function<QString(TbkTitulo& ATitulo)> GetCampoLivreCodigoBarra;
    std::function<void(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                       QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco)>
        FormatarBoleto;
    std::function<bool(TbkCobranca& ACobranca, QStringList& Remessa)> GerarRemessa;
    std::function<bool(TbkCobranca& ACobranca, const QStringList& Retorno)> LerRetorno;

    // The names of the operations offered, in the order above.
    QStringList operacoes() const;

    // The registry's entry for module class M, whose instances are made as M(args...).
    template <class M, class... A>
    static ClasseModuloBanco de(A... args);
};

namespace RegistroBancos {

// The name a bank's module is registered under: "TbkBanco" + the code as given.
QString nomeClasse(const QString& codigo);

// Registers (or replaces) a module class under a name.
void registrar(const QString& nome, ClasseModuloBanco classe);
void remover(const QString& nome);
void esvaziar();
// The class registered under the name, if any.
std::optional<ClasseModuloBanco> encontrar(const QString& nome);
// Every registered name, sorted.
QStringList nomes();

}  // namespace RegistroBancos

// Registers a module class under a name for its lifetime and puts back what the name held before (tests).
class RegistroBancoTemporario {
public:
    RegistroBancoTemporario(const QString& nome, ClasseModuloBanco classe);
    ~RegistroBancoTemporario();
    RegistroBancoTemporario(const RegistroBancoTemporario&) = delete;
    RegistroBancoTemporario& operator=(const RegistroBancoTemporario&) = delete;

private:
    QString nome_;
    std::optional<ClasseModuloBanco> anterior_;
};

// ---- Calls from the core ----------------------------------------------------------------------------------
// Each finds the module of a bank and calls one operation, with the messages of its row (<c> is the code
// shown: the code normalised to three characters by AjustarTexto, "000" for an empty code):
//
//   call                     no module                                 module without the operation
//   nomeBanco                "O banco <c> não está disponível"         "O nome do banco <c> não está disponível"
//   digitoNossoNumero        "Os boletos para o banco <c> não estão     "O cálculo do dígito do nosso número para
//                            disponíveis"                              o banco <c> não está disponível"
//   campoLivreCodigoBarra    "Os boletos para o banco <c> não estão     "A geração de código de barras para
//                            disponíveis"                              títulos do banco <c> não está disponível"
//   gerarRemessa             "Processamento de arquivos remessa /      "A geração de arquivo remessa para o
//                            retorno para o banco <c> não está          banco <c> não está disponível"
//                            disponível"
//   lerRetorno               as gerarRemessa                           "O processamento de arquivo retorno do
//                                                                      banco <c> não está disponível"
//   formatarBoleto           no error: returns false, texts untouched  no error: returns false, texts untouched
//
// digitoNossoNumero and campoLivreCodigoBarra use the title's bank and show a title of bank "229" as "237";
// lerRetorno looks the module up with the three characters read from the file, as they are.
namespace ChamadaBanco {

QString nomeBanco(const QString& codigoBanco);
QString digitoNossoNumero(TbkTitulo& ATitulo);
QString campoLivreCodigoBarra(TbkTitulo& ATitulo);
bool formatarBoleto(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                    QString& AEspecieDocumento, QString& AUsoBanco);
bool gerarRemessa(const QString& codigoBanco, TbkCobranca& ACobranca, QStringList& Remessa);
bool lerRetorno(const QString& codigoArquivo, TbkCobranca& ACobranca, const QStringList& Retorno);

}  // namespace ChamadaBanco

// ---- Implementation of ClasseModuloBanco::de ----------------------------------------------------------------

template <class M, class... A>
ClasseModuloBanco ClasseModuloBanco::de(A... args)
{
    ClasseModuloBanco c;
    if constexpr (requires(M m) { { m.GetNomeBanco() } -> std::convertible_to<QString>; })
        c.GetNomeBanco = [args...] {
            M m(args...);
            return QString(m.GetNomeBanco());
        };
    if constexpr (requires(M m, TbkTitulo& t) { { m.CalcularDigitoNossoNumero(t) } -> std::convertible_to<QString>; })
        c.CalcularDigitoNossoNumero = [args...](TbkTitulo& t) {
            M m(args...);
            return QString(m.CalcularDigitoNossoNumero(t));
        };
    if constexpr (requires(M m, TbkTitulo& t) { { m.GetCampoLivreCodigoBarra(t) } -> std::convertible_to<QString>; })
        c.GetCampoLivreCodigoBarra = [args...](TbkTitulo& t) {
            M m(args...);
            return QString(m.GetCampoLivreCodigoBarra(t));
        };
    if constexpr (requires(M m, TbkTitulo& t, QString& s) { m.FormatarBoleto(t, s, s, s, s, s); })
        c.FormatarBoleto = [args...](TbkTitulo& t, QString& a, QString& n, QString& c_, QString& e, QString& u) {
            M m(args...);
            m.FormatarBoleto(t, a, n, c_, e, u);
        };
    if constexpr (requires(M m, TbkCobranca& k, QStringList& l) {
                      { m.GerarRemessa(k, l) } -> std::convertible_to<bool>;
                  })
        c.GerarRemessa = [args...](TbkCobranca& k, QStringList& l) {
            M m(args...);
            return bool(m.GerarRemessa(k, l));
        };
    if constexpr (requires(M m, TbkCobranca& k, const QStringList& l) {
                      { m.LerRetorno(k, l) } -> std::convertible_to<bool>;
                  })
        c.LerRetorno = [args...](TbkCobranca& k, const QStringList& l) {
            M m(args...);
            return bool(m.LerRetorno(k, l));
        };
    return c;
}

}  // namespace zorla
