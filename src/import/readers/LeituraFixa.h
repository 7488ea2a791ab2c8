#pragma once
// The fields of a fixed-width user layout, without the database: each field follows the one before it from
// the line's first character, as wide as its mask says (the field list's TAMANHO and QTDE_FIXO).
//
//   - a "STRING" or "DATA" field is read TAMANHO characters wide and moves the position on by QTDE_FIXO. A
//     mask holding "," or "." makes QTDE_FIXO the narrower one, so the next field starts inside this one:
//     supplier files built for the original rely on that overlap, and it stays;
//   - a "REAL" field is written with its decimal separator (TAMANHO characters) or without it (QTDE_FIXO
//     characters, the last digits being the decimals). The next TAMANHO characters tell which: when they hold
//     a "," or a ".", the separator is there. The digits, separators removed, are read as a number and scaled
//     by the mask (EscalaMascara), exactly as written, whatever their count; the value is written with "." as
//     its decimal point and without zeros ending its fraction;
//   - nothing checks a line's length: a field past the end is empty, a field cut by it is what is left;
//   - an empty value stays empty, and so does a "REAL" field of blanks and separators only: the file does not
//     inform it (never "0").

#include "import/readers/LeituraArquivo.h"

#include <QString>
#include <QStringView>

namespace zorla {

// The scale of a "REAL" mask: 10 to the power minus the number of characters after its decimal separator
// (0.01 for "999,99", 0.001 for "9999.999", 1 for "999,"). Only a mask of 9s and 0s with one separator ("," or
// ".") has one; any other throws fmt::ConversionError "Máscara '<mask>' inválida para um valor numérico".
double EscalaMascara(QStringView mascara);

// How many characters the position moves on past the field that starts at `posicao`: QTDE_FIXO, or for a "REAL"
// field whose next TAMANHO characters hold a separator, TAMANHO (as ProximoCampoFixo moves it).
int LarguraCampoFixo(const LinhaFixa& linha, int posicao, QStringView tipoFormato, int tamanho, int qtdeFixo);
// One field of a fixed-width line, a field-list row's kind, mask and widths: its text, and `posicao` (from 1)
// moved past it. A "REAL" field gives the scaled number ("12.34"), or an empty text for a field of blanks and
// separators only; its mask without a scale, or digits that are no number, throw fmt::ConversionError.
QString ProximoCampoFixo(const LinhaFixa& linha, int& posicao, QStringView tipoFormato, const QString& mascara,
                         int tamanho, int qtdeFixo);
// The same, the field written into `valor`, whose storage is reused when no other string shares it.
void ProximoCampoFixo(const LinhaFixa& linha, int& posicao, QStringView tipoFormato, const QString& mascara,
                      int tamanho, int qtdeFixo, QString& valor);

}  // namespace zorla
