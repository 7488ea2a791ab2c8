#pragma once
// The bank modules this library registers (ModuloBanco.h tells what a module is): 34 banks, each under
// "TbkBanco" + its code. None is registered for 229.
//
// Every module tells its bank's name. The bar-code free field, the nosso-número check digit and the boleto
// texts are each bank's own published rules; the modules of 001, 021, 104, 341 and 399 offer them (below),
// and for the other banks the core answers that their boletos are not available. Remittance and return
// files belong to the modules of 341 and 104; every other module answers both with an error naming the
// bank.

#include <QString>
#include <QStringList>

#include "charges/bkCobranca.h"

#include <utility>

namespace zorla {

class TbkCobranca;

// A bank whose remittance and return files this library neither writes nor reads.
class TbkBancoSemArquivos {
public:
    TbkBancoSemArquivos(QString codigo, QString nome) : codigo_(std::move(codigo)), nome_(std::move(nome)) {}

    QString GetNomeBanco() const { return nome_; }
    // Raise "Geração de arquivo remessa não está disponível para o banco <code> - <name>" and
    // "Processamento de arquivo retorno não está disponível para o banco <code> - <name>".
    bool GerarRemessa(TbkCobranca& ACobranca, QStringList& Remessa) const;
    bool LerRetorno(TbkCobranca& ACobranca, const QStringList& Retorno) const;

private:
    QString codigo_;
    QString nome_;
};

// The five banks whose boletos this library computes. Each module builds the bar code's free field, the
// nosso número's check digit and the boleto's texts from its bank's published boleto layout; the layout
// tables sit beside the code in bkBancos.cpp. A module never pads or cuts a value: a number that does not
// fit its field, a non-digit, an empty required value or a portfolio the module does not know raises
// "O campo <field> do título não é válido para o banco <code> (<value>)". A layout that is not known here
// with certainty is left out: the module then answers with the core's message for the missing operation.
//
// FormatarBoleto writes the agency and beneficiary code, the nosso número with its digit, the portfolio
// and the document kind's abbreviation as the bank prints them; it leaves the bank-use text as the form
// filled it.

// Banco do Brasil: agreements (CodigoConvenio) of 4, 6 and 7 digits.
class TbkBanco001 : public TbkBancoSemArquivos {
public:
    TbkBanco001();
    QString GetCampoLivreCodigoBarra(TbkTitulo& ATitulo) const;
    QString CalcularDigitoNossoNumero(TbkTitulo& ATitulo) const;
    void FormatarBoleto(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                        QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco) const;
};

// Banestes: the free field is the ASBACE key. Its nosso-número digits and boleto texts are not here.
class TbkBanco021 : public TbkBancoSemArquivos {
public:
    TbkBanco021();
    QString GetCampoLivreCodigoBarra(TbkTitulo& ATitulo) const;
};

// HSBC: unregistered titles (CNR, CobrancaRegistrada 0). Registered titles are not here: their free field
// and digit raise the core's messages and their texts stay as the form filled them.
class TbkBanco399 : public TbkBancoSemArquivos {
public:
    TbkBanco399();
    QString GetCampoLivreCodigoBarra(TbkTitulo& ATitulo) const;
    QString CalcularDigitoNossoNumero(TbkTitulo& ATitulo) const;
    void FormatarBoleto(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                        QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco) const;
};

// CAIXA: the SIGCB layout for beneficiary codes of 6 digits. Cedente7posicoes is not read.
class TbkBanco104 {
public:
    QString GetNomeBanco() const;
    QString GetCampoLivreCodigoBarra(TbkTitulo& ATitulo) const;
    QString CalcularDigitoNossoNumero(TbkTitulo& ATitulo) const;
    void FormatarBoleto(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                        QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco) const;
};

// Itaú: the standard layout and that of the special portfolios.
class TbkBanco341 {
public:
    QString GetNomeBanco() const;
    QString GetCampoLivreCodigoBarra(TbkTitulo& ATitulo) const;
    QString CalcularDigitoNossoNumero(TbkTitulo& ATitulo) const;
    void FormatarBoleto(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                        QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco) const;
};

// The abbreviation a boleto prints for a document kind ("DM" for edDuplicataMercantil); empty for the
// kinds without a common one.
QString SiglaEspecieDocumento(TEspecieDocumento especie);

// Registers the 34 modules (at load, CargaCobranca.h).
void registrarBancos();

// The codes of the modules registrarBancos registers, in ascending order.
QStringList codigosBancos();

}  // namespace zorla
