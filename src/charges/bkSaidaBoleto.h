#pragma once
// bkSaidaBoleto.cpp holds the boleto's outputs that TbkTitulo's CriarBoleto, Visualizar, Imprimir, GerarPDF,
// ImagemBoleto and ImagemFichaCompensacao hand over to (namespace bkSaidaBoleto, declared with the title in
// bkCobranca.h).
//
// The printers the boleto's outputs know: the installed printers' names in order, the current one (the
// form's printer when a form is created) and the print itself. In production the system's printers
// (QPrinterInfo) and report::printOn; tests install a service of their own (the machines that run them
// have no printer).

#include "platform/report/DisplayList.h"

#include <QString>
#include <QStringList>

namespace zorla {

class ImpressorasBoleto {
public:
    virtual ~ImpressorasBoleto() = default;

    virtual QStringList instaladas() const;
    virtual QString atual() const;
    virtual void imprimir(const report::Document& documento, const QString& impressora, const QString& titulo);

    static ImpressorasBoleto& servico();
    // Installs a service the caller keeps alive; nullptr restores the system's.
    static void definirServico(ImpressorasBoleto* servico);
};

}  // namespace zorla
