#pragma once
// A two-page transit guide on a 44-line, 136-column form at 17 cpi, as a layout writes it: body texts in
// flag 64, the date and city in flag 16, a label overprinted by a blank-led value, an item area that breaks
// onto a second page.

#include "platform/textprint/TextPagePrinter.h"

namespace zorla::textprint::sample {

inline void setUpForm(TextPagePrinter& printer)
{
    printer.setTamanhoQteLinhas(44);
    printer.setTamanhoQteColunas(136);
    printer.setTamanhoQteLPP(LineSpacing::Seis);
    printer.setFonteTamanhoPadrao(Pitch::S17cpp);
    printer.setAcentuacao(AccentMode::WithoutAccents);
}

inline void printTwoPages(TextPagePrinter& printer)
{
    printer.ImpF(2, 50, QStringLiteral("GUIA DE TRÂNSITO"), 64);
    printer.ImpF(5, 9, QStringLiteral("CONSIGNATÁRIO: FRIGORÍFICO EXEMPLO LTDA"), 64);
    printer.ImpF(6, 9, QStringLiteral("DESTINO: SÃO PAULO - SP"), 64);
    printer.ImpF(11, 9, QStringLiteral("CORTE TRASEIRO BOVINO"), 64);
    printer.ImpF(11, 76, QStringLiteral("      1.234,500"), 64);
    printer.ImpF(11, 96, QStringLiteral("    10,00"), 64);
    printer.ImpF(12, 9, QStringLiteral("CORTE DIANTEIRO BOVINO"), 64);
    printer.ImpF(12, 76, QStringLiteral("        987,250"), 64);
    printer.ImpF(12, 96, QStringLiteral("     8,00"), 64);
    printer.ImpF(30, 9, QStringLiteral("OBS : "), 64);
    printer.ImpF(30, 9, QStringLiteral("      TRANSPORTE REFRIGERADO"), 64);
    printer.ImpF(34, 20, QStringLiteral("07"), 16);
    printer.ImpF(34, 30, QStringLiteral("Março"), 16);
    printer.ImpF(34, 50, QStringLiteral("2025"), 16);
    printer.ImpF(40, 100, QStringLiteral("CONTINUA..."), 64);
    printer.NovaPagina();
    printer.ImpF(2, 50, QStringLiteral("GUIA DE TRÂNSITO"), 64);
    printer.ImpF(11, 9, QStringLiteral("MIÚDOS BOVINOS"), 64);
    printer.ImpF(11, 76, QStringLiteral("        500,000"), 64);
    printer.ImpF(11, 96, QStringLiteral("     2,00"), 64);
    printer.ImpF(38, 76, QStringLiteral("      2.721,750"), 64);
    printer.ImpF(38, 96, QStringLiteral("    20,00"), 64);
    printer.ImpF(42, 9, QStringLiteral("**********"), 16);
}

}  // namespace zorla::textprint::sample
