/*
 * Builds and dismantles the surroundings in which the printed boleto is tested, and supplies the
 * title that the tests start from. Setup goes from the base fixture to the clock to the test bank,
 * and teardown undoes it in reverse. A test fills a title, changes what its case needs, prepares a
 * form from it and reads the components or the laid-out text.
 */
#include "BoletoTeste.h"

#include "platform/ui/LibraryApp.h"

#include <QDate>

using namespace zorla;

namespace boleto_teste {

// Writes into the caller's title and leaves the other fields alone, so a test passes a fresh title
// and makes its own changes afterwards.
void preencherTitulo(TbkTitulo& t)
{
    TbkCedente& c = t.Cedente;
    // Code 999 goes with the TbkBanco999 module that SetUp registers; a test of another bank
    // replaces it after this call.
    c.ContaBancaria.Banco.setCodigo(QStringLiteral("999"));
    c.ContaBancaria.CodigoAgencia = QStringLiteral("1234");
    c.ContaBancaria.CIP = QStringLiteral("865");
    c.CodigoCedente = QStringLiteral("56789");
    c.Nome = QStringLiteral("Frigorífico São Bento Ltda");
    c.RazaoSocial = QStringLiteral("Frigorífico São Bento Ltda");
    c.TipoInscricao = tiPessoaJuridica;
    c.NumeroCPFCGC = QStringLiteral("12345678000195");
    c.EnderecoCedente = QStringLiteral("Rodovia BR-163, km 12 - Distrito Industrial - Campo Grande/MS");
    c.Endereco.Rua = QStringLiteral("Rodovia BR-163");
    c.Endereco.Numero = QStringLiteral("km 12");
    c.Endereco.CEP = QStringLiteral("79002000");
    c.Endereco.Bairro = QStringLiteral("Distrito Industrial");
    c.Endereco.Cidade = QStringLiteral("Campo Grande");
    c.Endereco.Estado = QStringLiteral("MS");

    TbkPessoa& s = t.Sacado;
    s.Nome = QStringLiteral("Açougue Boa Carne Ltda");
    s.TipoInscricao = tiPessoaJuridica;
    s.NumeroCPFCGC = QStringLiteral("98765432000198");
    s.Endereco.Rua = QStringLiteral("Rua das Acácias");
    s.Endereco.Numero = QStringLiteral("150");
    s.Endereco.Complemento = QStringLiteral("sala 2");
    s.Endereco.Bairro = QStringLiteral("Centro");
    s.Endereco.Cidade = QStringLiteral("Dourados");
    s.Endereco.Estado = QStringLiteral("MS");
    s.Endereco.CEP = QStringLiteral("79800000");

    t.SacadoAvalista.Nome = QStringLiteral("Cooperativa dos Criadores");
    t.SacadoAvalista.TipoInscricao = tiPessoaJuridica;
    t.SacadoAvalista.NumeroCPFCGC = QStringLiteral("11222333000181");

    t.NossoNumero = QStringLiteral("0012");
    t.NumeroDocumento = QStringLiteral("4821/1");
    t.Carteira = QStringLiteral("109");
    t.DataDocumento = paraTDateTime(QDate(2026, 12, 10));
    t.DataProcessamento = paraTDateTime(QDate(2026, 12, 1));
    t.DataVencimento = paraTDateTime(QDate(2027, 1, 10));
    // The amount is given in centavos: 153845 is 1.538,45.
    t.ValorDocumento = Currency::deCentavos(153845);
    t.Instrucoes << QStringLiteral("Não receber após 30 dias do vencimento")
                 << QStringLiteral("Multa de 2% após o vencimento");
}

}  // namespace boleto_teste

void BoletoTeste::SetUp()
{
    ComponenteCarregado::SetUp();
    ui::LibraryApp::instance().setNow(boleto_teste::kAgora);
    banco999 = std::make_unique<RegistroBancoTemporario>(QStringLiteral("TbkBanco999"),
                                                         ClasseModuloBanco::de<boleto_teste::ModuloMarcador>());
}

void BoletoTeste::TearDown()
{
    // The registration ends while the base fixture is still set up, since it was made on top of
    // it.
    banco999.reset();
    ui::LibraryApp::instance().setNow(QDateTime());
    ComponenteCarregado::TearDown();
}

QString BoletoTeste::modelo(TBoleto& b)
{
    // The layout runs anew on each call, so the text reflects the components as they are at that
    // moment.
    return b.Relatorio.title + QLatin1Char('\n') + b.Relatorio.layout().toText();
}
