#pragma once
// Text and date routines for placing values in fixed columns of pre-printed forms, and the modulo-11
// check digit. Pure functions: no state, no database. Positions are 1-based, lengths count UTF-16
// characters, and "blank" means the space character (32) only: tabs and line breaks are kept.

#include <QDateTime>
#include <QString>

namespace zorla {

// The parts of a date and time.
struct TDataHoraDecomposta {
    quint16 Ano = 0;
    quint16 Mes = 0;  // 1-12
    quint16 Dia = 0;
    quint16 Hora = 0;  // 0-23
    quint16 Minuto = 0;
    quint16 Segundo = 0;
    quint16 Milissegundo = 0;

    bool operator==(const TDataHoraDecomposta&) const = default;
};

// Blanks of fill (width minus the length of the untrimmed text, none when it is longer), then the text
// without the blanks at its ends. A text that carries blanks at its ends thus comes out shorter than
// the width; a text longer than the width is never cut.
QString AlinhaDireita(const QString& texto, int largura);
// As AlinhaDireita, filling with "0".
QString ZerosEsquerda(const QString& texto, int largura);

QString RetiraEspacos(const QString& texto);
QString RetiraEspacosEsquerda(const QString& texto);
QString RetiraEspacosDireita(const QString& texto);

// Empty for a count of 0 or less.
QString ReplicaCaractere(QChar caractere, int quantidade);
QString ReplicaTexto(const QString& texto, int quantidade);

// "Janeiro" to "Dezembro" for 1 to 12; an empty text for any other value.
QString NomeMes(quint8 mes);

// The calendar date and time of day. An invalid date and time gives every part 0.
TDataHoraDecomposta DecompoeDataHora(const QDateTime& dataHora);

// Modulo-11 check digit of a text of decimal digits. Weights run 2, 3, ... from the rightmost digit and
// start again at 2 once the base has been used (base 9: 2..9, 2, 3, ...). With Resto the remainder of
// the weighted sum by 11 ("0" to "10"); without it 11 minus the remainder, "0" when that is 10 or 11.
// A character that is not a decimal digit raises fmt::ConversionError "'c' não é um número inteiro válido".
QString DigitoModulo11(const QString& digitos, int base, bool Resto);

// Stretches the text to the width by widening the gaps between words: each gap from the left gets one
// extra blank in turn; when the gaps run out, the remaining blanks go in front of the last word. A text
// at least as long as the width is cut to it; a text without blanks is returned unchanged.
QString JustificaTexto(const QString& texto, int largura);

}  // namespace zorla
