#pragma once
// The bank modules this library registers (ModuloBanco.h tells what a module is): 34 banks, each under
// "TbkBanco" + its code. None is registered for 229.
//
// Every module tells its bank's name. The bar-code free field, the nosso-número check digit and the boleto
// texts are each bank's own published rules; a module offers them only once they are written here, and
// until then the core answers that the bank's boletos are not available. Remittance and return files
// belong to the modules of 341 and 104; every other module answers both with an error naming the bank.

#include <QString>
#include <QStringList>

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

// The banks whose boletos the library prints on their own forms or whose files it writes; their rules
// join these classes.
class TbkBanco001 : public TbkBancoSemArquivos {
public:
    TbkBanco001();
};

class TbkBanco021 : public TbkBancoSemArquivos {
public:
    TbkBanco021();
};

class TbkBanco399 : public TbkBancoSemArquivos {
public:
    TbkBanco399();
};

class TbkBanco104 {
public:
    QString GetNomeBanco() const;
};

class TbkBanco341 {
public:
    QString GetNomeBanco() const;
};

// Registers the 34 modules (at load, CargaCobranca.h).
void registrarBancos();

// The codes of the modules registrarBancos registers, in ascending order.
QStringList codigosBancos();

}  // namespace zorla
