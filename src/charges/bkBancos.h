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

// The remittance and return files of banks 104 (CNAB 240) and 341 (CNAB 400), each in the file its namespace
// names; the banks' GerarRemessa and LerRetorno below hand over to them.
namespace bkBanco104Arquivos {
bool GerarRemessa(TbkCobranca& ACobranca, QStringList& Remessa);
bool LerRetorno(TbkCobranca& ACobranca, const QStringList& Retorno);
}  // namespace bkBanco104Arquivos
namespace bkBanco341Arquivos {
bool GerarRemessa(TbkCobranca& ACobranca, QStringList& Remessa);
bool LerRetorno(TbkCobranca& ACobranca, const QStringList& Retorno);
}  // namespace bkBanco341Arquivos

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

// Banestes: the free field is the ASBACE key, which carries the account with its check digit (DigitoConta,
// when given apart, follows NumeroConta). Its nosso-número digits and boleto texts are not here.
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

// CAIXA: the SIGCB layout for beneficiary codes of 6 digits (with their check digit) and, under the
// beneficiary's Cedente7posicoes, of 7 digits (without one). CNAB 240 remittance and return files for the
// codes of 6 digits (bkBanco104Arquivos.cpp holds their field tables).
class TbkBanco104 {
public:
    QString GetNomeBanco() const;
    QString GetCampoLivreCodigoBarra(TbkTitulo& ATitulo) const;
    QString CalcularDigitoNossoNumero(TbkTitulo& ATitulo) const;
    void FormatarBoleto(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                        QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco) const;

    // The file header, batches of a header, the segments P and Q of every title (and R when it has
    // instruction lines) and a trailer, and the file trailer, 240 characters each. A batch holds at most
    // 99,999 records; more titles open further batches. Before any line is returned it refuses, with
    // zorla::Error naming the title ("Título <n> da remessa (nosso número "<…>", seu número "<…>"): "
    // before the reason): a title of another bank ("O título não é do banco 104"), an occurrence without a
    // movement code ("A ocorrência <name> não tem código de remessa no banco 104"), a value that does not
    // fit its field or a CPF or CNPJ the bank would refuse ("O campo <field> do título não é válido para o
    // banco 104 (<value>)"), and a beneficiary under Cedente7posicoes, whose layout is not known here.
    // NumeroArquivo is the file's sequence number; DataArquivo its date and time, or the application's clock
    // when it is 0 (then written back to DataArquivo).
    bool GerarRemessa(TbkCobranca& ACobranca, QStringList& Remessa) const
    {
        return bkBanco104Arquivos::GerarRemessa(ACobranca, Remessa);
    }

    // Reads a CNAB 240 return file: DataArquivo and NumeroArquivo from the file header, then every batch,
    // one title per segment T joined with the segment U right after it, up to the file trailer; the other
    // segments a bank may add (any other letter: Y after a U, ...) and a batch's optional records (types 2
    // and 4) are passed over and counted. Bad input raises "Linha <n> do arquivo <name>: <what is wrong>"
    // and adds nothing; so does a file of CAIXA's layout 107 (beneficiary codes of 7 digits), whose
    // positions are not known here.
    bool LerRetorno(TbkCobranca& ACobranca, const QStringList& Retorno) const
    {
        return bkBanco104Arquivos::LerRetorno(ACobranca, Retorno);
    }
};

// Itaú: the standard layout and that of the special portfolios; CNAB 400 remittance and return files
// (bkBanco341Arquivos.cpp holds their field tables).
class TbkBanco341 {
public:
    QString GetNomeBanco() const;
    QString GetCampoLivreCodigoBarra(TbkTitulo& ATitulo) const;
    QString CalcularDigitoNossoNumero(TbkTitulo& ATitulo) const;
    void FormatarBoleto(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                        QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco) const;

    // The header, one detail record per title and the trailer, 400 characters each, numbered from 1.
    // Before any line is returned it refuses, with zorla::Error naming the title ("Título <n> da remessa
    // (nosso número "<…>", seu número "<…>"): " before the reason): a title of another bank ("O título não
    // é do banco 341"), an occurrence the bank has no remittance code for ("A ocorrência <name> não tem
    // código de remessa no banco 341") and a value that does not fit its field or a CPF or CNPJ the bank
    // would refuse (the modules' "O campo <field> do título não é válido para o banco 341 (<value>)"). The
    // header's date is DataArquivo, or today when it is 0 (then written back to DataArquivo).
    bool GerarRemessa(TbkCobranca& ACobranca, QStringList& Remessa) const
    {
        return bkBanco341Arquivos::GerarRemessa(ACobranca, Remessa);
    }

    // Reads a CNAB 400 return file: DataArquivo and NumeroArquivo from the header, one title per detail
    // record (type 1, added through TbkTituloList::Add), up to the trailer; the other records a bank may add
    // (types 2 to 8) are passed over. Bad input raises "Linha <n> do arquivo <name>: <what is wrong>" and
    // adds nothing: a record of another length, a sequence number that is not its line's (a record lost or
    // added), an unknown record type, a non-digit in a numeric field, a date that does not exist, no
    // trailer, records after the trailer, a CNAB 240 file.
    bool LerRetorno(TbkCobranca& ACobranca, const QStringList& Retorno) const
    {
        return bkBanco341Arquivos::LerRetorno(ACobranca, Retorno);
    }
};

// The occurrence's name as the code spells it ("toRemessaRegistrar").
QString NomeTipoOcorrencia(TTipoOcorrencia tipo);

// The abbreviation a boleto prints for a document kind ("DM" for edDuplicataMercantil); empty for the
// kinds without a common one.
QString SiglaEspecieDocumento(TEspecieDocumento especie);

// Registers the 34 modules (at load, CargaCobranca.h).
void registrarBancos();

// The codes of the modules registrarBancos registers, in ascending order.
QStringList codigosBancos();

}  // namespace zorla
