// The boleto records: bank code and digit, defaults, what each Assign copies and leaves, the owning title
// list, and the value types (money and day counts).
#include "CobrancaTeste.h"

#include "charges/bkCobranca.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/format/ConversionError.h"
#include "platform/ui/LibraryApp.h"

#include <QPointer>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>

using namespace zorla;

namespace {

// Literals with accents pass through here as UTF-8, so the comparisons work on decoded characters
// rather than on the bytes of the source.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// ---- Every field of a title, with whether TbkTitulo::Assign copies it ----------------------------------

struct Campo {
    // The path of the field within the title. It also feeds the values atribuir writes and labels
    // a failure in the Assign test.
    QString nome;
    // The expectation for Assign: true means the target takes the source's value, false means it
    // keeps its own.
    bool copiado;
    // Both closures receive the title on each call and hold none, so one Campo serves the source,
    // the target and the reference title alike.
    std::function<void(TbkTitulo&, int lado)> escrever;  // lado 1 and 2 write two different values
    std::function<QString(TbkTitulo&)> ler;
};

// The overloads of atribuir must give different values for lado 1 and lado 2, or the Assign test
// could not tell source from target. Where the type has room, the field's name is mixed in too, so
// that a value copied into the wrong field shows: "SeuNumero-1" is not "NossoNumero-1".
void atribuir(QString& v, const QString& nome, int lado) { v = QStringLiteral("%1-%2").arg(nome).arg(lado); }
void atribuir(QStringList& v, const QString& nome, int lado) { v = {nome, QString::number(lado)}; }
// The hash part stays below 1000, so side 1 lies between 40000.25 and 40999.25 and side 2 between
// 80000.25 and 80999.25: they cannot meet, whatever the name. The quarter is exact in binary and
// shows a fraction being lost. The dates of the title come through here as well, since TDateTime
// binds to double&.
void atribuir(double& v, const QString& nome, int lado) { v = lado * 40000 + qHash(nome) % 1000 + 0.25; }
// Side 1 lands in 1000 to 1099 and side 2 in 2000 to 2099, so no hash can make the two sides
// equal.
void atribuir(qint32& v, const QString& nome, int lado) { v = lado * 1000 + int(qHash(nome) % 100); }
void atribuir(qint64& v, const QString& nome, int lado) { v = lado * 1000 + qint64(qHash(nome) % 100); }
// With two possible values there is no room for the name; the side alone decides.
void atribuir(bool& v, const QString&, int lado) { v = lado == 1; }
void atribuir(Currency& v, const QString& nome, int lado)
{
    // The amount is in ten-thousandths: side 1 gives 1000.0000 to 1009.9999 and side 2 starts at
    // 2000.0000. The last two digits are finer than a centavo, so a copy that rounded to centavos
    // would usually differ.
    v = Currency::deUnidades(lado * 10000000 + qint64(qHash(nome) % 100000));
}
// The text is two characters long because the type keeps two; a longer one built from the name
// would lose the side at its end.
void atribuir(TEstado& v, const QString&, int lado) { v = QStringLiteral("E%1").arg(lado); }
// Seven fixed digits and the side make exactly the eight characters a TCEP keeps, with the
// distinguishing digit last but still inside the bound.
void atribuir(TCEP& v, const QString&, int lado) { v = QStringLiteral("8800000%1").arg(lado); }
template <class E>
    requires std::is_enum_v<E>
void atribuir(E& v, const QString&, int lado)
{
    // Side 1 becomes the enumerator of value 0 and side 2 that of value 1, so an enum used here
    // needs both values to be meaningful.
    v = E(lado - 1);
}

QString texto(const QString& v) { return v; }
QString texto(const QStringList& v) { return v.join(u'|'); }
// Seventeen significant digits identify a double uniquely, so two different values cannot read as
// the same text.
QString texto(double v) { return QString::number(v, 'g', 17); }
QString texto(qint32 v) { return QString::number(v); }
QString texto(qint64 v) { return QString::number(v); }
QString texto(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
// Reads the raw units and not the centavos, so a difference below one centavo still counts as a
// difference.
QString texto(const Currency& v) { return QString::number(v.unidades()); }
template <int N>
QString texto(const TextoLimitado<N>& v)
{
    return v.texto();
}
// For an unscoped enum this template is an exact match and wins over the promotion to qint32; a
// scoped enum has no implicit conversion and needs the cast below.
template <class E>
    requires std::is_enum_v<E>
QString texto(E v)
{
    return QString::number(int(v));
}

// Builds the writer and the reader of a field from one accessor, so both reach the same member.
// The accessor has to return a reference: atribuir writes through it. Name and accessor are
// captured by value because the closures outlive this call.
template <class Acesso>
Campo campo(const QString& nome, bool copiado, Acesso acesso)
{
    return {nome, copiado, [=](TbkTitulo& t, int lado) { atribuir(acesso(t), nome, lado); },
            [=](TbkTitulo& t) { return texto(acesso(t)); }};
}

using AcessoPessoa = std::function<TbkPessoa&(TbkTitulo&)>;

// Adds the rows shared by the three people of a title. The accessor picks the person and p
// prefixes the names, so the same member gets a different name, and with it different text values,
// in Cedente, Sacado and SacadoAvalista: a person copied onto another would show.
void camposDaPessoa(std::vector<Campo>& v, const QString& p, const AcessoPessoa& pessoa)
{
    v.push_back(campo(p + ".TipoInscricao", true, [=](TbkTitulo& t) -> auto& { return pessoa(t).TipoInscricao; }));
    v.push_back(campo(p + ".NumeroCPFCGC", true, [=](TbkTitulo& t) -> auto& { return pessoa(t).NumeroCPFCGC; }));
    v.push_back(campo(p + ".Nome", true, [=](TbkTitulo& t) -> auto& { return pessoa(t).Nome; }));
    v.push_back(campo(p + ".EnderecoCedente", true, [=](TbkTitulo& t) -> auto& { return pessoa(t).EnderecoCedente; }));
    v.push_back(campo(p + ".RazaoSocial", true, [=](TbkTitulo& t) -> auto& { return pessoa(t).RazaoSocial; }));
    const QString e = p + ".Endereco";
    v.push_back(campo(e + ".Rua", true, [=](TbkTitulo& t) -> auto& { return pessoa(t).Endereco.Rua; }));
    v.push_back(campo(e + ".Numero", true, [=](TbkTitulo& t) -> auto& { return pessoa(t).Endereco.Numero; }));
    v.push_back(campo(e + ".Complemento", true, [=](TbkTitulo& t) -> auto& { return pessoa(t).Endereco.Complemento; }));
    v.push_back(campo(e + ".Bairro", true, [=](TbkTitulo& t) -> auto& { return pessoa(t).Endereco.Bairro; }));
    v.push_back(campo(e + ".Cidade", true, [=](TbkTitulo& t) -> auto& { return pessoa(t).Endereco.Cidade; }));
    v.push_back(campo(e + ".Estado", true, [=](TbkTitulo& t) -> auto& { return pessoa(t).Endereco.Estado; }));
    v.push_back(campo(e + ".CEP", true, [=](TbkTitulo& t) -> auto& { return pessoa(t).Endereco.CEP; }));
    v.push_back(campo(e + ".EMail", true, [=](TbkTitulo& t) -> auto& { return pessoa(t).Endereco.EMail; }));
    const QString c = p + ".ContaBancaria";
    auto conta = [=](TbkTitulo& t) -> TbkContaBancaria& { return pessoa(t).ContaBancaria; };
    // The code is reached through its setter and getter, so campo, which needs a reference, does
    // not fit. Both values are already three digits long and come back from the setter unchanged.
    v.push_back({c + ".Banco.Codigo", true,
                 [=](TbkTitulo& t, int lado) { conta(t).Banco.setCodigo(lado == 1 ? "341" : "104"); },
                 [=](TbkTitulo& t) { return conta(t).Banco.Codigo(); }});
    // Text members of the account, each with its own expectation: the correspondent bank's data,
    // CIP and BoletoResponsabilidade stay with the target, while the rest follow the source.
    const struct {
        const char* nome;
        bool copiado;
        QString TbkContaBancaria::*membro;
    } textos[] = {
        {"CodigoAgencia", true, &TbkContaBancaria::CodigoAgencia},
        {"DigitoAgencia", true, &TbkContaBancaria::DigitoAgencia},
        {"PostoAgencia", true, &TbkContaBancaria::PostoAgencia},
        {"NumeroConta", true, &TbkContaBancaria::NumeroConta},
        {"DigitoConta", true, &TbkContaBancaria::DigitoConta},
        {"BancoCorrespondente", false, &TbkContaBancaria::BancoCorrespondente},
        {"CodigoAgenciaCorrespondente", false, &TbkContaBancaria::CodigoAgenciaCorrespondente},
        {"DigitoAgenciaCorrespondente", false, &TbkContaBancaria::DigitoAgenciaCorrespondente},
        {"NumeroContaCorrespondente", false, &TbkContaBancaria::NumeroContaCorrespondente},
        {"DigitoContaCorrespondente", false, &TbkContaBancaria::DigitoContaCorrespondente},
        {"CIP", false, &TbkContaBancaria::CIP},
        {"NomeCliente", true, &TbkContaBancaria::NomeCliente},
        {"TipoConta", true, &TbkContaBancaria::TipoConta},
        {"UsoBanco", true, &TbkContaBancaria::UsoBanco},
        {"TipoContrato", true, &TbkContaBancaria::TipoContrato},
        {"NumeroContrato", true, &TbkContaBancaria::NumeroContrato},
        {"DigitoContrato", true, &TbkContaBancaria::DigitoContrato},
        {"BoletoResponsabilidade", false, &TbkContaBancaria::BoletoResponsabilidade},
    };
    for (const auto& x : textos) {
        // The closure lives on in the vector after the table is gone, so it takes the member
        // pointer by value. The account itself is looked up again for each title.
        auto membro = x.membro;
        v.push_back(campo(c + "." + x.nome, x.copiado, [=](TbkTitulo& t) -> auto& { return conta(t).*membro; }));
    }
    v.push_back(campo(c + ".ImprimirDigitoBoleto", false, [=](TbkTitulo& t) -> auto& { return conta(t).ImprimirDigitoBoleto; }));
    v.push_back(campo(c + ".NossoNumeroRegraPadrao", false, [=](TbkTitulo& t) -> auto& { return conta(t).NossoNumeroRegraPadrao; }));
}

// Lists the fields in the order they are written and checked. A field added to the title takes
// part in the Assign test once it has a row here, with its expected outcome stated.
std::vector<Campo> camposDoTitulo()
{
    std::vector<Campo> v;
    // The name goes through setName and Name, so it has no reference to give to campo. The target
    // is expected to keep its own: "titulo2" stays after assigning from "titulo1".
    v.push_back({"Name", false, [](TbkTitulo& t, int lado) { t.setName(QStringLiteral("titulo%1").arg(lado)); },
                 [](TbkTitulo& t) { return t.Name(); }});
    v.push_back(campo("Tag", false, [](TbkTitulo& t) -> auto& { return t.Tag; }));
    v.push_back(campo("TipoOcorrencia", true, [](TbkTitulo& t) -> auto& { return t.TipoOcorrencia; }));
    v.push_back(campo("OcorrenciaOriginal", true, [](TbkTitulo& t) -> auto& { return t.OcorrenciaOriginal; }));
    v.push_back(campo("MotivoRejeicaoComando", true, [](TbkTitulo& t) -> auto& { return t.MotivoRejeicaoComando; }));
    v.push_back(campo("LocalPagamento", true, [](TbkTitulo& t) -> auto& { return t.LocalPagamento; }));
    camposDaPessoa(v, "Cedente", [](TbkTitulo& t) -> TbkPessoa& { return t.Cedente; });
    // The texts that TbkCedente adds to TbkPessoa; those it inherits were listed by camposDaPessoa
    // just above.
    const struct {
        const char* nome;
        bool copiado;
        QString TbkCedente::*membro;
    } doCedente[] = {
        {"CodigoConvenio", true, &TbkCedente::CodigoConvenio},
        {"IdentificacaoEmpresa", false, &TbkCedente::IdentificacaoEmpresa},
        {"CodigoEmpresaBanco", false, &TbkCedente::CodigoEmpresaBanco},
        {"CodigoCedente", true, &TbkCedente::CodigoCedente},
        {"DigitoCodigoCedente", true, &TbkCedente::DigitoCodigoCedente},
        {"LinhaDigitavelRecibPagador", true, &TbkCedente::LinhaDigitavelRecibPagador},
    };
    for (const auto& x : doCedente) {
        auto membro = x.membro;
        v.push_back(campo(QStringLiteral("Cedente.") + x.nome, x.copiado,
                          [=](TbkTitulo& t) -> auto& { return t.Cedente.*membro; }));
    }
    // A bool, so it cannot sit in the table of QString members.
    v.push_back(campo("Cedente.Cedente7posicoes", true, [](TbkTitulo& t) -> auto& { return t.Cedente.Cedente7posicoes; }));
    camposDaPessoa(v, "Sacado", [](TbkTitulo& t) -> TbkPessoa& { return t.Sacado; });
    camposDaPessoa(v, "SacadoAvalista", [](TbkTitulo& t) -> TbkPessoa& { return t.SacadoAvalista; });

    v.push_back(campo("SeuNumero", true, [](TbkTitulo& t) -> auto& { return t.SeuNumero; }));
    v.push_back(campo("NossoNumero", true, [](TbkTitulo& t) -> auto& { return t.NossoNumero; }));
    v.push_back(campo("NumeroDocumento", true, [](TbkTitulo& t) -> auto& { return t.NumeroDocumento; }));
    v.push_back(campo("Carteira", true, [](TbkTitulo& t) -> auto& { return t.Carteira; }));
    v.push_back(campo("AceiteDocumento", true, [](TbkTitulo& t) -> auto& { return t.AceiteDocumento; }));
    v.push_back(campo("ImprimeComprovanteEntrega", true, [](TbkTitulo& t) -> auto& { return t.ImprimeComprovanteEntrega; }));
    v.push_back(campo("ImprimeFichaRegistro", true, [](TbkTitulo& t) -> auto& { return t.ImprimeFichaRegistro; }));
    v.push_back(campo("EspecieDocumento", true, [](TbkTitulo& t) -> auto& { return t.EspecieDocumento; }));
    // The table has no copy column: each date is expected to follow the source, and the loop
    // passes true for them all.
    const struct {
        const char* nome;
        TDateTime TbkTitulo::*membro;
    } datas[] = {
        {"DataProcessamento", &TbkTitulo::DataProcessamento}, {"DataDocumento", &TbkTitulo::DataDocumento},
        {"DataVencimento", &TbkTitulo::DataVencimento},       {"DataOcorrencia", &TbkTitulo::DataOcorrencia},
        {"DataCredito", &TbkTitulo::DataCredito},             {"DataAbatimento", &TbkTitulo::DataAbatimento},
        {"DataDesconto", &TbkTitulo::DataDesconto},           {"DataMoraJuros", &TbkTitulo::DataMoraJuros},
        {"DataProtesto", &TbkTitulo::DataProtesto},           {"DataBaixa", &TbkTitulo::DataBaixa},
    };
    for (const auto& x : datas) {
        auto membro = x.membro;
        v.push_back(campo(x.nome, true, [=](TbkTitulo& t) -> auto& { return t.*membro; }));
    }
    // As with the dates, each amount is expected to be copied.
    const struct {
        const char* nome;
        Currency TbkTitulo::*membro;
    } valores[] = {
        {"ValorDocumento", &TbkTitulo::ValorDocumento},
        {"ValorDespesaCobranca", &TbkTitulo::ValorDespesaCobranca},
        {"ValorAbatimento", &TbkTitulo::ValorAbatimento},
        {"ValorDesconto", &TbkTitulo::ValorDesconto},
        {"ValorMoraJuros", &TbkTitulo::ValorMoraJuros},
        {"ValorIOF", &TbkTitulo::ValorIOF},
        {"ValorOutrasDespesas", &TbkTitulo::ValorOutrasDespesas},
        {"ValorOutrosCreditos", &TbkTitulo::ValorOutrosCreditos},
        {"DescontoAbatimento", &TbkTitulo::DescontoAbatimento},
        {"ValorCobrado", &TbkTitulo::ValorCobrado},
    };
    for (const auto& x : valores) {
        auto membro = x.membro;
        v.push_back(campo(x.nome, true, [=](TbkTitulo& t) -> auto& { return t.*membro; }));
    }
    v.push_back(campo("Instrucoes", true, [](TbkTitulo& t) -> auto& { return t.Instrucoes; }));
    v.push_back(campo("EmissaoBoleto", true, [](TbkTitulo& t) -> auto& { return t.EmissaoBoleto; }));
    v.push_back(campo("Parcela", true, [](TbkTitulo& t) -> auto& { return t.Parcela; }));
    v.push_back(campo("TipoIdentificadorBoleto", true, [](TbkTitulo& t) -> auto& { return t.TipoIdentificadorBoleto; }));
    v.push_back(campo("CobrancaRegistrada", true, [](TbkTitulo& t) -> auto& { return t.CobrancaRegistrada; }));
    v.push_back(campo("GeraObsevacaoPadraoVariaveis", true, [](TbkTitulo& t) -> auto& { return t.GeraObsevacaoPadraoVariaveis; }));
    // From here to the end of the list the fields belong to the target and Assign must leave them:
    // the Julian date, the ASBACE key, the print type and both Pix sub-records. The same rule
    // explains why a copy made by the list's Add starts without them.
    v.push_back(campo("DataJuliana", false, [](TbkTitulo& t) -> auto& { return t.DataJuliana; }));
    v.push_back(campo("ChaveASBACE", false, [](TbkTitulo& t) -> auto& { return t.ChaveASBACE; }));
    v.push_back(campo("TipoImpressaoBoleto", false, [](TbkTitulo& t) -> auto& { return t.TipoImpressaoBoleto; }));
    v.push_back(campo("EmissaoQrCode.Gerar", false, [](TbkTitulo& t) -> auto& { return t.EmissaoQrCode.Gerar; }));
    v.push_back(campo("EmissaoQrCode.ChavePIX", false, [](TbkTitulo& t) -> auto& { return t.EmissaoQrCode.ChavePIX; }));
    v.push_back(campo("EmissaoQrCode.Vencimento", false, [](TbkTitulo& t) -> auto& { return t.EmissaoQrCode.Vencimento; }));
    v.push_back(campo("EmissaoQrCode.ValorOriginal", false, [](TbkTitulo& t) -> auto& { return t.EmissaoQrCode.ValorOriginal; }));
    v.push_back(campo("EmissaoQrCode.AlterarValor", false, [](TbkTitulo& t) -> auto& { return t.EmissaoQrCode.AlterarValor; }));
    v.push_back(campo("EmissaoQrCode.TXID", false, [](TbkTitulo& t) -> auto& { return t.EmissaoQrCode.TXID; }));
    v.push_back(campo("QRCodePix.idLocation", false, [](TbkTitulo& t) -> auto& { return t.QRCodePix.idLocation; }));
    v.push_back(campo("QRCodePix.Location", false, [](TbkTitulo& t) -> auto& { return t.QRCodePix.Location; }));
    v.push_back(campo("QRCodePix.QrCode", false, [](TbkTitulo& t) -> auto& { return t.QRCodePix.QrCode; }));
    v.push_back(campo("QRCodePix.IdTX", false, [](TbkTitulo& t) -> auto& { return t.QRCodePix.IdTX; }));
    return v;
}

// Counts the titles freed while it lives.
class ContadorDeLiberados {
public:
    // Call once per title; a second call would count the same title twice. The counter must
    // outlive the titles it observes, which is why the tests declare it before the list or owner
    // that frees them: locals are destroyed in reverse order.
    void observar(TbkTitulo* t)
    {
        // There is no context object, so the connection lasts as long as the title, and the lambda
        // writes into this counter when the title goes.
        QObject::connect(t, &QObject::destroyed, [this] { ++liberados; });
    }
    int liberados = 0;
};

// Declares no Q_OBJECT, so its meta-object is the one inherited from the base. FindInstanceOf must
// therefore tell the two apart by C++ type and not by Qt class name.
class TituloDerivado : public TbkTitulo {};

}  // namespace

TEST(RegistrosBoleto, CodigoDoBancoNormalizadoEDigito)
{
    // Expected form: blanks trimmed, letters in upper case, the last three characters kept, zeros
    // added on the left, and an all-zero code stored as empty. A null digit marks a code for which
    // Digito must throw. The digits agree with modulo 11 under weights 2, 3, 4 from the right: 341
    // gives 2 + 12 + 12 = 26, remainder 4, digit 11 - 4 = 7; 104 gives 12, remainder 1, and the
    // resulting 10 is written as 0.
    const struct {
        const char* escrito;
        const char* guardado;
        const char* digito;
    } casos[] = {
        {"1", "001", "9"},   {" 341 ", "341", "7"}, {"12345", "345", "0"}, {"0", "", ""}, {"000", "", ""},
        {"", "", ""},        {"ab", "0AB", nullptr}, {"237", "237", "2"},   {"104", "104", "0"},
        {"\t33\n", "033", "7"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrito);
        TbkBanco banco;
        // A code is set beforehand so that the cases expecting "" prove that setCodigo clears the
        // old value; on a new object they would pass even if it did nothing.
        banco.setCodigo("999");
        banco.setCodigo(c.escrito);
        EXPECT_EQ(banco.Codigo(), c.guardado);
        if (c.digito)
            EXPECT_EQ(banco.Digito(), c.digito);
        else
            EXPECT_THROW(banco.Digito(), fmt::ConversionError);
    }
    // The copy carries the code as stored, "001", and not as it was typed.
    TbkBanco de, para;
    de.setCodigo("1");
    para.Assign(de);
    EXPECT_EQ(para.Codigo(), "001");
}

TEST(RegistrosBoleto, TituloNovoTemOsValoresIniciais)
{
    TbkTitulo t;
    EXPECT_EQ(t.EspecieDocumento, edRecibo);
    // The numbers of some enumerators are pinned here and below: an enumerator inserted ahead of
    // one of them would shift it and fail the test.
    EXPECT_EQ(int(edRecibo), 27);
    EXPECT_EQ(t.AceiteDocumento, adNao);
    EXPECT_EQ(t.ImprimeComprovanteEntrega, aNao);
    EXPECT_EQ(t.ImprimeFichaRegistro, tNao);
    EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
    EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(t.CobrancaRegistrada, 1);
    EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
    EXPECT_EQ(t.TipoImpressaoBoleto, 0);
    EXPECT_EQ(t.GeraObsevacaoPadraoVariaveis, 0);
    EXPECT_EQ(t.LocalPagamento, u("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaFisica);
    EXPECT_FALSE(t.Cedente.Cedente7posicoes);
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "");
    // Zero is the day count of an unset date, the same value paraTDateTime gives for a null
    // QDateTime.
    EXPECT_EQ(t.DataVencimento, 0);
    EXPECT_EQ(t.ValorDocumento, Currency());
    EXPECT_TRUE(t.Instrucoes.isEmpty());
    EXPECT_EQ(t.EmissaoQrCode.Gerar, 0);
    EXPECT_EQ(t.EmissaoQrCode.CodigoBanco, 0);
    EXPECT_EQ(t.EmissaoQrCode.Vencimento, 0);
    EXPECT_FALSE(t.EmissaoQrCode.AlterarValor);
    EXPECT_TRUE(t.EmissaoQrCode.ChavePIX.isEmpty() && t.EmissaoQrCode.TXID.isEmpty());
    EXPECT_TRUE(t.QRCodePix.QrCode.isEmpty() && t.QRCodePix.IdTX.isEmpty());
    EXPECT_EQ(int(toRetornoRegistroConfirmado), 14);
    EXPECT_EQ(int(toRetornoBaixado), 24);
    EXPECT_EQ(int(toRetornoTituloEmSer), 30);
    EXPECT_EQ(int(toRetornoDadosAlterados), 40);
    EXPECT_EQ(int(toRetornoDebitoEmConta), 50);
    EXPECT_EQ(int(toRetornoRecebimentoInstrucaoAlterarTipoCobranca), 60);
    EXPECT_EQ(int(toRetornoOutrasOcorrencias), 70);
    EXPECT_EQ(int(edWarrant), 30);

    TbkCobranca cobranca;
    EXPECT_EQ(cobranca.LayoutArquivo, laCNAB400);
    EXPECT_EQ(cobranca.TipoMovimento, tmRetorno);
    EXPECT_EQ(cobranca.Titulos.Count(), 0);

    TConsultaImediata consulta;
    EXPECT_EQ(consulta.DadosPagamento.Status, stcNENHUM);
    EXPECT_EQ(consulta.DadosPagamento.Valor, 0);
    EXPECT_TRUE(consulta.ConsultaJson.isEmpty() && consulta.RetornoJson.isEmpty());
    // A charge with nothing filled in serialises as an empty object: unset fields are left out
    // rather than written with default values.
    EXPECT_EQ(consulta.CobCompleta.AsJSON(), QStringLiteral("{}"));
}

TEST(RegistrosBoleto, EstadoECepGuardamSeusPrimeirosCaracteresSemSeparadores)
{
    TbkEndereco e;
    // One character too many in each: the state keeps the first two and the CEP the first eight.
    e.Estado = QStringLiteral("SPX");
    e.CEP = QStringLiteral("880001234");
    EXPECT_EQ(QString(e.Estado), "SP");
    EXPECT_EQ(QString(e.CEP), "88000123");
    e.Estado = u("Ém");  // characters, not bytes
    EXPECT_EQ(QString(e.Estado), u("Ém"));
    // A null string is accepted and leaves the CEP empty.
    e.CEP = QString();
    EXPECT_EQ(QString(e.CEP), "");

    // The separators a user types are dropped before the bound: no digit is lost to a hyphen.
    const struct {
        // Order matters: cutting "79804-970" to eight characters first would leave "79804-97", and
        // so the seven digits 7980497. The cases include an en dash, which is not ASCII, and a
        // ninth digit, which is cut. Letters are not separators, so "CEP 79804" keeps them.
        const char* digitado;
        const char* cep;
    } ceps[] = {{"79804-970", "79804970"}, {"79.804-970", "79804970"}, {" 79804 970 ", "79804970"},
                {"79804–970", "79804970"}, {"79804/970", "79804970"}, {"798049701", "79804970"},
                {"CEP 79804", "CEP79804"}};
    for (const auto& c : ceps) {
        e.CEP = u(c.digitado);
        EXPECT_EQ(QString(e.CEP), u(c.cep)) << c.digitado;
    }
    // Construction applies the same filter as assignment.
    const TCEP construido(u("01310-100"));
    EXPECT_EQ(construido.texto(), "01310100");
    // Cutting before removing the blank would leave " M" and lose the S.
    e.Estado = QStringLiteral(" MS");
    EXPECT_EQ(QString(e.Estado), "MS");
    e.Estado = QStringLiteral("M.S.");
    EXPECT_EQ(QString(e.Estado), "MS");
}

// One title with a distinct value in every field, assigned onto a title whose every field holds another:
// each field then shows whether Assign copied it, at every level of the sub-records.
TEST(RegistrosBoleto, AssignCopiaExatamenteOQueDeve)
{
    const std::vector<Campo> campos = camposDoTitulo();
    // Declared before alvo so that alvo is destroyed first and detaches itself; in the opposite
    // order the owner would try to delete a title that lives on the stack.
    QObject dono;
    TbkTitulo origem;
    TbkTitulo alvo(&dono);
    // Receives the same values as alvo and is not assigned to, so it remembers what the target
    // held before the copy.
    TbkTitulo antes;
    for (const Campo& c : campos) {
        c.escrever(origem, 1);
        c.escrever(alvo, 2);
        c.escrever(antes, 2);
    }
    // Guards the test itself: if a field read the same on both sides, the check after Assign would
    // pass whether or not it was copied.
    for (const Campo& c : campos)
        ASSERT_NE(c.ler(origem), c.ler(alvo)) << c.nome.toStdString();

    alvo.Assign(origem);
    for (const Campo& c : campos) {
        SCOPED_TRACE(c.nome.toStdString());
        // A copied field must now read as in the source, any other as it did before. This catches
        // both a field forgotten by Assign and one it should have left alone.
        EXPECT_EQ(c.ler(alvo), c.ler(c.copiado ? origem : antes));
    }
    // Assign copies data and does not touch ownership: the target stays with its QObject parent.
    EXPECT_EQ(alvo.parent(), &dono);

    // Changing the source afterwards leaves the copy alone (the lines were copied, not shared).
    origem.Instrucoes[0] = QStringLiteral("outra");
    origem.Cedente.Endereco.Rua = QStringLiteral("outra");
    EXPECT_NE(alvo.Instrucoes[0], "outra");
    EXPECT_NE(alvo.Cedente.Endereco.Rua, "outra");
}

TEST(RegistrosBoleto, ListaGuardaCopiaNoAdd)
{
    ContadorDeLiberados contador;
    TbkTitulo original;
    original.NossoNumero = QStringLiteral("123");
    // These fields are ones Assign leaves alone. They are filled here so that their default values
    // in the copy, checked below, show that Add starts from a new title and assigns onto it.
    original.DataJuliana = QStringLiteral("12345");
    original.ChaveASBACE = QStringLiteral("chave");
    original.TipoImpressaoBoleto = 3;
    original.EmissaoQrCode.TXID = QStringLiteral("tx");
    original.QRCodePix.QrCode = QStringLiteral("qr");
    {
        TbkTituloList lista;
        // Add returns the index of the new item. Adding the same title twice makes two separate
        // copies, both of which are counted as freed at the end.
        EXPECT_EQ(lista.Add(original), 0);
        EXPECT_EQ(lista.Add(original), 1);
        TbkTitulo* copia = lista.Items(0);
        ASSERT_NE(copia, &original);
        // The list owns its items without being their QObject parent.
        EXPECT_EQ(copia->parent(), nullptr);
        EXPECT_EQ(copia->NossoNumero, "123");
        EXPECT_EQ(copia->DataJuliana, "");
        EXPECT_EQ(copia->ChaveASBACE, "");
        EXPECT_EQ(copia->TipoImpressaoBoleto, 0);
        EXPECT_EQ(copia->EmissaoQrCode.TXID, "");
        EXPECT_EQ(copia->QRCodePix.QrCode, "");
        original.NossoNumero = QStringLiteral("456");
        EXPECT_EQ(copia->NossoNumero, "123");
        contador.observar(lista.Items(0));
        contador.observar(lista.Items(1));
    }
    EXPECT_EQ(contador.liberados, 2);  // the list freed its copies, and the original lives on
    EXPECT_EQ(original.NossoNumero, "456");
}

TEST(RegistrosBoleto, ListaLiberaOQueTiraESubstitui)
{
    ContadorDeLiberados contador;
    TbkTituloList lista;
    // Insert, unlike Add, keeps the very object it is given and becomes its owner, so these are
    // allocated with new and not deleted by the test.
    auto* a = new TbkTitulo;
    auto* b = new TbkTitulo;
    auto* c = new TbkTitulo;
    for (TbkTitulo* t : {a, b, c})
        contador.observar(t);
    lista.Insert(0, a);
    lista.Insert(1, c);
    // Inserting at 1 pushes c to 2, giving a, b, c.
    lista.Insert(1, b);
    EXPECT_EQ(lista.IndexOf(a), 0);
    EXPECT_EQ(lista.IndexOf(b), 1);
    EXPECT_EQ(lista.IndexOf(c), 2);

    lista.setItems(1, b);  // the same object: nothing freed
    EXPECT_EQ(contador.liberados, 0);
    EXPECT_EQ(lista.Items(1), b);

    auto* d = new TbkTitulo;
    contador.observar(d);
    lista.setItems(1, d);  // b is freed
    EXPECT_EQ(contador.liberados, 1);
    EXPECT_EQ(lista.Items(1), d);

    // Remove returns the index the title had and frees it; the list is now d, c.
    EXPECT_EQ(lista.Remove(a), 0);
    EXPECT_EQ(contador.liberados, 2);
    TbkTitulo fora;
    // A title the list does not hold gives -1 and is not freed, which matters here because it
    // lives on the stack.
    EXPECT_EQ(lista.Remove(&fora), -1);
    EXPECT_EQ(lista.IndexOf(&fora), -1);
    EXPECT_EQ(lista.Count(), 2);

    // Frees d, the third one counted, and leaves c alone in the list.
    lista.Delete(0);
    EXPECT_EQ(contador.liberados, 3);
    // Not observed by the counter, so its deletion below does not add to the total.
    auto* e = new TbkTitulo;
    lista.Insert(0, e);
    delete e;  // freed directly: the list lets go of it
    EXPECT_EQ(lista.Count(), 1);
    EXPECT_EQ(lista.Items(0), c);
    lista.Clear();
    EXPECT_EQ(contador.liberados, 4);
    EXPECT_EQ(lista.Count(), 0);
}

TEST(RegistrosBoleto, InsertTomaOTituloDeSeuDono)
{
    ContadorDeLiberados contador;
    auto dono = std::make_unique<QObject>();
    TbkTituloList lista;
    // A QPointer becomes null when its object is destroyed, so the test can ask whether the title
    // is still alive without touching freed memory.
    QPointer<TbkTitulo> t = new TbkTitulo(dono.get());
    contador.observar(t);
    lista.Insert(0, t);
    // Taking ownership includes clearing the parent. Otherwise the reset below would delete the
    // title while the list still held it.
    EXPECT_EQ(t->parent(), nullptr);
    dono.reset();  // the former owner goes; the title stays with the list
    EXPECT_EQ(contador.liberados, 0);
    ASSERT_FALSE(t.isNull());

    TbkTituloList outra;
    outra.Insert(0, t);  // taken from the first list, not shared
    EXPECT_EQ(lista.Count(), 0);
    EXPECT_EQ(outra.Items(0), t.data());

    auto* u2 = new TbkTitulo;
    outra.Insert(1, u2);
    // The title is already in the list, so it changes place instead of appearing twice: t, u2
    // becomes u2, t.
    outra.Insert(0, u2);  // moved within the list
    EXPECT_EQ(outra.Count(), 2);
    EXPECT_EQ(outra.Items(0), u2);
    EXPECT_EQ(outra.Items(1), t.data());
    outra.setItems(1, u2);  // moved onto t's place: t is freed, u2 held once
    EXPECT_EQ(outra.Count(), 1);
    EXPECT_EQ(outra.Items(0), u2);
    EXPECT_TRUE(t.isNull());
    EXPECT_EQ(contador.liberados, 1);
}

TEST(RegistrosBoleto, IndiceInvalidoNaoMudaALista)
{
    TbkTituloList lista;
    TbkTitulo modelo;
    lista.Add(modelo);
    lista.Add(modelo);
    TbkTitulo* primeiro = lista.Items(0);
    // Runs one call that must fail and checks its message, then that the list kept its size and
    // its first item: the index has to be checked before anything is changed.
    auto tentar = [&](const char* nome, const std::function<void()>& f, const char* mensagem) {
        SCOPED_TRACE(nome);
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), mensagem);
        }
        EXPECT_EQ(lista.Count(), 2);
        EXPECT_EQ(lista.Items(0), primeiro);
    };
    // Stays owned by the test. A failed Insert or setItems must not take it over, or it would be
    // freed twice.
    auto solto = std::make_unique<TbkTitulo>();
    tentar("Items(-1)", [&] { lista.Items(-1); }, "List index out of bounds (-1)");
    tentar("Items(2)", [&] { lista.Items(2); }, "List index out of bounds (2)");
    tentar("setItems(2)", [&] { lista.setItems(2, solto.get()); }, "List index out of bounds (2)");
    // Insert accepts an index equal to the count, which appends; with two items, 3 is the first
    // one rejected on that side.
    tentar("Insert(3)", [&] { lista.Insert(3, solto.get()); }, "List index out of bounds (3)");
    tentar("Insert(-1)", [&] { lista.Insert(-1, solto.get()); }, "List index out of bounds (-1)");
    tentar("Delete(5)", [&] { lista.Delete(5); }, "List index out of bounds (5)");
    // A negative start is an error, whereas a start beyond the last item just finds nothing and
    // returns -1.
    tentar("FindInstanceOf(-1)", [&] { lista.FindInstanceOf<TbkTitulo>(true, -1); }, "List index out of bounds (-1)");
}

