#pragma once
// What the printed boleto's tests share: the component loaded, a fixed clock, a test bank 999 whose module
// marks the five texts it formats with "|M", and a fully filled title of that bank.
#include "../CobrancaTeste.h"

#include "charges/ModuloBanco.h"
#include "charges/bkBoleto5.h"
#include "charges/bkCobranca.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace boleto_teste {

// Bank 999: a name, a fixed free field, check digit "5", and the five texts marked.
struct ModuloMarcador {
    QString GetNomeBanco() const { return QStringLiteral("BANCO DE TESTE S.A."); }
    QString CalcularDigitoNossoNumero(zorla::TbkTitulo&) const { return QStringLiteral("5"); }
    QString GetCampoLivreCodigoBarra(zorla::TbkTitulo&) const { return QStringLiteral("1234567890123456789012345"); }
    void FormatarBoleto(zorla::TbkTitulo&, QString& a, QString& n, QString& c, QString& e, QString& u) const
    {
        for (QString* s : {&a, &n, &c, &e, &u})
            *s += QStringLiteral("|M");
    }
};

// A bank known only by its name and free field (no FormatarBoleto, no check digit).
struct ModuloNome {
    explicit ModuloNome(QString nome) : nome(std::move(nome)) {}
    QString nome;
    QString GetNomeBanco() const { return nome; }
    QString GetCampoLivreCodigoBarra(zorla::TbkTitulo&) const { return QStringLiteral("0000000000000000000012345"); }
};

// Today on the fixed clock.
inline const QDateTime kAgora{QDate(2026, 12, 14), QTime(9, 30)};

// Beneficiary with address, payer, guarantor, dates, values and two instruction lines; bank 999. The
// delivery receipt and the registration copy are left out (the defaults).
void preencherTitulo(zorla::TbkTitulo& t);

}  // namespace boleto_teste

class BoletoTeste : public ComponenteCarregado {
protected:
    void SetUp() override;
    void TearDown() override;

    // The text of a component.
    QString texto(zorla::TBoleto& b, const char* nome) { return b.Componente(QString::fromLatin1(nome)).text; }
    // The form as a reader sees it: the report's title and its laid-out pages.
    static QString modelo(zorla::TBoleto& b);

    std::unique_ptr<zorla::RegistroBancoTemporario> banco999;
};