TEST(RegistrosBoleto, FindInstanceOfPelaClasseExataOuDerivada)
{
    TbkTituloList lista;
    TbkTitulo modelo;
    lista.Add(modelo);
    // The list ends up as base, derived, base, derived. In the searches below the first argument
    // asks for the exact class and the second is the index where the search starts, itself
    // included.
    lista.Insert(1, new TituloDerivado);
    lista.Add(modelo);
    lista.Insert(3, new TituloDerivado);
    EXPECT_EQ(lista.FindInstanceOf<TituloDerivado>(true, 0), 1);
    EXPECT_EQ(lista.FindInstanceOf<TituloDerivado>(true, 2), 3);
    EXPECT_EQ(lista.FindInstanceOf<TbkTitulo>(true, 1), 2);
    // With false a derived title also counts as a TbkTitulo, so the search stops at its own start;
    // the exact search from the same index goes on to 2.
    EXPECT_EQ(lista.FindInstanceOf<TbkTitulo>(false, 1), 1);
    EXPECT_EQ(lista.FindInstanceOf<TbkTitulo>(true, 3), -1);
    EXPECT_EQ(lista.FindInstanceOf<TbkTitulo>(false, 4), -1);  // beyond the last
    EXPECT_EQ(lista.FindInstanceOf<TbkTitulo>(false, 40), -1);
}

TEST(RegistrosBoleto, LiberarACobrancaLiberaSeusTitulos)
{
    ContadorDeLiberados contador;
    QObject dono;
    auto* cobranca = new TbkCobranca(&dono);
    TbkTitulo modelo;
    cobranca->Titulos.Add(modelo);
    // This title starts as a child of dono, and Insert takes it away. Both kinds of item, the copy
    // and the inserted one, must go with the charge.
    cobranca->Titulos.Insert(0, new TbkTitulo(&dono));
    contador.observar(cobranca->Titulos.Items(0));
    contador.observar(cobranca->Titulos.Items(1));
    delete cobranca;
    EXPECT_EQ(contador.liberados, 2);
    // Neither the charge nor the inserted title is still registered with the owner, so nothing is
    // left for it to delete a second time.
    EXPECT_TRUE(dono.children().isEmpty());
}

// ---- Value types ----------------------------------------------------------------------------------------

TEST(ValoresCobranca, MoedaExataEArredondadaEmCentavos)
{
    // One centavo is 100 units, and halves round away from zero: 12350 is 123.5 centavos and gives
    // 124, -12350 gives -124, and 49 units round to nothing.
    const struct {
        qint64 unidades;
        qint64 centavos;
        const char* formatado;
    } casos[] = {
        {12350, 124, "R$ 1,24"},      {12349, 123, "R$ 1,23"},    {-12350, -124, "-R$ 1,24"},
        {50, 1, "R$ 0,01"},           {49, 0, "R$ 0,00"},         {0, 0, "R$ 0,00"},
        {1234567891234, 12345678912, "R$ 123.456.789,12"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.unidades);
        const Currency v = Currency::deUnidades(c.unidades);
        EXPECT_EQ(v.centavos(), c.centavos);
        // The pattern uses the comma for thousands and the point for decimals, while the result
        // comes out with Brazilian separators. The sign goes before the currency symbol.
        EXPECT_EQ(v.formatar(u("R$ #,##0.00")), u(c.formatado));
    }
    // Every four-decimal amount below 10^11 prints exactly.
    EXPECT_EQ(Currency::deUnidades(999999999999999).formatar("#,##0.0000"), "99.999.999.999,9999");
    EXPECT_EQ(Currency::deUnidades(1).formatar("#,##0.0000"), "0,0001");

    // As doubles 0.1 + 0.2 is not equal to 0.3; as units it is 1000 + 2000 = 3000, exactly.
    const Currency a = Currency::deReais(0.1), b = Currency::deReais(0.2);
    EXPECT_EQ(a + b, Currency::deReais(0.3));
    EXPECT_EQ((a - b).unidades(), -1000);
    EXPECT_LT(b - a - a, Currency::deUnidades(1));
    EXPECT_EQ(Currency::deCentavos(12345).unidades(), 1234500);
    // 1.00005 is 10000.5 units, rounded up to 10001.
    EXPECT_EQ(Currency::deReais(1.00005).unidades(), 10001);
    const Currency maximo = Currency::deUnidades(std::numeric_limits<qint64>::max());
    // A sum past the 64-bit limit must throw instead of wrapping to a negative amount, and so must
    // a conversion: 1e20 is 1e24 units, far above about 9.2e18.
    EXPECT_THROW(maximo + Currency::deUnidades(1), Error);
    EXPECT_THROW(Currency::deReais(1e20), Error);
}

// Day counts and readings convert both ways without any time zone moving them, here under a zone whose
// clocks jumped from 00:00 to 01:00 on 2018-11-04.
TEST(ValoresCobranca, DiasDesde1899SemFusoHorario)
{
    // A null result means the variable was not set, which the restoring code at the end tells
    // apart from an empty value.
    const QByteArray tzAntes = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    // The C library caches the zone, so it has to be told to read TZ again after each change.
    tzset();
    // 00:30 does not exist on this day in this zone. A conversion that went through local time
    // would move it to another hour.
    const QDateTime leitura = makeDateTime(QDate(2018, 11, 4), QTime(0, 30));
    const TDateTime v = paraTDateTime(leitura);
    EXPECT_DOUBLE_EQ(v, 43408 + 0.5 / 24);
    EXPECT_EQ(leituraDe(v), leitura);
    EXPECT_EQ(paraTDateTime(QDate(2018, 11, 4)), 43408);
    EXPECT_EQ(parteData(v), 43408);

    // Fixes the current time that agora and hoje read, so their results can be compared exactly.
    // The application instance is shared, hence the reset once both are checked.
    ui::LibraryApp::instance().setNow(leitura);
    EXPECT_DOUBLE_EQ(agora(), v);
    EXPECT_EQ(hoje(), 43408);
    ui::LibraryApp::instance().setNow(QDateTime());

    EXPECT_EQ(leituraDe(0), makeDateTime(QDate(1899, 12, 30)));
    // Before day zero the whole part counts backwards but the fraction still counts forwards:
    // -1.25 is day -1, 1899-12-29, plus a quarter of a day, 06:00. Plain arithmetic on the number
    // would give 18:00 on the 28th.
    EXPECT_EQ(leituraDe(-1.25), makeDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_DOUBLE_EQ(paraTDateTime(makeDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    // About one microsecond short of midnight: rounding to the millisecond must carry into the
    // next day, 45711, and not produce 24:00 or 23:59:59.999.
    EXPECT_EQ(leituraDe(45710.99999999999), makeDateTime(QDate(2025, 2, 23)));
    EXPECT_EQ(paraTDateTime(QDateTime()), 0);
    // Steps through the day with readings one millisecond before a full minute. A conversion that
    // truncated instead of rounding would lose that millisecond for some of them.
    for (int minuto = 0; minuto < 24 * 60; minuto += 7) {
        const QDateTime r = makeDateTime(QDate(2049, 10, 13), QTime(minuto / 60, minuto % 60, 59, 999));
        ASSERT_EQ(leituraDe(paraTDateTime(r)), r);
    }
    // An empty TZ is not the same as none, since on POSIX systems it can select UTC; a variable
    // that was absent is therefore removed again.
    if (tzAntes.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", tzAntes);
    tzset();
}
